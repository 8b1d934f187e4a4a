/*
 * Builds the test dialog that the dialog tests share. SetUp points DialogLog::current at the
 * fixture's log, registers a TestField window class, and registers the TESTBOX template.
 * testDialogProc and the field's procedure record what they see in that log, and testDialogProc
 * answers FALSE when no log is current. openModeless makes the dialog and routes each harness
 * message through IsDialogMessage before the normal translate and dispatch.
 */
#include "dialog_fixture.h"

#include "win16/kernel.h"

namespace quenzar::testing {

using namespace win16;

namespace {

// A stand-in for an edit control: it takes characters and notes a select-all.
LRESULT testFieldProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  // The log comes through a static pointer because a window procedure gets no context; TearDown
  // sets it back to null.
  DialogLog* log = DialogLog::current;
  switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_CHAR:
      if (log) log->typed += static_cast<char>(wParam);
      return 0;
    case WM_USER + 1:  // EM_SETSEL
      // Only a selection from 0 to 0xFFFF, the whole field, is counted.
      if (log && LOWORD(static_cast<std::uintptr_t>(lParam)) == 0 &&
          HIWORD(static_cast<std::uintptr_t>(lParam)) == 0xFFFF)
        ++log->selectAll;
      return 0;
    default: return DefWindowProc(h, message, wParam, lParam);
  }
}

// Coordinates are dialog units. WS_GROUP starts a group: BMP to GIF form the radio group, Loop
// starts the check boxes, and OK starts the push buttons.
constexpr DialogItemTemplate kItems[] = {
    LText("&Name:", kNameLabel, 5, 7, 30, 8),
    DialogControl("TestField", "", kNameField, WS_BORDER | WS_TABSTOP, 40, 5, 80, 12),
    GroupBox("Format", kFormatGroup, 5, 22, 70, 44),
    AutoRadioButton("&BMP", kBmp, 10, 32, 50, 10, WS_GROUP | WS_TABSTOP),
    AutoRadioButton("&TGA", kTga, 10, 42, 50, 10, WS_TABSTOP),
    AutoRadioButton("&GIF", kGif, 10, 52, 50, 10, WS_TABSTOP),
    AutoCheckBox("&Loop", kLoop, 85, 30, 50, 10, WS_GROUP),
    CheckBox("Plain", kPlain, 85, 42, 50, 10),
    DialogControl("BUTTON", "&Three", kThree, BS_AUTO3STATE | WS_TABSTOP, 85, 54, 50, 10),
    DefPushButton("OK", IDOK, 145, 5, 40, 14, WS_GROUP),
    PushButton("&Save", kSave, 145, 22, 40, 14),
    PushButton("Cancel", IDCANCEL, 145, 39, 40, 14),
};

constexpr DialogTemplate kTestDialog =
    MakeDialogTemplate("Test Dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE, 10, 10, 190, 72,
                       "MS Sans Serif", 8, kItems);

}  // namespace

BOOL testDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogLog* log = DialogLog::current;
  if (!log) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      // TGA is checked at first among BMP to GIF.
      CheckRadioButton(dialog, kBmp, kGif, kTga);
      if (log->endInInit) EndDialog(dialog, 42);
      return TRUE;
    case WM_COMMAND:
      log->commands.push_back(LOWORD(wParam));
      log->codes.push_back(HIWORD(static_cast<std::uintptr_t>(lParam)));
      // The default endOn of -1 never matches a 16-bit id, so by default commands are only logged.
      if (static_cast<int>(LOWORD(wParam)) == log->endOn) EndDialog(dialog, LOWORD(wParam));
      return TRUE;
    default: return FALSE;
  }
}

void DialogTest::SetUp() {
  HarnessTest::SetUp();
  DialogLog::current = &log;
  instance = CreateModuleInstance("DIALOGTEST");
  WNDCLASS wc;
  wc.lpfnWndProc = testFieldProc;
  wc.hInstance = instance;
  wc.lpszClassName = "TestField";
  RegisterClass(&wc);
  RegisterResource(instance, RT_DIALOG, "TESTBOX", kTestDialog);
}

void DialogTest::TearDown() {
  DialogLog::current = nullptr;
  HarnessTest::TearDown();
}

HWND DialogTest::openModeless(HWND owner) {
  // The name differs in case from the registered TESTBOX, so this relies on resource names
  // matching without regard to case.
  dialog = CreateDialog(instance, "TestBox", owner, testDialogProc);
  harness.dispatch = [this](const MSG& m) {
    MSG copy = m;
    // A message that IsDialogMessage handles, such as Tab or a mnemonic, is consumed; once the
    // dialog is gone every message takes the normal path.
    if (!IsWindow(dialog) || !IsDialogMessage(dialog, &copy)) {
      TranslateMessage(&copy);
      DispatchMessage(&copy);
    }
  };
  harness.runUntilIdle();
  return dialog;
}

POINT DialogTest::centreOf(int id) const {
  RECT r;
  GetWindowRect(item(id), &r);
  // GetWindowRect gives screen coordinates, which the harness clicks take directly.
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

UINT DialogTest::stateOf(int id) const { return static_cast<UINT>(SendMessage(item(id), BM_GETSTATE, 0, 0)); }

}  // namespace quenzar::testing
