/*
 * Painting helpers the controls share, plus the WM_COMMAND notice sent to a parent. Every fill
 * goes through fillWithColor, which skips empty rectangles. That lets callers pass rectangles of
 * shrunken controls without checking them.
 */
#include "control_draw.h"

#include <algorithm>

namespace win16 {

// A system colour's brush handle is the colour index plus one.
void fillWithColor(HDC dc, RECT r, int sysColor) {
  if (r.right > r.left && r.bottom > r.top) FillRect(dc, &r, HBRUSH(static_cast<WORD>(sysColor + 1)));
}

// Pushed, the face is flat with a one-pixel shadow on top and left. Raised, it gets a highlight on
// top and left, each stopping one pixel short, and a two-pixel shadow on the bottom and right.
void drawButtonFace(HDC dc, RECT face, bool pushed) {
  fillWithColor(dc, face, COLOR_BTNFACE);
  if (pushed) {
    fillWithColor(dc, RECT{face.left, face.top, face.right, face.top + 1}, COLOR_BTNSHADOW);
    fillWithColor(dc, RECT{face.left, face.top, face.left + 1, face.bottom}, COLOR_BTNSHADOW);
    return;
  }
  fillWithColor(dc, RECT{face.left, face.top, face.right - 1, face.top + 1}, COLOR_BTNHIGHLIGHT);
  fillWithColor(dc, RECT{face.left, face.top, face.left + 1, face.bottom - 1}, COLOR_BTNHIGHLIGHT);
  fillWithColor(dc, RECT{face.left + 1, face.bottom - 2, face.right, face.bottom}, COLOR_BTNSHADOW);
  fillWithColor(dc, RECT{face.right - 2, face.top + 1, face.right, face.bottom}, COLOR_BTNSHADOW);
}

void drawArrowGlyph(HDC dc, RECT face, ArrowDirection direction, bool enabled, bool pushed) {
  const int width = face.right - face.left, height = face.bottom - face.top;
  const bool vertical = direction == ArrowDirection::Up || direction == ArrowDirection::Down;
  // Four rows (1, 3, 5, 7 pixels) on a full-size button, fewer on a squeezed one.
  const int rows = std::clamp(((vertical ? width : height) + 1) / 4, 1, 4);
  const int shift = pushed ? 1 : 0;
  const int cx = face.left + (width - 1) / 2 + shift;
  const int cy = face.top + (height - 1) / 2 + shift;
  const int color = enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT;
  for (int i = 0; i < rows; ++i) {
    switch (direction) {
      case ArrowDirection::Up: {
        const int y = cy - rows / 2 + i;
        fillWithColor(dc, RECT{cx - i, y, cx + i + 1, y + 1}, color);
        break;
      }
      case ArrowDirection::Down: {
        // The Down arrow's widest row is at the top and its one-pixel tip at cy + rows/2.
        const int y = cy + rows / 2 - i;
        fillWithColor(dc, RECT{cx - i, y, cx + i + 1, y + 1}, color);
        break;
      }
      case ArrowDirection::Left: {
        const int x = cx - rows / 2 + i;
        fillWithColor(dc, RECT{x, cy - i, x + 1, cy + i + 1}, color);
        break;
      }
      case ArrowDirection::Right: {
        const int x = cx + rows / 2 - i;
        fillWithColor(dc, RECT{x, cy - i, x + 1, cy + i + 1}, color);
        break;
      }
    }
  }
}

HFONT fontOrSystem(HFONT font) { return font ? font : HFONT(GetStockObject(SYSTEM_FONT)); }

// The control's ID goes in wParam, and lParam packs the control's handle in the low word and the
// notice code in the high word. A control without a parent sends nothing.
void notifyParent(HWND control, WORD code) {
  const HWND parent = GetParent(control);
  if (!parent) return;
  SendMessage(parent, WM_COMMAND, GetWindowWord(control, GWW_ID), MAKELPARAM(control.value(), code));
}

}  // namespace win16
