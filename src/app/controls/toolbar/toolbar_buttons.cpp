/*
 * Handles the toolbar's button messages on the button array that follows the window's record.
 * Commands are mapped to positions by FindCommand, and state changes are redrawn according to
 * whether they move the layout. Inserts and deletes shift the array with memmove while keeping
 * tracked on the same button. Every change to the buttons drops the strip cache so the next paint
 * redraws them, and callers' records are copied at their own record size, either in full or as the
 * 8-byte prefix.
 */
#include "toolbar_buttons.h"

#include <cstdint>
#include <cstring>

#include "toolbar_layout.h"
#include "win16/kernel.h"
#include "win16/user.h"

using namespace win16;

namespace {

constexpr int kFullRecord = sizeof(ToolbarButton);
// A record below 12 bytes carries `bitmap`, `command`, `state`, `style` and the low word of `data`.
constexpr int kShortRecord = 8;

std::uint8_t BitOf(UINT message) {
  switch (message) {
    case TOOLBAR_ENABLE: return BUTTON_ENABLED;
    case TOOLBAR_CHECK: return BUTTON_CHECKED;
    case TOOLBAR_PRESS: return BUTTON_PRESSED;
    case TOOLBAR_HIDE: return BUTTON_HIDDEN;
    // Any other message, TOOLBAR_INDETERMINATE among them, sets the indeterminate bit.
    default: return BUTTON_INDETERMINATE;
  }
}

std::uint8_t QueryBitOf(UINT message) {
  switch (message) {
    case TOOLBAR_ISENABLED: return BUTTON_ENABLED;
    case TOOLBAR_ISCHECKED: return BUTTON_CHECKED;
    case TOOLBAR_ISPRESSED: return BUTTON_PRESSED;
    case TOOLBAR_ISHIDDEN: return BUTTON_HIDDEN;
    case TOOLBAR_ISINDETERMINATE: return BUTTON_INDETERMINATE;
    // All bits set, so TOOLBAR_GETSTATE returns the whole state byte.
    default: return 0xFF;  // TOOLBAR_GETSTATE
  }
}

// Positions travel as unsigned 16-bit numbers, so -1 is past the end.
WORD PositionOf(WPARAM position) { return LOWORD(position); }

ToolbarButton TakeRecord(const BYTE* record, int recordSize) {
  ToolbarButton b{};
  if (recordSize >= kFullRecord) {
    std::memcpy(&b, record, kFullRecord);
  } else {
    std::memcpy(&b, record, kShortRecord);
    // A short record has no label field; -1 is a label index LabelText answers with nullptr.
    b.label = -1;
  }
  return b;
}

// Redraws after a state change: the whole window with erasing when hiding changed (the buttons
// after it move), else the button alone.
void RedrawAfterStateChange(HWND window, ToolbarData& toolbar, int position, std::uint8_t changed) {
  DropStripCache(toolbar);
  if (changed & BUTTON_HIDDEN)
    InvalidateRect(window, nullptr, TRUE);
  else
    InvalidateButton(window, toolbar, position, false);
}

}  // namespace

int FindCommand(const ToolbarData& toolbar, WPARAM command) {
  const ToolbarButton* buttons = toolbar.buttons();
  for (int i = 0; i < toolbar.buttonCount; ++i)
    if (buttons[i].command == LOWORD(command)) return i;
  return -1;
}

LRESULT SetStateBit(HWND window, UINT message, WPARAM command, LPARAM lParam) {
  ToolbarData& toolbar = *ToolbarDataOf(window);
  const int i = FindCommand(toolbar, command);
  if (i < 0) return 0;
  ToolbarButton& b = toolbar.buttons()[i];
  const std::uint8_t bit = BitOf(message);
  const std::uint8_t before = b.state;
  // A nonzero low word of lParam sets the bit, zero clears it.
  if (LOWORD(static_cast<std::uintptr_t>(lParam)))
    b.state |= bit;
  else
    b.state &= static_cast<std::uint8_t>(~bit);
  if (b.state == before) return 1;
  // Runs after the bit is set, so UncheckGroup sees the button checked and clears the other; after
  // a clear it does nothing.
  if (message == TOOLBAR_CHECK && (b.style & STYLE_GROUP)) UncheckGroup(window, toolbar, command);
  RedrawAfterStateChange(window, toolbar, i, static_cast<std::uint8_t>(b.state ^ before));
  return 1;
}

LRESULT SetState(HWND window, WPARAM command, LPARAM lParam) {
  ToolbarData& toolbar = *ToolbarDataOf(window);
  const int i = FindCommand(toolbar, command);
  if (i < 0) return 0;
  ToolbarButton& b = toolbar.buttons()[i];
  const std::uint8_t before = b.state;
  b.state = LOBYTE(static_cast<std::uintptr_t>(lParam));
  if (b.state != before) RedrawAfterStateChange(window, toolbar, i, static_cast<std::uint8_t>(b.state ^ before));
  return 1;
}

LRESULT QueryState(const ToolbarData& toolbar, UINT message, WPARAM command) {
  const int i = FindCommand(toolbar, command);
  if (i < 0) return -1;
  // For TOOLBAR_IS* the result is the bit's own value, not 1; a checked button answers
  // BUTTON_CHECKED.
  return toolbar.buttons()[i].state & QueryBitOf(message);
}

void UncheckGroup(HWND window, ToolbarData& toolbar, WPARAM command) {
  const int i = FindCommand(toolbar, command);
  if (i < 0) return;
  ToolbarButton* buttons = toolbar.buttons();
  if (!(buttons[i].state & BUTTON_CHECKED)) return;
  // The group is the run of adjacent STYLE_GROUP buttons around the given one. Example: 2 to 5 are
  // group buttons and 4 is checked, so 2, 3 and 5 are scanned.
  auto inGroup = [&](int k) { return (buttons[k].style & STYLE_GROUP) != 0; };
  int first = i;
  while (first > 0 && inGroup(first - 1)) --first;
  int last = i;
  while (last + 1 < toolbar.buttonCount && inGroup(last + 1)) ++last;
  // Only the first other checked button is cleared; the loop returns after it.
  for (int k = first; k <= last; ++k) {
    if (k == i || !(buttons[k].state & BUTTON_CHECKED)) continue;
    buttons[k].state &= static_cast<std::uint8_t>(~BUTTON_CHECKED);
    InvalidateButton(window, toolbar, k, false);
    return;
  }
}

LRESULT InsertButtons(HWND window, WPARAM position, int count, const void* records) {
  ToolbarData* toolbar = ToolbarDataOf(window);
  // A zero record size fails the message; records are needed only when there are buttons to take.
  if (!toolbar->recordSize || (count > 0 && !records)) return 0;
  // No buttons is no failure: the rest moves nothing, and the toolbar is repainted as ever.
  if (count > 0) toolbar = GrowToolbarData(window, toolbar->buttonCount + count);
  if (!toolbar) return 0;
  // Positions past the count, including 0xFFFF from -1, insert at the end.
  const int at = PositionOf(position) > toolbar->buttonCount ? toolbar->buttonCount : PositionOf(position);
  ToolbarButton* buttons = toolbar->buttons();
  std::memmove(buttons + at + count, buttons + at, sizeof(ToolbarButton) * (toolbar->buttonCount - at));
  const auto* record = static_cast<const BYTE*>(records);
  for (int k = 0; k < count; ++k, record += toolbar->recordSize) {
    ToolbarButton b = TakeRecord(record, toolbar->recordSize);
    // A separator's bitmap field is its width in the layout, so zero or less takes the default.
    if ((b.style & STYLE_SEPARATOR) && b.bitmap <= 0) b.bitmap = kDefaultSeparatorWidth;
    buttons[at + k] = b;
  }
  toolbar->buttonCount = static_cast<std::int16_t>(toolbar->buttonCount + count);
  // kNoButton is -1, below any position, so it stays put. Example: tracking 3 and inserting 2 at 1
  // makes it 5.
  if (toolbar->tracked >= at) toolbar->tracked = static_cast<std::int16_t>(toolbar->tracked + count);
  DropStripCache(*toolbar);
  InvalidateRect(window, nullptr, TRUE);
  return 1;
}

LRESULT DeleteButton(HWND window, ToolbarData& toolbar, WPARAM position) {
  const int at = PositionOf(position);
  if (at >= toolbar.buttonCount) return 0;
  ToolbarButton* buttons = toolbar.buttons();
  std::memmove(buttons + at, buttons + at + 1, sizeof(ToolbarButton) * (toolbar.buttonCount - at - 1));
  --toolbar.buttonCount;
  // Deleting the held button ends the tracking; a held button after it moves down by one.
  if (toolbar.tracked == at)
    toolbar.tracked = kNoButton;
  else if (toolbar.tracked > at)
    --toolbar.tracked;
  DropStripCache(toolbar);
  InvalidateRect(window, nullptr, TRUE);
  return 1;
}

LRESULT GetButton(const ToolbarData& toolbar, WPARAM position, void* record) {
  const int at = PositionOf(position);
  if (at >= toolbar.buttonCount || !record) return 0;
  auto* out = static_cast<BYTE*>(record);
  if (toolbar.recordSize >= kFullRecord) {
    std::memcpy(out, &toolbar.buttons()[at], kFullRecord);
    // The caller's bytes beyond the full record are zeroed.
    std::memset(out + kFullRecord, 0, static_cast<std::size_t>(toolbar.recordSize - kFullRecord));
  } else {
    std::memcpy(out, &toolbar.buttons()[at], kShortRecord);
  }
  return 1;
}

LRESULT GetButtonRect(const ToolbarData& toolbar, WPARAM position, RECT* rect) {
  RECT r;
  if (!rect || !ButtonRect(toolbar, PositionOf(position), r)) return 0;
  *rect = r;
  return 1;
}

LRESULT AddBitmap(ToolbarData& toolbar, int imageCount, HINSTANCE instance, WORD resource) {
  BitmapEntry* entries = BitmapEntries(toolbar);
  int first = 0;
  for (int k = 0; k < toolbar.bitmapCount; ++k) {
    BitmapEntry& e = entries[k];
    if (e.instance == instance && e.resource == resource) {
      // A matching entry with enough images is reused; if it is the last entry, whose image
      // numbers no other entry follows, it grows in place instead.
      if (e.imageCount >= imageCount) return first;
      if (k == toolbar.bitmapCount - 1) {
        e.imageCount = static_cast<std::int16_t>(imageCount);
        return first;
      }
    }
    // first sums the image counts of the entries before. Example: counts 15 and 8 give a new entry
    // first image 23.
    first += e.imageCount;
  }
  const UINT size = static_cast<UINT>(sizeof(BitmapEntry) * (toolbar.bitmapCount + 1));
  const HLOCAL list =
      toolbar.bitmaps ? LocalReAlloc(toolbar.bitmaps, size, LMEM_MOVEABLE | LMEM_ZEROINIT) : LocalAlloc(LHND, size);
  if (!list) return -1;
  toolbar.bitmaps = list;
  BitmapEntries(toolbar)[toolbar.bitmapCount] =
      BitmapEntry{static_cast<std::int16_t>(imageCount), instance, resource, HBITMAP{}};
  ++toolbar.bitmapCount;
  return first;
}
