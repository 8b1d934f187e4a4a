// Icons: the stock pictures drawn from built-in images, DrawIcon, and minimised windows shown
// as their icon with their title below.
#pragma once

#include "window.h"

namespace win16 {

// Draws `icon` with its top-left corner at (x, y): its transparent pixels leave the screen as
// it is. A handle that is no icon draws nothing and answers FALSE.
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);

// A minimised window's icon: its class icon (the application icon when it has none) on the
// parent's background, drawn into `dc`, a DC on the whole window.
void drawWindowIcon(HDC dc, const Window& w);

// A minimised window: its class icon (the application icon when it has none), and its title
// under it on the parent.
void paintMinimizedWindow(Window& w);

// Draws the titles of `parent`'s minimised children into `dc`, a DC on the parent's client area.
void drawIconTitles(HDC dc, const Window& parent);

// The title drawn under `w` when it was minimised goes; its place on the parent is repainted.
void dropIconTitle(const Window& w);

}  // namespace win16
