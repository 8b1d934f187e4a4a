// The toolbar class "MCIWndToolbar": one row of picture buttons whose clicks reach the parent as
// WM_COMMAND, like menu commands.
#pragma once

#include "win16/types.h"

// Registers the class unless it exists; TRUE when it exists afterwards.
win16::BOOL RegisterToolbarClass(win16::HINSTANCE instance);

win16::LRESULT TOOLBARWNDPROC(win16::HWND window, win16::UINT message, win16::WPARAM wParam, win16::LPARAM lParam);
