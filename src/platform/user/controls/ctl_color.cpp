/*
 * Chooses a control's brush and DC colours. The control's parent is asked first with WM_CTLCOLOR.
 * A zero answer, or no parent, falls back to the window colours, or for scroll bars black on white
 * with the scroll bar brush.
 */
#include "ctl_color.h"

#include "win16/gdi.h"

namespace win16 {

namespace {
HBRUSH systemBrush(int color) { return HBRUSH(static_cast<WORD>(color + 1)); }
}  // namespace

HBRUSH defaultCtlColor(HDC dc, WORD type) {
  if (type == CTLCOLOR_SCROLLBAR) {
    SetBkColor(dc, RGB(255, 255, 255));
    SetTextColor(dc, RGB(0, 0, 0));
    return systemBrush(COLOR_SCROLLBAR);
  }
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  return systemBrush(COLOR_WINDOW);
}

HBRUSH controlColors(HWND control, HDC dc, WORD type) {
  const HWND parent = GetParent(control);
  // lParam carries the control's handle in the low word and the CTLCOLOR type in the high word.
  const LPARAM which = MAKELPARAM(control.value(), type);
  if (parent) {
    const HBRUSH answer =
        HBRUSH::fromParam(static_cast<std::uintptr_t>(SendMessage(parent, WM_CTLCOLOR, dc.param(), which)));
    if (answer) return answer;
  }
  return defaultCtlColor(dc, type);
}

}  // namespace win16
