// Parents, owners and the z-order of siblings (each parent's children list, topmost first).
#include <strings.h>

#include <algorithm>

#include "window_ops.h"

namespace win16 {

// True only for direct children of the desktop; the desktop itself, having no parent, is not
// top-level.
bool isTopLevel(const Window& w) { return w.parent == windowSystem().desktopHandle(); }

// Returns null when the parent chain breaks before reaching a top-level window, which also happens
// for the desktop itself.
HWND topLevelOf(HWND h) {
  Window* w = windowOf(h);
  while (w && !isTopLevel(*w)) {
    Window* p = windowOf(w->parent);
    if (!p) return HWND{};
    w = p;
  }
  return w ? w->handle : HWND{};
}

// Each window from w up to, but not including, the desktop needs WS_VISIBLE. A chain that never
// reaches the desktop counts as not on screen.
bool isVisibleOnScreen(const Window& w) {
  const Window* cur = &w;
  const HWND desk = windowSystem().desktopHandle();
  while (cur && cur->handle != desk) {
    if (!cur->visibleStyle()) return false;
    cur = windowOf(cur->parent);
  }
  return cur != nullptr;
}

// Only the parent's list changes; w.parent still names the old parent until linkIntoParent sets
// it.
void unlinkFromParent(Window& w) {
  if (Window* p = windowOf(w.parent)) {
    auto& kids = p->children;
    kids.erase(std::remove(kids.begin(), kids.end(), w.handle), kids.end());
  }
}

// Removing first lets this reorder a window within the same parent without duplicating it. An
// insertAfter that is not among the siblings puts the window at the bottom. An unknown parent
// changes nothing, not even w.parent.
void linkIntoParent(Window& w, HWND parent, HWND insertAfter) {
  Window* p = windowOf(parent);
  if (!p) return;
  auto& kids = p->children;
  kids.erase(std::remove(kids.begin(), kids.end(), w.handle), kids.end());
  w.parent = parent;
  if (insertAfter == HWND_TOP) {
    kids.insert(kids.begin(), w.handle);
  } else if (insertAfter == HWND_BOTTOM) {
    kids.push_back(w.handle);
  } else {
    auto it = std::find(kids.begin(), kids.end(), insertAfter);
    kids.insert(it == kids.end() ? kids.end() : it + 1, w.handle);
  }
}

// Owned windows are collected top-first and raised last-to-first, so the first collected ends on
// top and their order is kept. Because this recurses, windows owned by owned windows are lifted as
// well.
void raiseToTop(Window& w) {
  Window* p = windowOf(w.parent);
  if (!p) return;
  linkIntoParent(w, w.parent, HWND_TOP);
  if (!isTopLevel(w)) return;
  // Owned windows stay above their owner, in their present order.
  std::vector<HWND> owned;
  for (HWND h : p->children)
    if (Window* o = windowOf(h); o && o->owner == w.handle) owned.push_back(h);
  for (auto it = owned.rbegin(); it != owned.rend(); ++it)
    if (Window* o = windowOf(*it)) raiseToTop(*o);
}

HWND GetDesktopWindow() { return windowSystem().desktopHandle(); }

// A window in the middle of destruction already reports as gone, even though windowOf still finds
// it.
BOOL IsWindow(HWND hwnd) {
  const Window* w = windowOf(hwnd);
  return w && !w->destroying ? TRUE : FALSE;
}

HWND GetParent(HWND hwnd) {
  const Window* w = windowOf(hwnd);
  if (!w) return HWND{};
  // A top-level window's "parent" is its owner, as the original answers.
  return isTopLevel(*w) ? w->owner : w->parent;
}

// Climbs only through WS_CHILD windows, so a top-level window ends the walk and never counts as a
// descendant of anything.
BOOL IsChild(HWND parent, HWND hwnd) {
  const Window* w = windowOf(hwnd);
  while (w && w->isChild()) {
    if (w->parent == parent) return TRUE;
    w = windowOf(w->parent);
  }
  return FALSE;
}

// A null newParent means the desktop. windowRect keeps its numbers, so the window takes up the
// same offset in the new parent's client area. Both the old and new screen areas are repainted,
// and the old parent is returned.
HWND SetParent(HWND child, HWND newParent) {
  Window* w = windowOf(child);
  if (!w) return HWND{};
  const HWND old = w->parent;
  const HWND target = newParent ? newParent : GetDesktopWindow();
  if (!windowOf(target)) return HWND{};
  const Region before(windowRectOnScreen(*w));
  unlinkFromParent(*w);
  linkIntoParent(*w, target, HWND_TOP);
  Region area = before;
  area.unite(windowRectOnScreen(*w));
  if (isVisibleOnScreen(*w)) invalidateScreenArea(area);
  return old;
}

// Siblings come from the parent's list, topmost first, so GW_HWNDNEXT steps down the z-order and
// GW_HWNDPREV steps up.
HWND GetWindow(HWND hwnd, UINT cmd) {
  const Window* w = windowOf(hwnd);
  if (!w) return HWND{};
  if (cmd == GW_CHILD) return w->children.empty() ? HWND{} : w->children.front();
  if (cmd == GW_OWNER) return w->owner;
  const Window* p = windowOf(w->parent);
  if (!p) return HWND{};
  const auto& kids = p->children;
  auto it = std::find(kids.begin(), kids.end(), hwnd);
  switch (cmd) {
    case GW_HWNDFIRST: return kids.front();
    case GW_HWNDLAST: return kids.back();
    case GW_HWNDNEXT: return (it == kids.end() || it + 1 == kids.end()) ? HWND{} : *(it + 1);
    case GW_HWNDPREV: return (it == kids.end() || it == kids.begin()) ? HWND{} : *(it - 1);
    default: return HWND{};
  }
}

HWND GetTopWindow(HWND hwnd) { return GetWindow(hwnd ? hwnd : GetDesktopWindow(), GW_CHILD); }
HWND GetNextWindow(HWND hwnd, UINT cmd) { return GetWindow(hwnd, cmd); }

BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

namespace {
bool contains(const RECT& r, POINT pt) { return PtInRect(&r, pt) != 0; }
}  // namespace

// Picks the topmost visible top-level window holding the point, then descends. A minimised window,
// or a point in a non-client area, stops the descent. Disabled children are passed over, so the
// point belongs to their parent.
HWND WindowFromPoint(POINT pt) {
  const Window& desk = windowSystem().desktop();
  const Window* hit = nullptr;
  for (HWND h : desk.children) {
    const Window* w = windowOf(h);
    if (w && w->visibleStyle() && contains(windowRectOnScreen(*w), pt)) {
      hit = w;
      break;
    }
  }
  if (!hit) return desk.handle;
  // Descend through visible, enabled children whose rectangle holds the point.
  for (bool deeper = true; deeper;) {
    deeper = false;
    if (hit->minimized() || !contains(clientRectOnScreen(*hit), pt)) break;
    for (HWND h : hit->children) {
      const Window* c = windowOf(h);
      if (c && c->visibleStyle() && c->enabled() && contains(windowRectOnScreen(*c), pt)) {
        hit = c;
        deeper = true;
        break;
      }
    }
  }
  return hit->handle;
}

// Neither visibility nor enabled state is checked. The first child in z-order wins, the parent
// itself is returned when no child holds the point, and null is returned outside the client area.
HWND ChildWindowFromPoint(HWND parent, POINT pt) {
  const Window* p = windowOf(parent);
  if (!p) return HWND{};
  // pt is in the parent's client coordinates.
  if (!contains(RECT{0, 0, p->clientRect.right - p->clientRect.left, p->clientRect.bottom - p->clientRect.top}, pt))
    return HWND{};
  for (HWND h : p->children) {
    const Window* c = windowOf(h);
    if (c && contains(c->windowRect, pt)) return h;
  }
  return parent;
}

// Depth-first, each window before its children.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  const Window* p = windowOf(parent);
  if (!p || !proc) return FALSE;
  // Copy first: the callback may create or destroy windows.
  const std::vector<HWND> kids = p->children;
  for (HWND h : kids) {
    if (!windowOf(h)) continue;
    if (!proc(h, lParam)) return FALSE;
    // A FALSE from the recursion also means h was destroyed by the callback, so the enumeration
    // stops only if h still exists.
    if (!EnumChildWindows(h, proc, lParam) && windowOf(h)) return FALSE;
  }
  return TRUE;
}

// Lists top-level windows only, without descending, over a copy so the callback may change the
// list.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  const std::vector<HWND> tops = windowSystem().desktop().children;
  for (HWND h : tops)
    if (windowOf(h) && !proc(h, lParam)) return FALSE;
  return TRUE;
}

// Only top-level windows are searched, in z-order. The class name is matched without regard to
// case and the title exactly. A null argument matches anything.
HWND FindWindow(LPCSTR className, LPCSTR windowName) {
  for (HWND h : windowSystem().desktop().children) {
    const Window* w = windowOf(h);
    if (!w) continue;
    if (className && strcasecmp(w->windowClass->name.c_str(), className) != 0) continue;
    if (windowName && w->text != windowName) continue;
    return h;
  }
  return HWND{};
}

}  // namespace win16
