// IsDialogMessage: the dialog's keyboard interface. Tab and Shift+Tab over the tab stops, the
// arrows inside a group, Enter for the default (or focused) push button, Esc for Cancel, and
// access keys: with Alt, or bare where the focused control takes no characters.
#include <cctype>
#include <string>

#include "dialog_internal.h"
#include "user/controls/button.h"
#include "user/window_ops.h"

namespace win16 {

namespace {

bool down(int vk) { return GetKeyState(vk) < 0; }

// The access key of a text: the character after a single '&', upper-cased; 0 for none.
char accessKeyOf(const std::string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
    ++i;
  }
  return 0;
}

bool isStaticWithoutPrefix(HWND h, LRESULT code) {
  return (code & DLGC_STATIC) && (GetWindowLong(h, GWL_STYLE) & SS_NOPREFIX);
}

// The control after the focus (cyclically) whose access key is `key`.
HWND findAccessKey(HWND dialog, char key, HWND focus) {
  const std::vector<HWND> all = dialogControls(dialog);
  const auto n = static_cast<std::ptrdiff_t>(all.size());
  std::ptrdiff_t start = std::find(all.begin(), all.end(), focus) - all.begin();
  if (start >= n) start = n - 1;
  for (std::ptrdiff_t step = 1; step <= n; ++step) {
    const HWND c = all[static_cast<std::size_t>((start + step) % n)];
    const DWORD style = static_cast<DWORD>(GetWindowLong(c, GWL_STYLE));
    if ((style & (WS_VISIBLE | WS_DISABLED)) != WS_VISIBLE) continue;
    if (isStaticWithoutPrefix(c, SendMessage(c, WM_GETDLGCODE, 0, 0))) continue;
    if (accessKeyOf(windowTextOf(c)) == key) return c;
  }
  return HWND{};
}

// A label (or group box) hands the focus to the control after it; a button is pressed; any
// other control takes the focus.
void useAccessKey(HWND dialog, HWND control) {
  const LRESULT code = SendMessage(control, WM_GETDLGCODE, 0, 0);
  if (code & DLGC_STATIC) {
    const std::vector<HWND> all = dialogControls(dialog);
    auto it = std::find(all.begin(), all.end(), control);
    for (++it; it != all.end(); ++it) {
      const DWORD style = static_cast<DWORD>(GetWindowLong(*it, GWL_STYLE));
      if ((style & (WS_VISIBLE | WS_DISABLED)) != WS_VISIBLE) continue;
      if (SendMessage(*it, WM_GETDLGCODE, 0, 0) & DLGC_STATIC) continue;
      setDialogFocus(dialog, *it);
      return;
    }
    return;
  }
  if (code & DLGC_BUTTON) {
    if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) setDialogFocus(dialog, control);
    pressButton(control);
    return;
  }
  setDialogFocus(dialog, control);
}

// WM_COMMAND for a button id, as a click on it would send; nothing when it is disabled.
void commandFor(HWND dialog, int id) {
  const HWND control = GetDlgItem(dialog, id);
  if (control && !IsWindowEnabled(control)) return;
  SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), MAKELPARAM(control.value(), BN_CLICKED));
}

int enterId(HWND dialog, HWND focus, LRESULT code) {
  if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) return GetDlgCtrlID(focus);
  const auto def = static_cast<std::uintptr_t>(SendMessage(dialog, DM_GETDEFID, 0, 0));
  return HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
}

bool handleKeyDown(HWND dialog, const MSG& m, LRESULT code) {
  if (code & DLGC_WANTMESSAGE) return false;
  switch (m.wParam) {
    case VK_TAB:
      if (code & DLGC_WANTTAB) return false;
      setDialogFocus(dialog, GetNextDlgTabItem(dialog, m.hwnd, down(VK_SHIFT)));
      return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if (code & DLGC_WANTARROWS) return false;
      const HWND next = GetNextDlgGroupItem(dialog, m.hwnd, m.wParam == VK_LEFT || m.wParam == VK_UP);
      if (next == m.hwnd) return true;
      setDialogFocus(dialog, next);
      // An arrow that brings the focus to a radio button chooses it.
      if (GetFocus() == next && (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) pressButton(next);
      return true;
    }
    case VK_RETURN: commandFor(dialog, enterId(dialog, m.hwnd, code)); return true;
    case VK_ESCAPE: commandFor(dialog, IDCANCEL); return true;
    default: return false;
  }
}

bool handleCharacter(HWND dialog, const MSG& m, LRESULT code) {
  const bool alt = m.message == WM_SYSCHAR;
  if (!alt && (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE))) return false;
  const auto ch = static_cast<unsigned char>(m.wParam);
  if (ch <= ' ') return false;
  const HWND target = findAccessKey(dialog, static_cast<char>(std::toupper(ch)), m.hwnd);
  if (!target) return false;
  useAccessKey(dialog, target);
  return true;
}

}  // namespace

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
  if (!msg || !IsWindow(dialog) || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return FALSE;
  const LRESULT code = SendMessage(msg->hwnd, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(msg));
  bool handled = false;
  if (msg->message == WM_KEYDOWN)
    handled = handleKeyDown(dialog, *msg, code);
  else if (msg->message == WM_CHAR || msg->message == WM_SYSCHAR)
    handled = handleCharacter(dialog, *msg, code);
  if (!handled) {
    TranslateMessage(msg);
    DispatchMessage(msg);
  }
  return TRUE;
}

}  // namespace win16
