// Icons: the stock pictures drawn from built-in images, DrawIcon, and minimised windows shown
// as their icon with their title below.
#pragma once

#include <span>
#include <vector>

#include "win16/kernel.h"
#include "window.h"

namespace win16 {

// An icon's picture, top row first; kClearPixel marks what the icon leaves as it is.
struct IconPicture {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;
};
inline constexpr COLORREF kClearPixel = 0xFF000000;

// An icon made from RT_ICON data: a packed DIB (1, 4, 8 or 24 bits) whose height counts the
// colour image and the AND mask under it. Malformed data makes no icon (0).
HICON createIconFromResourceBits(std::span<const std::byte> bits);

// The program's icon resource `name`: an RT_GROUP_ICON's first image, or an RT_ICON so named.
// 0 when there is none or it is malformed.
HICON loadIconResource(HINSTANCE instance, ResourceName name);

// Draws `icon` with its top-left corner at (x, y): its transparent pixels leave the screen as
// it is. A handle that is no icon draws nothing and answers FALSE.
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);

// A minimised window's icon: its class icon (the application icon when it has none) on the
// parent's background, drawn into `dc`, a DC on the whole window.
void drawWindowIcon(HDC dc, const Window& w);

// A minimised window's title under its icon, drawn on the parent where no sibling above covers it.
void paintIconTitle(const Window& w);

// A minimised window: its class icon (the application icon when it has none), and its title
// under it on the parent.
void paintMinimizedWindow(Window& w);

// Draws the titles of `parent`'s minimised children into `dc`, a DC on the parent's client area.
void drawIconTitles(HDC dc, const Window& parent);

// The title drawn under `w` when it was minimised goes; its place on the parent is repainted.
void dropIconTitle(const Window& w);

}  // namespace win16
