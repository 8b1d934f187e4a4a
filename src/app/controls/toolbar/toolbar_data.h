// The record each toolbar keeps in its local heap: one block holding the fields below followed by
// the button array, which grows with the buttons. The window's extra word holds its handle.
#pragma once

#include <cstdint>

#include "controls/control_messages.h"
#include "win16/types.h"

// One entry of the bitmap list: `imageCount` images side by side in the bitmap resource
// `resource` of `instance`, or, with no instance, in the caller's bitmap whose handle `resource`
// is.
struct BitmapEntry {
  std::int16_t imageCount;
  win16::HINSTANCE instance;
  win16::WORD resource;
  win16::HBITMAP bitmap;  // as loaded and recoloured; none until first needed
};

// A label: a string inside one of the toolbar's label blocks. The first label of every block
// lies at offset 0, which is how each block is freed exactly once.
struct LabelRef {
  win16::HLOCAL block;
  std::uint16_t offset;
};

inline constexpr std::int16_t kNoButton = -1;

struct ToolbarData {
  std::int16_t tracked;  // position of the button held with the mouse; kNoButton while none
  win16::HWND parent;
  std::int16_t bitmapCount;
  win16::HLOCAL bitmaps;  // BitmapEntry[bitmapCount]
  win16::HBITMAP stripCache;
  std::int16_t labelCount;
  win16::HLOCAL labels;  // LabelRef[labelCount]
  std::int16_t recordSize;
  std::int16_t bitmapWidth;
  std::int16_t bitmapHeight;
  std::int16_t buttonWidth;
  std::int16_t buttonHeight;
  std::int16_t buttonTop;
  std::int16_t buttonCount;
  std::uint16_t colorGeneration;
  // The buttons follow the record in the same block.
  ToolbarButton* buttons() { return reinterpret_cast<ToolbarButton*>(this + 1); }
  const ToolbarButton* buttons() const { return reinterpret_cast<const ToolbarButton*>(this + 1); }
};

// Layout constants shared by every toolbar.
inline constexpr int kFirstButtonX = 8;
inline constexpr int kDefaultSeparatorWidth = 8;
inline constexpr int kButtonTop = 2;

// Makes a zeroed record with room for no buttons and stores its handle in the window's word 0;
// nullptr when the local heap has no room.
ToolbarData* CreateToolbarData(win16::HWND window);
// The window's record; nullptr before it was made and after it was released. The address holds
// until the button array grows (GrowToolbarData).
ToolbarData* ToolbarDataOf(win16::HWND window);
// Makes room for `buttonCount` buttons; the record's new address, or nullptr (record unchanged)
// when the heap has no room.
ToolbarData* GrowToolbarData(win16::HWND window, int buttonCount);
void ReleaseToolbarData(win16::HWND window);

// The entries of the bitmap list and the label table; valid until the list or table changes.
BitmapEntry* BitmapEntries(const ToolbarData& toolbar);
LabelRef* LabelRefs(const ToolbarData& toolbar);
const char* LabelText(const ToolbarData& toolbar, int index);  // nullptr when no such label

// Drops the cached picture of the buttons, so the next paint draws it again.
void DropStripCache(ToolbarData& toolbar);
