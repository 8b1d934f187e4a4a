// The system classes of the dialog manager, made when the window system starts.
#include "dialog_internal.h"
#include "user/controls/button.h"
#include "user/controls/static.h"
#include "user/window_system.h"

namespace win16 {

// Defined in def_dlg_proc.cpp, where the dialog procedure itself stays in an unnamed namespace.
WNDPROC dialogClassProc();

namespace {

constexpr ATOM kDialogAtom = 0x8003;
constexpr ATOM kButtonAtom = 0x8010;
constexpr ATOM kStaticAtom = 0x8012;

void addSystemClass(WindowSystem& ws, ATOM atom, const char* name, WNDPROC proc, UINT style, int extraBytes) {
  auto cls = std::make_unique<WindowClass>();
  cls->atom = atom;
  cls->name = name;
  // CS_GLOBALCLASS is added to each class made here, and the class list takes ownership of the new
  // class.
  cls->style = style | CS_GLOBALCLASS;
  cls->proc = proc;
  cls->windowExtraBytes = extraBytes;
  cls->cursor = LoadCursor(HINSTANCE{}, IDC_ARROW);
  ws.classes().push_back(std::move(cls));
}

}  // namespace

void registerDialogClasses(WindowSystem& ws) {
  // The dialog class saves the bits beneath it and reserves DLGWINDOWEXTRA window bytes. BUTTON
  // and STATIC use the extra sizes their control code declares.
  addSystemClass(ws, kDialogAtom, "#32770", dialogClassProc(), CS_SAVEBITS, DLGWINDOWEXTRA);
  addSystemClass(ws, kButtonAtom, "BUTTON", buttonWindowProc, CS_DBLCLKS | CS_PARENTDC, kButtonExtraBytes);
  addSystemClass(ws, kStaticAtom, "STATIC", staticWindowProc, CS_PARENTDC, kStaticExtraBytes);
}

}  // namespace win16
