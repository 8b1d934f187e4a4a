// The DCs USER hands out for windows, made by GDI on the screen at the window's place.
#include "window_dc.h"

#include "gdi/display_dc.h"
#include "window_ops.h"

namespace win16 {

namespace {

// The visible region is in screen coordinates. The limit, given relative to the client or window
// corner, is shifted by that same corner before the intersection, so both sides are compared on
// the screen.
Region dcVisibleRegion(const Window& w, bool client, const Region* limit) {
  Region visible = visibleRegion(w, client, (w.style & WS_CLIPCHILDREN) != 0);
  if (limit) {
    const RECT base = client ? clientRectOnScreen(w) : windowRectOnScreen(w);
    Region bound = *limit;
    bound.offset(base.left, base.top);
    visible.intersect(bound);
  }
  return visible;
}

}  // namespace

// The DC's origin is the area's top-left on the screen, so drawing at (0, 0) lands on the client
// or window corner.
HDC acquireWindowDC(Window& w, bool client, const Region* limit) {
  const RECT base = client ? clientRectOnScreen(w) : windowRectOnScreen(w);
  return createDisplayDC(POINT{base.left, base.top}, dcVisibleRegion(w, client, limit));
}

void releaseWindowDC(HDC dc) {
  if (dc) releaseDisplayDC(dc);
}

// A null handle hands out the desktop's client DC.
HDC GetDC(HWND hwnd) {
  if (!hwnd) return acquireWindowDC(windowSystem().desktop(), true, nullptr);
  Window* w = windowOf(hwnd);
  return w ? acquireWindowDC(*w, true, nullptr) : HDC{};
}

HDC GetWindowDC(HWND hwnd) {
  if (!hwnd) return acquireWindowDC(windowSystem().desktop(), false, nullptr);
  Window* w = windowOf(hwnd);
  return w ? acquireWindowDC(*w, false, nullptr) : HDC{};
}

// The window argument is ignored; the result is 1 only when the display DC was actually released.
int ReleaseDC(HWND, HDC hdc) { return hdc && releaseDisplayDC(hdc) ? 1 : 0; }

}  // namespace win16
