/*
 * Keeps the current colour of each system colour index, starting from a fixed default table, and
 * reads or changes one index at a time. Every index is range-checked against kSysColorCount before
 * the array is touched, so a bad index never reaches the storage.
 */
#include "system_colors.h"

namespace win16 {

const std::array<COLORREF, kSysColorCount>& SystemColors::defaults() {
  // The entries are in index order, so position i holds the default for system colour i. Inserting
  // or dropping one line would shift every colour after it onto the wrong index.
  static constexpr std::array<COLORREF, kSysColorCount> kDefaults{
      RGB(192, 192, 192),  // COLOR_SCROLLBAR
      RGB(192, 192, 192),  // COLOR_BACKGROUND
      RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
      RGB(255, 255, 255),  // COLOR_INACTIVECAPTION
      RGB(255, 255, 255),  // COLOR_MENU
      RGB(255, 255, 255),  // COLOR_WINDOW
      RGB(0, 0, 0),        // COLOR_WINDOWFRAME
      RGB(0, 0, 0),        // COLOR_MENUTEXT
      RGB(0, 0, 0),        // COLOR_WINDOWTEXT
      RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
      RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
      RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
      RGB(255, 255, 255),  // COLOR_APPWORKSPACE
      RGB(0, 0, 128),      // COLOR_HIGHLIGHT
      RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
      RGB(192, 192, 192),  // COLOR_BTNFACE
      RGB(128, 128, 128),  // COLOR_BTNSHADOW
      RGB(128, 128, 128),  // COLOR_GRAYTEXT
      RGB(0, 0, 0),        // COLOR_BTNTEXT
      RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
      RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
  };
  return kDefaults;
}

SystemColors::SystemColors() : colors_(defaults()) {}

COLORREF SystemColors::get(int index) const {
  // The range check comes first, so a negative or too-large index answers 0 rather than reading
  // outside the array.
  return index >= 0 && index < kSysColorCount ? colors_[static_cast<std::size_t>(index)] : 0;
}

bool SystemColors::set(int index, COLORREF color) {
  if (index < 0 || index >= kSysColorCount) return false;
  // The top byte is cleared, so a stored colour carries only its red, green and blue bytes; an
  // out-of-range index changes nothing and answers false.
  colors_[static_cast<std::size_t>(index)] = color & 0x00FFFFFFu;
  return true;
}

}  // namespace win16
