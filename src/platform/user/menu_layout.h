// Where menu items stand and how they look: the menu bar strip and popup menu windows.
#pragma once

#include <vector>

#include "menu.h"

namespace win16 {

// One rectangle per item of `m` (separators on the bar get an empty one), in the coordinates
// of `bar`, the strip of the menu bar without the line under it. Items fill rows from bar.top
// down: an item that does not fit in what is left of a row starts the next, unless it is the
// row's first (a bar narrower than one item still shows it, cut at the edge).
std::vector<RECT> layoutBarItems(const Menu& m, const RECT& bar);
// The height of one row of bar items.
int barRowHeight();
// The height of a bar whose items are laid out `width` pixels wide, the line under it included.
int barHeightFor(const Menu& m, int width);
// Popup items in the popup window's client coordinates, and the window's size.
std::vector<RECT> layoutPopupItems(const Menu& m);
SIZE popupWindowSize(const Menu& m);

void drawBarItem(HDC dc, const MenuEntry& e, const RECT& r, bool selected);
void drawPopupMenu(HDC dc, const Menu& m, int selected, const RECT& client);

}  // namespace win16
