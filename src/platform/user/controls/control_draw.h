// Drawing pieces the controls share: the raised 3-D face of arrow buttons and thumbs, arrow
// glyphs, and the control's font.
#pragma once

#include "win16/gdi.h"
#include "win16/user.h"

namespace win16 {

enum class ArrowDirection { Up, Down, Left, Right };

void fillWithColor(HDC dc, RECT r, int sysColor);

// A button face inside `face`: light top-left edge and a two-pixel shadow, or pushed flat.
void drawButtonFace(HDC dc, RECT face, bool pushed);

// A solid triangle pointing `direction`, centred in `face` (shifted one pixel when pushed).
void drawArrowGlyph(HDC dc, RECT face, ArrowDirection direction, bool enabled, bool pushed);

// The font a control draws with: the one WM_SETFONT gave it, else the system font.
HFONT fontOrSystem(HFONT font);

// WM_COMMAND from a control to its parent, as the 16-bit convention packs it.
void notifyParent(HWND control, WORD code);

}  // namespace win16
