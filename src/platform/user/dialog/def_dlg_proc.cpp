// The dialog window class and DefDlgProc: the dialog procedure first, then the dialog
// manager's defaults (background, focus kept across activation, Close as Cancel, the default
// push button id, WM_NEXTDLGCTL).
#include "dialog_internal.h"
#include "dialog_manager.h"
#include "user/window_ops.h"
#include "win16/gdi.h"

namespace win16 {

namespace {

// Messages whose answer is the dialog procedure's own return value rather than DWL_MSGRESULT.
bool answersDirectly(UINT message) {
  switch (message) {
    case WM_CTLCOLOR:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG: return true;
    default: return false;
  }
}

// Sends WM_CTLCOLOR with CTLCOLOR_DLG to the dialog itself, so its procedure can answer through
// DefDlgProc. With no brush, the window colours go into dc and COLOR_WINDOW + 1 is the Windows
// form for that system colour's brush.
HBRUSH dialogBackground(HWND dialog, HDC dc) {
  const auto brush = HBRUSH::fromParam(static_cast<std::uintptr_t>(
      SendMessage(dialog, WM_CTLCOLOR, dc.param(), MAKELPARAM(dialog.value(), CTLCOLOR_DLG))));
  if (brush) return brush;
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  return HBRUSH(static_cast<WORD>(COLOR_WINDOW + 1));
}

// Returns the focus to the control saved when the dialog was left, if it is still an enabled
// child. Otherwise it goes to the first WS_TABSTOP control in dialog order, or nowhere when there
// is none.
void restoreFocus(HWND dialog, DialogRecord& rec) {
  HWND target = rec.lastFocus;
  if (!target || !IsChild(dialog, target) || !IsWindowEnabled(target))
    target = GetNextDlgTabItem(dialog, HWND{}, FALSE);
  if (target) setDialogFocus(dialog, target);
}

// A nonzero low word of lParam means wParam is the control's handle. Otherwise a nonzero wParam
// steps backwards from the focus and zero steps forwards.
void nextDialogControl(HWND dialog, WPARAM wParam, LPARAM lParam) {
  HWND target;
  if (LOWORD(static_cast<std::uintptr_t>(lParam)))
    target = HWND::fromParam(wParam);
  else
    target = GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
  if (target && IsChild(dialog, target)) setDialogFocus(dialog, target);
}

void setDefaultId(HWND dialog, DialogRecord& rec, WORD id) {
  const HWND old = rec.hasDefaultId ? GetDlgItem(dialog, rec.defaultId) : HWND{};
  rec.defaultId = id;
  rec.hasDefaultId = true;
  const HWND focus = GetFocus();
  const bool pushFocused = focus && IsChild(dialog, focus) &&
                           (SendMessage(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
  if (pushFocused) return;  // the focused push button keeps the border until the focus leaves
  // When no push button has the focus, the old default button loses its dark border.
  // moveDefaultBorder with no focused button then gives the border to the button with the new id.
  if (old && (SendMessage(old, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
    SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  moveDefaultBorder(dialog, HWND{});
}

LRESULT defaultDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogRecord* rec = dialogRecordOf(dialog);
  if (!rec) return DefWindowProc(dialog, message, wParam, lParam);
  switch (message) {
    case WM_ERASEBKGND: {
      const HDC dc = HDC::fromParam(wParam);
      RECT client;
      GetClientRect(dialog, &client);
      FillRect(dc, &client, dialogBackground(dialog, dc));
      return TRUE;
    }
    case WM_ACTIVATE:
      // Leaving the dialog saves its focused child, and any activation restores it unless the
      // dialog is minimized.
      if (LOWORD(wParam) == WA_INACTIVE) {
        if (const HWND f = GetFocus(); f && IsChild(dialog, f)) rec->lastFocus = f;
      } else if (!IsIconic(dialog)) {
        restoreFocus(dialog, *rec);
      }
      return 0;
    case WM_SETFOCUS: restoreFocus(dialog, *rec); return 0;
    case WM_CLOSE: {
      // Close is Cancel, unless the dialog's Cancel button is disabled.
      const HWND cancel = GetDlgItem(dialog, IDCANCEL);
      if (cancel && !IsWindowEnabled(cancel)) return 0;
      // Posted rather than sent, so the Cancel command reaches the procedure from the message loop
      // after WM_CLOSE returns.
      PostMessage(dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel.value(), BN_CLICKED));
      return 0;
    }
    case WM_NEXTDLGCTL: nextDialogControl(dialog, wParam, lParam); return 0;
    // For example, id 1 gives MAKELONG(1, DC_HASDEFID). The answer is 0 until DM_SETDEFID sets an
    // id.
    case DM_GETDEFID: return rec->hasDefaultId ? static_cast<LRESULT>(MAKELONG(rec->defaultId, DC_HASDEFID)) : 0;
    case DM_SETDEFID: setDefaultId(dialog, *rec, static_cast<WORD>(wParam)); return TRUE;
    // The font cannot be changed afterwards. A null font handle means the system font.
    case WM_SETFONT: return 0;
    case WM_GETFONT: return static_cast<LRESULT>(rec->font.param());
    default: return DefWindowProc(dialog, message, wParam, lParam);
  }
}

LRESULT dialogWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The record is made before DefDlgProc sees any message. It is copied from the DialogRecord
  // passed as the create parameter when there is one.
  if (message == WM_NCCREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
    const auto* seed = cs ? static_cast<const DialogRecord*>(cs->lpCreateParams) : nullptr;
    DialogRecord& rec = dialogManager().add(dialog);
    if (seed) rec = *seed;
    return DefWindowProc(dialog, message, wParam, lParam);
  }
  const LRESULT r = DefDlgProc(dialog, message, wParam, lParam);
  // The record is removed only after DefDlgProc has handled WM_NCDESTROY, and removing it deletes
  // a font the record owns.
  if (message == WM_NCDESTROY) dialogManager().remove(dialog);
  return r;
}

}  // namespace

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (const DialogRecord* rec = dialogRecordOf(dialog); rec && rec->proc) {
    const DLGPROC proc = rec->proc;
    // Cleared first, so a message handled without setting DWL_MSGRESULT answers 0 instead of an
    // earlier result.
    SetWindowLong(dialog, DWL_MSGRESULT, 0);
    const BOOL handled = proc(dialog, message, wParam, lParam);
    if (answersDirectly(message)) {
      // WM_CTLCOLOR answers a brush; a procedure that leaves it gets the default one.
      if (handled || message == WM_INITDIALOG) return handled;
    } else if (handled) {
      return IsWindow(dialog) ? GetWindowLong(dialog, DWL_MSGRESULT) : 0;
    }
    // If the procedure destroyed the dialog, the answer is 0 and no default handling runs.
    if (!IsWindow(dialog)) return 0;
  }
  return defaultDialogMessage(dialog, message, wParam, lParam);
}

bool isDialog(HWND hwnd) { return dialogRecordOf(hwnd) != nullptr; }

WNDPROC dialogClassProc() { return dialogWindowProc; }

}  // namespace win16
