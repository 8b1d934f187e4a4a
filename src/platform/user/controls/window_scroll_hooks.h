// The standard scroll bars' share of the default message handling: a press on a window's bar
// starts a track, the track follows the mouse, and the bars' records follow the window's life.
#pragma once

#include "../window.h"

namespace win16 {

// Answers true and sets `result` when it handled the message.
bool defaultScrollBarMessage(Window& w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

// The client area a window's frame leaves, less its scroll bars (parent coordinates).
RECT clientWithoutScrollBars(RECT area, DWORD style, const RECT& insets);
// HTVSCROLL or HTHSCROLL when `screen` is on one of the window's bars, else HTNOWHERE.
LRESULT windowScrollBarHit(const Window& w, POINT screen);
// Draws the window's bars (and the corner between them) on a DC of the whole window.
void paintWindowScrollBars(Window& w, HDC windowDC);

}  // namespace win16
