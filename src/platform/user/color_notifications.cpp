/*
 * Carries GDI's colour reports to windows. installColorNotifications registers two hooks: one
 * sends WM_SYSCOLORCHANGE to each live top-level window and then invalidates the whole screen, the
 * other sends WM_PALETTECHANGED naming the window whose DC realised a palette. windowOfDC finds
 * that window from the DC's drawing origin.
 */
#include "color_notifications.h"

#include "gdi/dc.h"
#include "gdi/display_dc.h"
#include "gdi/gdi_state.h"
#include "window_ops.h"

namespace win16 {

namespace {

template <class F>
void forEachTopLevel(F&& f) {
  // A copy: a window may go away while it handles the message.
  const std::vector<HWND> tops = windowSystem().desktop().children;
  for (HWND t : tops)
    if (windowOf(t)) f(t);
}

void sysColorsChanged() {
  forEachTopLevel([](HWND t) { sendTo(t, WM_SYSCOLORCHANGE, 0, 0); });
  const RECT screen = windowSystem().desktop().windowRect;
  invalidateScreenArea(Region(screen));
}

void systemPaletteChanged(HDC dc) {
  const HWND realizer = windowOfDC(dc);
  forEachTopLevel([realizer](HWND t) { sendTo(t, WM_PALETTECHANGED, realizer.value(), 0); });
}

}  // namespace

void installColorNotifications() {
  setSysColorsChangedHook(sysColorsChanged);
  setSystemPaletteChangedHook(systemPaletteChanged);
}

void sendQueryNewPalette(HWND activated) {
  if (windowOf(activated)) sendTo(activated, WM_QUERYNEWPALETTE, 0, 0);
}

// A window DC is matched by origin among visible windows other than the desktop. A match on a
// client origin wins over one on a window rectangle's corner, and within each kind the first
// window enumerated wins.
HWND windowOfDC(HDC hdc) {
  const DeviceContext* dc = gdi().dc(hdc);
  if (!dc || dc->kind() != DcKind::Window) return HWND{};
  WindowSystem& ws = windowSystem();
  HWND byClient, byWindow;
  ws.forEachWindow([&](HWND, const Window& w) {
    if (w.handle == ws.desktopHandle() || !isVisibleOnScreen(w)) return;
    const RECT r = windowRectOnScreen(w);
    if (!byClient && clientOriginOnScreen(w) == dc->origin) byClient = w.handle;
    if (!byWindow && POINT{r.left, r.top} == dc->origin) byWindow = w.handle;
  });
  return byClient ? byClient : byWindow;
}

}  // namespace win16
