/*
 * Chooses the brush a control paints with. The DC first gets the window colours; then the parent
 * may answer WM_CTLCOLOR with its own brush. Without a parent, or on a null answer, the
 * COLOR_WINDOW + 1 system-colour brush comes back.
 */
#include "dialog_internal.h"
#include "win16/gdi.h"

namespace win16 {

HBRUSH controlBrush(HWND control, HDC dc, WORD type) {
  const HWND parent = GetParent(control);
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  if (parent) {
    const auto answer = static_cast<std::uintptr_t>(
        SendMessage(parent, WM_CTLCOLOR, dc.param(), MAKELPARAM(control.value(), type)));
    if (const HBRUSH brush = HBRUSH::fromParam(answer)) return brush;
  }
  return HBRUSH(static_cast<WORD>(COLOR_WINDOW + 1));
}

}  // namespace win16
