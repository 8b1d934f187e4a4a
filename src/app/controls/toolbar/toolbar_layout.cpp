/*
 * Lays the buttons out left to right from kFirstButtonX, skipping hidden ones. Separators take the
 * width in their bitmap field, and other buttons overlap their neighbour by one column.
 */
#include "toolbar_layout.h"

#include "win16/user.h"

using namespace win16;

namespace {

bool IsHidden(const ToolbarButton& b) { return (b.state & BUTTON_HIDDEN) != 0; }
bool IsSeparator(const ToolbarButton& b) { return (b.style & STYLE_SEPARATOR) != 0; }

}  // namespace

bool ButtonRect(const ToolbarData& toolbar, int position, RECT& rect) {
  if (position < 0 || position >= toolbar.buttonCount) return false;
  const ToolbarButton* buttons = toolbar.buttons();
  if (IsHidden(buttons[position])) return false;
  int x = kFirstButtonX;
  for (int i = 0; i < position; ++i) {
    if (IsHidden(buttons[i])) continue;
    // Example: with buttonWidth 24 and two visible buttons before, x = 8 + 23 + 23 = 54, so the
    // rectangle spans 54 to 78.
    x += IsSeparator(buttons[i]) ? buttons[i].bitmap : toolbar.buttonWidth - 1;
  }
  const int width = IsSeparator(buttons[position]) ? buttons[position].bitmap : toolbar.buttonWidth;
  rect = RECT{x, toolbar.buttonTop, x + width, toolbar.buttonTop + toolbar.buttonHeight};
  return true;
}

void InvalidateButton(HWND window, const ToolbarData& toolbar, int position, bool erase) {
  RECT r;
  if (ButtonRect(toolbar, position, r)) InvalidateRect(window, &r, erase ? TRUE : FALSE);
}

std::int16_t HitTest(const ToolbarData& toolbar, POINT point) {
  int x = point.x - kFirstButtonX;
  if (x < 0) return -1;
  // Unsigned, so a point above buttonTop wraps to a large number and fails the height test below.
  const auto y = static_cast<unsigned>(point.y - toolbar.buttonTop);
  const ToolbarButton* buttons = toolbar.buttons();
  for (int i = 0; i < toolbar.buttonCount; ++i) {
    const ToolbarButton& b = buttons[i];
    if (IsHidden(b)) continue;
    x -= IsSeparator(b) ? b.bitmap : toolbar.buttonWidth - 1;
    if (x < 0) {
      // A separator, or a point outside the row's height, is a miss beside the button.
      const bool miss = IsSeparator(b) || y >= static_cast<unsigned>(toolbar.buttonHeight);
      return static_cast<std::int16_t>(miss ? -1 - i : i);
    }
  }
  return static_cast<std::int16_t>(-1 - toolbar.buttonCount);
}
