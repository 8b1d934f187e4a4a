// Drawing of the non-client area: frame, caption, boxes and menu bar.
#pragma once

#include "window.h"

namespace win16 {

// Paints the window's frame, caption and menu bar in the original's look; a minimised window
// as its icon with its title below.
void paintNonClient(Window& w);

// Whether the frame shows as active: as WM_NCACTIVATE last said, else as the active top-level
// window.
bool frameLooksActive(const Window& w);

// The boxes a maximised MDI child shows in its frame's menu bar: its system-menu box at the left
// end and its restore box at the right end.
void drawMenuBarSystemBox(HDC dc, RECT box);
void drawMenuBarRestoreBox(HDC dc, RECT box);

// Redraws one caption box (HTMINBUTTON or HTMAXBUTTON), pushed in or not.
void paintCaptionBox(Window& w, LRESULT box, bool pressed);

}  // namespace win16
