// Moving through a dialog's controls: the tab order over WS_TABSTOP controls, the groups that
// WS_GROUP starts, the focus as the dialog manager sets it and the default push button's border.
#include <algorithm>

#include "dialog_internal.h"
#include "dialog_manager.h"
#include "user/window_ops.h"

namespace win16 {

namespace {

// EM_SETSEL of the edit class: the selection from the low word of lParam to the high word.
constexpr UINT kEditSetSelection = WM_USER + 1;

DWORD styleOf(HWND h) { return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)); }

bool canTakeFocus(HWND h) { return (styleOf(h) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE; }

// The position of `control` among `all`, or none.
std::ptrdiff_t indexOf(const std::vector<HWND>& all, HWND control) {
  const auto it = std::find(all.begin(), all.end(), control);
  return it == all.end() ? -1 : it - all.begin();
}

// The controls of the group `control` belongs to: from the WS_GROUP control at or before it
// up to the next WS_GROUP control.
std::vector<HWND> groupOf(const std::vector<HWND>& all, std::size_t at) {
  std::size_t first = at;
  while (first > 0 && !(styleOf(all[first]) & WS_GROUP)) --first;
  std::size_t end = at + 1;
  while (end < all.size() && !(styleOf(all[end]) & WS_GROUP)) ++end;
  return {all.begin() + static_cast<std::ptrdiff_t>(first), all.begin() + static_cast<std::ptrdiff_t>(end)};
}

// The next control after `start` (cyclically, in either direction) that `accept` takes.
template <class Accept>
HWND cyclicNext(const std::vector<HWND>& all, std::ptrdiff_t start, bool previous, Accept accept) {
  const auto n = static_cast<std::ptrdiff_t>(all.size());
  for (std::ptrdiff_t step = 1; step <= n; ++step) {
    const std::ptrdiff_t i = ((start + (previous ? -step : step)) % n + n) % n;
    if (accept(all[static_cast<std::size_t>(i)])) return all[static_cast<std::size_t>(i)];
  }
  return HWND{};
}

bool isPushButton(HWND h) {
  return h && (SendMessage(h, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
}

}  // namespace

std::vector<HWND> dialogControls(HWND dialog) {
  const Window* w = windowOf(dialog);
  if (!w) return {};
  // Each new control goes on top of its siblings, so the order of making is the reverse.
  return {w->children.rbegin(), w->children.rend()};
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  const std::vector<HWND> all = dialogControls(dialog);
  if (all.empty()) return HWND{};
  std::ptrdiff_t start = indexOf(all, control);
  if (start < 0) start = previous ? 0 : static_cast<std::ptrdiff_t>(all.size()) - 1;
  const HWND next =
      cyclicNext(all, start, previous != 0, [](HWND h) { return canTakeFocus(h) && (styleOf(h) & WS_TABSTOP); });
  return next ? next : control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  const std::vector<HWND> all = dialogControls(dialog);
  const std::ptrdiff_t at = indexOf(all, control);
  if (at < 0) return control;
  const std::vector<HWND> group = groupOf(all, static_cast<std::size_t>(at));
  const HWND next = cyclicNext(group, indexOf(group, control), previous != 0, canTakeFocus);
  return next ? next : control;
}

void setDialogFocus(HWND dialog, HWND control) {
  if (!control || !IsChild(dialog, control)) return;
  const LRESULT code = SendMessage(control, WM_GETDLGCODE, 0, 0);
  SetFocus(control);
  if ((code & DLGC_HASSETSEL) && GetFocus() == control)
    SendMessage(control, kEditSetSelection, 0, MAKELPARAM(0, 0xFFFF));
}

void moveDefaultBorder(HWND dialog, HWND focused) {
  const DialogRecord* rec = dialogRecordOf(dialog);
  if (!rec) return;
  const HWND defaultButton = rec->hasDefaultId ? GetDlgItem(dialog, rec->defaultId) : HWND{};
  const HWND bordered = isPushButton(focused) ? focused : defaultButton;
  for (HWND c : dialogControls(dialog)) {
    const LRESULT code = SendMessage(c, WM_GETDLGCODE, 0, 0);
    if (c == bordered && (code & DLGC_UNDEFPUSHBUTTON))
      SendMessage(c, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    else if (c != bordered && (code & DLGC_DEFPUSHBUTTON))
      SendMessage(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  }
}

}  // namespace win16
