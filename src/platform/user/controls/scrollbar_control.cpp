// The SCROLLBAR control: a bar filling its window, driven by the mouse and, with the focus, by
// the arrow and paging keys; it reports to its parent with WM_VSCROLL or WM_HSCROLL.
#include "control_records.h"
#include "dialog_codes.h"
#include "scroll_bars.h"
#include "scrollbar_track.h"
#include "win16/scroll_codes.h"

namespace win16 {

namespace {

// Mouse messages give client coordinates; the track works in screen coordinates.
POINT screenPoint(HWND hwnd, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ClientToScreen(hwnd, &p);
  return p;
}

// The notification a key sends, or -1 for a key the bar ignores.
LRESULT keyCode(WPARAM vk) {
  switch (vk) {
    case VK_UP:
    case VK_LEFT: return SB_LINEUP;
    case VK_DOWN:
    case VK_RIGHT: return SB_LINEDOWN;
    case VK_PRIOR: return SB_PAGEUP;
    case VK_NEXT: return SB_PAGEDOWN;
    case VK_HOME: return SB_TOP;
    case VK_END: return SB_BOTTOM;
    default: return -1;
  }
}

// Every mouse press, key and SBM_ message goes through the shared track and scroll bar calls, with
// the bar given as SB_CTL on this window.
LRESULT scrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const ScrollBarRef ref{hwnd, SB_CTL};
  switch (message) {
    // The record must exist before any other message, because the range lookups return null
    // without it.
    case WM_NCCREATE: makeRecord<ScrollBarControl>(hwnd); return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
      // Any track on this control ends before its record goes, since ending it notifies the parent
      // and redraws.
      cancelScrollTrack(hwnd);
      forgetRecord<ScrollBarControl>(hwnd);
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_ERASEBKGND: return TRUE;  // the bar covers its window
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC dc = BeginPaint(hwnd, &ps);
      paintControlScrollBar(hwnd, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Only a tab-stop bar takes the focus on a click.
      if (GetWindowLong(hwnd, GWL_STYLE) & WS_TABSTOP) SetFocus(hwnd);
      beginScrollTrack(ref, screenPoint(hwnd, lParam));
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: scrollTrackMouse(hwnd, message, screenPoint(hwnd, lParam)); return 0;
    case WM_CANCELMODE: cancelScrollTrack(hwnd); return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_KEYDOWN:
      // Keys only notify the parent, with position 0; moving the thumb is left to whatever handles
      // the notification.
      if (const LRESULT code = keyCode(wParam); code >= 0) sendScrollNotification(ref, static_cast<WPARAM>(code), 0);
      return 0;
    case WM_KEYUP:
      // Releasing any key the bar handles closes the scroll with SB_ENDSCROLL.
      if (keyCode(wParam) >= 0) sendScrollNotification(ref, SB_ENDSCROLL, 0);
      return 0;
    case WM_GETDLGCODE: return dialog_code::kWantArrows;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case SBM_SETPOS:
      // wParam is sign-extended from 16 bits, so 0xFFFF sets -1, and lParam asks for a redraw.
      return SetScrollPos(hwnd, SB_CTL, static_cast<int>(static_cast<std::int16_t>(wParam)), lParam != 0);
    case SBM_GETPOS: return GetScrollPos(hwnd, SB_CTL);
    case SBM_SETRANGE:
      // The low word of lParam is the minimum and the high word the maximum, each sign-extended.
      SetScrollRange(hwnd, SB_CTL, static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                     static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(lParam))), wParam != 0);
      return 0;
    case SBM_GETRANGE: {
      int lo = 0, hi = 0;
      GetScrollRange(hwnd, SB_CTL, &lo, &hi);
      // Both ends are packed back into 16-bit halves, low word the minimum.
      return MAKELRESULT(static_cast<WORD>(lo), static_cast<WORD>(hi));
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace

WNDPROC scrollBarWindowProc() { return scrollBarProc; }

}  // namespace win16
