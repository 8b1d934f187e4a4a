#include "menu_hooks.h"

namespace win16 {

HMENU loadClassMenu(HINSTANCE, const char*) { return HMENU{}; }
void destroyWindowMenu(HMENU) {}
void paintMenuBar(Window&, HDC, const RECT&) {}
bool defaultMenuMessage(Window&, UINT, WPARAM, LPARAM, LRESULT&) { return false; }

}  // namespace win16
