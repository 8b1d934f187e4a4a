// Where each button of a toolbar lies, and which button a point hits.
#pragma once

#include "toolbar_data.h"
#include "win16/types.h"

// The button's rectangle in client coordinates; false for a hidden button or a position past
// the end.
bool ButtonRect(const ToolbarData& toolbar, int position, win16::RECT& rect);

// Invalidates the button's rectangle (nothing for a hidden one).
void InvalidateButton(win16::HWND window, const ToolbarData& toolbar, int position, bool erase);

// The position of the button under a client point, or the complement (-1 - i) of the position
// the point lies before or beside without hitting it. The column two buttons share belongs to
// the right-hand one.
std::int16_t HitTest(const ToolbarData& toolbar, win16::POINT point);
