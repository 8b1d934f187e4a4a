/*
 * Routes a window's own scroll-bar input to the shared scroll-bar track. A non-client press on a
 * bar starts a track, and later mouse input for the same window feeds it in screen coordinates.
 * Creation, destruction and cancel-mode clear the bar records or the track. Only the cases that
 * hand input to the track can answer true, and `result` is always 0.
 */
#include "window_scroll_hooks.h"

#include "scroll_bars.h"
#include "scrollbar_track.h"

namespace win16 {

bool defaultScrollBarMessage(Window& w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  result = 0;
  const HWND h = w.handle;
  switch (message) {
    // Answering false lets the rest of the default handling see the message too.
    case WM_NCCREATE: forgetWindowScrollBars(h); return false;
    case WM_NCDESTROY:
      cancelScrollTrack(h);
      forgetWindowScrollBars(h);
      return false;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: {
      const auto hit = static_cast<LRESULT>(wParam);
      if (hit != HTVSCROLL && hit != HTHSCROLL) return false;
      beginScrollTrack(ScrollBarRef{h, hit == HTVSCROLL ? SB_VERT : SB_HORZ},
                       POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return true;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: {
      const ScrollTrack* t = activeScrollTrack();
      // Only a track on this window's own vertical or horizontal bar is fed here; an SB_CTL track
      // is left alone.
      if (!t || t->ref.window != h || t->ref.bar == SB_CTL) return false;
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // The track works in screen coordinates; the non-client messages below already carry them.
      ClientToScreen(h, &p);
      return scrollTrackMouse(h, message, p);
    }
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONUP: {
      // Input that was routed before the press took the capture comes as non-client input.
      const ScrollTrack* t = activeScrollTrack();
      if (!t || t->ref.window != h) return false;
      const UINT asClient = message == WM_NCMOUSEMOVE ? WM_MOUSEMOVE : WM_LBUTTONUP;
      return scrollTrackMouse(h, asClient, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    }
    case WM_CANCELMODE: cancelScrollTrack(h); return false;
    default: return false;
  }
}

}  // namespace win16
