// Modal dialogs: DialogBox runs the dialog's own message loop with its owner disabled, so
// timers and posted messages keep flowing to other windows, until EndDialog.
#include "dialog_internal.h"
#include "dialog_manager.h"
#include "user/window_ops.h"

namespace win16 {

namespace {

// What DialogBox answers when a WM_QUIT ends the dialog before EndDialog does.
constexpr int kQuitResult = 0;

bool dialogRunning(HWND dialog) {
  const DialogRecord* rec = dialogRecordOf(dialog);
  return rec && !rec->ended && IsWindow(dialog);
}

void enterIdle(HWND dialog) {
  const HWND owner = GetWindow(dialog, GW_OWNER);
  if (owner && !(GetWindowLong(dialog, GWL_STYLE) & DS_NOIDLEMSG))
    SendMessage(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, static_cast<LPARAM>(dialog.param()));
}

}  // namespace

bool runModalLoop(HWND dialog, int& quitCode) {
  MSG m;
  while (dialogRunning(dialog)) {
    if (!PeekMessage(&m, HWND{}, 0, 0, PM_REMOVE)) {
      enterIdle(dialog);
      if (dialogRunning(dialog)) WaitMessage();
      continue;
    }
    if (m.message == WM_QUIT) {
      quitCode = static_cast<int>(m.wParam);
      return false;
    }
    const DialogRecord* rec = dialogRecordOf(dialog);
    if (rec && rec->preTranslate && rec->preTranslate(m)) continue;
    if (!IsDialogMessage(dialog, &m)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
  return true;
}

int DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate* t, HWND owner, DLGPROC dialogProc,
                           LPARAM initParam) {
  const HWND dialog = createDialogFromTemplate(instance, t, owner, dialogProc, initParam);
  if (!dialog) return -1;
  const HWND top = owner ? topLevelOf(owner) : HWND{};
  const bool disabledOwner = top && IsWindowEnabled(top);
  if (disabledOwner) EnableWindow(top, FALSE);
  // A template without WS_VISIBLE is shown here, unless WM_INITDIALOG already ended it.
  if (dialogRunning(dialog) && !IsWindowVisible(dialog)) {
    ShowWindow(dialog, SW_SHOWNORMAL);
    if (IsWindow(dialog)) UpdateWindow(dialog);
  }
  int quitCode = 0;
  const bool ended = runModalLoop(dialog, quitCode);
  const DialogRecord* rec = dialogRecordOf(dialog);
  const int result = rec && rec->ended ? rec->result : kQuitResult;
  // The owner is enabled first, so that it takes the activation back when the dialog goes.
  if (disabledOwner && IsWindow(top)) EnableWindow(top, TRUE);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  if (top && IsWindow(top) && IsWindowVisible(top)) SetActiveWindow(top);
  if (!ended) PostQuitMessage(quitCode);
  return result;
}

int DialogBoxIndirect(HINSTANCE instance, const DialogTemplate* t, HWND owner, DLGPROC dialogProc) {
  return DialogBoxIndirectParam(instance, t, owner, dialogProc, 0);
}

int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc, LPARAM initParam) {
  const auto t = findDialogTemplate(instance, templateName);
  return t ? DialogBoxIndirectParam(instance, &*t, owner, dialogProc, initParam) : -1;
}

int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc) {
  return DialogBoxParam(instance, templateName, owner, dialogProc, 0);
}

BOOL EndDialog(HWND dialog, int result) {
  DialogRecord* rec = dialogRecordOf(dialog);
  if (!rec) return FALSE;
  rec->ended = true;
  rec->result = result;
  return TRUE;
}

}  // namespace win16
