// The menu bar of a top-level window: GetMenu, SetMenu, DrawMenuBar and its drawing in the
// window's non-client area.
#include <algorithm>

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
  SetWindowPos(hwnd, HWND{}, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  DrawMenuBar(hwnd);
  return TRUE;
}

void DrawMenuBar(HWND hwnd) {
  Window* w = windowOf(hwnd);
  if (!w || !hasMenuBar(*w) || w->minimized()) return;
  // A menu that changed may need more or fewer rows: the frame is laid out again, and the
  // client area shrinks or grows to match.
  if (menuBarHeightFor(*w, w->windowRect.right - w->windowRect.left) != w->menuHeight) {
    SetWindowPos(hwnd, HWND{}, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!(w = windowOf(hwnd)) || !hasMenuBar(*w)) return;
  }
  if (!isVisibleOnScreen(*w)) return;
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
  // An item wider than the whole bar is cut at its edge.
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
  // The boxes stand at the ends of the first row; the items keep clear of them on every row.
  const int box = GetSystemMetrics(SM_CXSIZE);
  const int rowBottom = std::min<int>(bar.bottom, bar.top + barRowHeight());
  if (leftBox) *leftBox = RECT{bar.left, bar.top, bar.left + box, rowBottom};
  if (rightBox) *rightBox = RECT{bar.right - box, bar.top, bar.right, rowBottom};
  return RECT{bar.left + box, bar.top, bar.right - box, bar.bottom};
}

RECT menuBarRect(const Window& w) {
  const RECT in = nonClientInsets(w.style, w.exStyle, false);
  const int width = w.windowRect.right - w.windowRect.left;
  return RECT{in.left, in.top, width - in.right, in.top + w.menuHeight};
}

int menuBarHeightFor(const Window& w, int windowWidth) {
  const Menu* m = menuOf(w.menu);
  if (!hasMenuBar(w) || !m) return hasMenuBar(w) ? GetSystemMetrics(SM_CYMENU) : 0;
  const RECT in = nonClientInsets(w.style, w.exStyle, false);
  const RECT bar{in.left, 0, windowWidth - in.right, 0};
  const RECT items = menuItemStrip(w, bar);
  return barHeightFor(*m, items.right - items.left);
}

}  // namespace win16
