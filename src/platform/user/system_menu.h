// The system menu of a window: the standard one, or the window's own copy once asked for.
#pragma once

#include "window.h"

namespace win16 {

// The menu to show for the window's system box. `temporary` is set when it was made for this
// one showing (the window has no copy of its own) and must be destroyed afterwards.
HMENU systemMenuToShow(const Window& w, bool& temporary);
// Grays and enables the standard commands for the window's present state.
void updateSystemMenuStates(const Window& w, HMENU menu);
// False when the window's own system menu no longer offers the command (removed or grayed).
bool systemCommandOffered(const Window& w, WPARAM command);
void forgetSystemMenu(HWND hwnd);

}  // namespace win16
