// The menu bar of a top-level window: GetMenu, SetMenu, DrawMenuBar and its drawing in the
// window's non-client area.
#include "mdi.h"
#include "menu_hooks.h"
#include "menu_layout.h"
#include "menu_tracking.h"
#include "nonclient_paint.h"
#include "win16/gdi.h"
#include "window_dc.h"
#include "window_ops.h"

namespace win16 {

HMENU GetMenu(HWND hwnd) {
  const Window* w = windowOf(hwnd);
  return w && !w->isChild() ? w->menu : HMENU{};
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  Window* w = windowOf(hwnd);
  if (!w || w->isChild() || (menu && !menuOf(menu))) return FALSE;
  w->menu = menu;
  // The non-client area grows or shrinks by the bar, so the client area changes size.
  SetWindowPos(hwnd, HWND{}, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  DrawMenuBar(hwnd);
  return TRUE;
}

void DrawMenuBar(HWND hwnd) {
  Window* w = windowOf(hwnd);
  if (!w || !hasMenuBar(*w) || !isVisibleOnScreen(*w) || w->minimized()) return;
  const HDC dc = acquireWindowDC(*w, false, nullptr);
  paintMenuBar(*w, dc, menuBarRect(*w));
  releaseWindowDC(dc);
}

void paintMenuBar(Window& w, HDC dc, const RECT& bar) {
  if (!dc || bar.bottom <= bar.top) return;
  RECT strip = bar;
  strip.bottom -= 1;
  FillRect(dc, &strip, HBRUSH(static_cast<WORD>(COLOR_MENU + 1)));
  const RECT line{bar.left, bar.bottom - 1, bar.right, bar.bottom};
  FillRect(dc, &line, HBRUSH(static_cast<WORD>(COLOR_WINDOWFRAME + 1)));
  const Menu* m = menuOf(w.menu);
  if (!m) return;
  RECT leftBox, rightBox;
  const RECT items = menuItemStrip(w, strip, &leftBox, &rightBox);
  if (!IsRectEmpty(&leftBox)) drawMenuBarSystemBox(dc, leftBox);
  if (!IsRectEmpty(&rightBox)) drawMenuBarRestoreBox(dc, rightBox);
  const int selected = highlightedBarItem(w.handle);
  const std::vector<RECT> rects = layoutBarItems(*m, items);
  // Items past the right edge are cut off rather than wrapped onto a second line.
  SaveDC(dc);
  IntersectClipRect(dc, items.left, items.top, items.right, items.bottom);
  for (std::size_t i = 0; i < m->items.size() && i < rects.size(); ++i)
    drawBarItem(dc, m->items[i], rects[i], static_cast<int>(i) == selected);
  RestoreDC(dc, -1);
}

RECT menuItemStrip(const Window& w, const RECT& bar, RECT* leftBox, RECT* rightBox) {
  if (leftBox) *leftBox = RECT{};
  if (rightBox) *rightBox = RECT{};
  if (!maximizedChildOfFrame(w.handle)) return bar;
  const int box = GetSystemMetrics(SM_CXSIZE);
  if (leftBox) *leftBox = RECT{bar.left, bar.top, bar.left + box, bar.bottom};
  if (rightBox) *rightBox = RECT{bar.right - box, bar.top, bar.right, bar.bottom};
  return RECT{bar.left + box, bar.top, bar.right - box, bar.bottom};
}

}  // namespace win16
