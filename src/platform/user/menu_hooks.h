// Where window management meets the menus: the class menu of a new window, the menu destroyed
// with its window, the menu bar's part of the frame, and the menu's share of the default
// message handling.
#pragma once

#include "window.h"

namespace win16 {

class WindowSystem;

HMENU loadClassMenu(HINSTANCE instance, const char* menuName);
void destroyWindowMenu(HMENU menu);

// Draws the menu bar of `w` into `bar` (window coordinates of the window DC `dc`): the band
// above the client area, one or more rows of items and the line under them.
void paintMenuBar(Window& w, HDC dc, const RECT& bar);
// That band for a window with a menu bar, in window coordinates, as high as the frame was last
// laid out with (Window::menuHeight).
RECT menuBarRect(const Window& w);
// How high the menu bar of `w` is when the window is `windowWidth` pixels wide: its items wrap
// onto as many rows as they need.
int menuBarHeightFor(const Window& w, int windowWidth);

// The default handling of menu-related messages (menu bar clicks, Alt and F10, the system
// menu, SC_KEYMENU and SC_MOUSEMENU). Answers true and sets `result` when it handled one.
// The part of a menu bar that holds its items: the whole bar, less the boxes of a maximised MDI
// child at both ends. `leftBox` and `rightBox` receive those boxes (empty when there are none).
RECT menuItemStrip(const Window& w, const RECT& bar, RECT* leftBox = nullptr, RECT* rightBox = nullptr);

bool defaultMenuMessage(Window& w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

// The system's own window classes of menus and MDI: popup menu windows and "MDIClient".
void registerMenuAndMdiClasses(WindowSystem& ws);

}  // namespace win16
