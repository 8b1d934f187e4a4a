// The trackbar class "MCIWndTrackbar": a horizontal slider that shows a 32-bit position in a
// range and reports the user's moves to its parent as WM_HSCROLL.
#pragma once

#include "win16/types.h"

// Registers the class unless it exists; TRUE when it exists afterwards.
win16::BOOL RegisterTrackbarClass(win16::HINSTANCE instance);

win16::LRESULT TRACKBARWNDPROC(win16::HWND window, win16::UINT message, win16::WPARAM wParam, win16::LPARAM lParam);
