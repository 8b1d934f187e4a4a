/*
 * Registers the four standard control classes in the window system's class list. They get
 * consecutive atoms starting at 0x8010 in the order registered below. Each class is global and
 * receives double-clicks, and EDIT alone gets the I-beam cursor.
 */
#include "control_classes.h"

#include "../window_system.h"

namespace win16 {

namespace {

// Atoms of the system's own classes lie in 0x8000..0xBFFF; these follow the window manager's.
constexpr ATOM kFirstControlAtom = 0x8010;

void addSystemClass(WindowSystem& ws, ATOM atom, const char* name, WNDPROC proc, WORD cursor) {
  auto cls = std::make_unique<WindowClass>();
  cls->atom = atom;
  cls->name = name;
  cls->style = CS_GLOBALCLASS | CS_DBLCLKS;
  cls->proc = proc;
  cls->cursor = LoadCursor(HINSTANCE{}, cursor);
  ws.classes().push_back(std::move(cls));
}

}  // namespace

// The call order fixes the atoms: EDIT gets 0x8010, LISTBOX 0x8011, COMBOBOX 0x8012 and SCROLLBAR
// 0x8013.
void registerControlClasses(WindowSystem& ws) {
  addSystemClass(ws, kFirstControlAtom, "EDIT", editWindowProc(), IDC_IBEAM);
  addSystemClass(ws, kFirstControlAtom + 1, "LISTBOX", listBoxWindowProc(), IDC_ARROW);
  addSystemClass(ws, kFirstControlAtom + 2, "COMBOBOX", comboBoxWindowProc(), IDC_ARROW);
  addSystemClass(ws, kFirstControlAtom + 3, "SCROLLBAR", scrollBarWindowProc(), IDC_ARROW);
}

}  // namespace win16
