// What the combo box asks of the list box it drops down, beyond the LB_ messages.
#pragma once

#include "win16/user.h"

namespace win16 {

// Marks `list` as the drop-down list of `combo`: it never takes the focus, and it hands the
// mouse back to the combo box after a scroll bar track.
void attachListToCombo(HWND list, HWND combo);
// The item under a screen point, or -1 when the point is not on an item.
int listItemAtScreen(HWND list, POINT screen);
// Selects an item without telling anyone, scrolled into view.
void highlightListItem(HWND list, int index);
// The height of one item.
int listItemHeight(HWND list);

}  // namespace win16
