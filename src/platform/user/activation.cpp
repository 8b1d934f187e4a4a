// The active window, the keyboard focus and mouse capture.
#include "color_notifications.h"
#include "window_ops.h"

namespace win16 {

// Makes the top-level window of h active. The old window gets WM_NCACTIVATE FALSE and then
// WM_ACTIVATE WA_INACTIVE naming the new one. The new one is raised, asked to realise its palette,
// then gets WM_NCACTIVATE TRUE and WM_ACTIVATE with `how` naming the old one. A null h leaves
// nothing active and drops the focus.
void activateWindow(HWND h, WPARAM how) {
  WindowSystem& ws = windowSystem();
  if (h) h = topLevelOf(h);
  const HWND old = ws.active;
  if (old == h) return;
  if (const Window* o = windowOf(old)) {
    const WORD minimized = o->minimized() ? 1 : 0;
    sendTo(old, WM_NCACTIVATE, FALSE, 0);
    sendTo(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(h.value(), minimized));
  }
  ws.active = h;
  Window* w = windowOf(h);
  if (!w) {
    if (ws.focus) SetFocus(HWND{});
    return;
  }
  SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Raising, and each message after it, runs window code that may destroy h or activate another
  // window, so h is looked up again and the rest is dropped once it has lost out.
  if (!(w = windowOf(h)) || ws.active != h) return;
  sendQueryNewPalette(h);
  if (!(w = windowOf(h)) || ws.active != h) return;
  const WORD minimized = w->minimized() ? 1 : 0;
  sendTo(h, WM_NCACTIVATE, TRUE, 0);
  sendTo(h, WM_ACTIVATE, how, MAKELPARAM(old.value(), minimized));
  // Focus left in the window that lost activation does not stay there.
  if (ws.active == h && ws.focus && topLevelOf(ws.focus) != h) SetFocus(HWND{});
}

// Takes the first top-level window in the desktop's child order, other than `leaving`, that is
// alive, not being destroyed, visible and enabled. With none, activation is cleared only if
// `leaving` held it.
void activateNextTopLevel(HWND leaving) {
  WindowSystem& ws = windowSystem();
  HWND next;
  for (HWND t : ws.desktop().children) {
    const Window* w = windowOf(t);
    if (t != leaving && w && !w->destroying && w->visibleStyle() && w->enabled()) {
      next = t;
      break;
    }
  }
  if (next)
    activateWindow(next, WA_ACTIVE);
  else if (ws.active == leaving)
    activateWindow(HWND{}, WA_INACTIVE);
}

void fixFocusOnDestroyOrHide(HWND h) {
  WindowSystem& ws = windowSystem();
  // Acts only when the focus is h itself or a window inside h.
  if (!ws.focus || (ws.focus != h && !IsChild(h, ws.focus))) return;
  const Window* w = windowOf(h);
  // A child that loses the focus hands it to its parent; a top-level window to nobody.
  SetFocus(w && w->isChild() ? w->parent : HWND{});
}

HWND SetActiveWindow(HWND hwnd) {
  WindowSystem& ws = windowSystem();
  const HWND old = ws.active;
  const Window* w = windowOf(hwnd);
  // The desktop is never made active; the old active window is answered either way.
  if (!w || hwnd == ws.desktopHandle()) return old;
  activateWindow(hwnd, WA_ACTIVE);
  return old;
}

HWND GetActiveWindow() { return windowSystem().active; }

// Answers the previous focus, or null when the window is refused. Focusing a window under another
// top-level window first activates that window.
HWND SetFocus(HWND hwnd) {
  WindowSystem& ws = windowSystem();
  const HWND old = ws.focus;
  if (hwnd == old) return old;
  if (hwnd) {
    const Window* w = windowOf(hwnd);
    if (!w || w->destroying || !w->enabled()) return HWND{};
    const HWND top = topLevelOf(hwnd);
    if (top != ws.active) {
      activateWindow(top, WA_ACTIVE);
      if (!windowOf(hwnd) || ws.active != top) return HWND{};
    }
  }
  // Activation handlers may have set the focus themselves, so it is read again; if they already
  // gave it to hwnd nothing more is sent.
  const HWND previous = ws.focus;
  if (previous == hwnd) return old;
  ws.focus = hwnd;
  if (previous) sendTo(previous, WM_KILLFOCUS, hwnd.value(), 0);
  // A WM_KILLFOCUS handler that moved the focus elsewhere keeps WM_SETFOCUS from going out.
  if (hwnd && ws.focus == hwnd) sendTo(hwnd, WM_SETFOCUS, previous.value(), 0);
  return old;
}

HWND GetFocus() { return windowSystem().focus; }

HWND SetCapture(HWND hwnd) {
  WindowSystem& ws = windowSystem();
  const HWND old = ws.capture;
  // A null or dead handle leaves the capture as it was, and the old capture is still answered.
  if (windowOf(hwnd)) ws.capture = hwnd;
  return old;
}

void ReleaseCapture() { windowSystem().capture = HWND{}; }
HWND GetCapture() { return windowSystem().capture; }

}  // namespace win16
