// The standard control classes the system registers for every session: EDIT, LISTBOX, COMBOBOX
// and SCROLLBAR, each a global class with its own window procedure.
#pragma once

#include "win16/user.h"

namespace win16 {

class WindowSystem;

void registerControlClasses(WindowSystem& ws);

// The window procedures, one per class.
WNDPROC editWindowProc();
WNDPROC listBoxWindowProc();
WNDPROC comboBoxWindowProc();
WNDPROC scrollBarWindowProc();

}  // namespace win16
