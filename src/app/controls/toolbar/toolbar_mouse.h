// The toolbar's mouse protocol: a press holds a button down while the pointer stays on it, and
// a release on it sends the button's command.
#pragma once

#include "toolbar_data.h"
#include "win16/types.h"

void ToolbarButtonDown(win16::HWND window, win16::POINT point);
void ToolbarMouseMove(win16::HWND window, win16::POINT point);
void ToolbarButtonUp(win16::HWND window, win16::POINT point);
