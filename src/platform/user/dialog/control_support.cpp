// What the dialog manager's controls share: their text, and the colours their parent gives.
#include "dialog_internal.h"
#include "win16/gdi.h"

namespace win16 {

std::string windowTextOf(HWND h) {
  std::string s(static_cast<std::size_t>(GetWindowTextLength(h)) + 1, '\0');
  s.resize(static_cast<std::size_t>(GetWindowText(h, s.data(), static_cast<int>(s.size()))));
  return s;
}

HBRUSH controlBrush(HWND control, HDC dc, WORD type) {
  const HWND parent = GetParent(control);
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  if (parent) {
    const auto answer =
        static_cast<std::uintptr_t>(SendMessage(parent, WM_CTLCOLOR, dc.param(), MAKELPARAM(control.value(), type)));
    if (const HBRUSH brush = HBRUSH::fromParam(answer)) return brush;
  }
  return HBRUSH(static_cast<WORD>(COLOR_WINDOW + 1));
}

}  // namespace win16
