// ShowWindow with minimised and maximised states, and the state queries.
#include <algorithm>

#include "window_ops.h"

namespace win16 {

namespace {

// Minimised windows line up along the bottom of their parent, one icon cell each.
RECT iconRect(Window& w) {
  // Counts the other minimised siblings to pick a slot. With spacing 75, icon 32, a parent 400
  // high and one other icon, the icon goes to (96,346). The position is kept once set.
  const int spacing = GetSystemMetrics(SM_CXICONSPACING);
  const int icon = GetSystemMetrics(SM_CXICON);
  const Window* p = windowOf(w.parent);
  const int parentHeight = p ? p->clientRect.bottom - p->clientRect.top : 0;
  if (!w.hasIconPosition) {
    int slot = 0;
    if (p)
      for (HWND h : p->children)
        if (const Window* s = windowOf(h); s && s != &w && s->minimized()) ++slot;
    w.iconPosition = POINT{slot * spacing + (spacing - icon) / 2, parentHeight - spacing + (spacing - icon) / 2};
    w.hasIconPosition = true;
  }
  return RECT{w.iconPosition.x, w.iconPosition.y, w.iconPosition.x + icon, w.iconPosition.y + icon};
}

// Saved only in the normal state, so minimising a maximised window keeps the size from before it
// was maximised.
void rememberNormalRect(Window& w) {
  if (!w.minimized() && !w.maximized()) w.normalRect = w.windowRect;
}

}  // namespace

// Fills the parent's client area, or the screen for a top-level window, with the frame width past
// every edge, then lets WM_GETMINMAXINFO change it. For a 640x480 parent and a frame of 4, this
// gives {-4,-4,644,484}.
RECT maximizedRect(Window& w) {
  const RECT in = nonClientInsets(w.style, w.exStyle, false);
  RECT parentClient{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (!isTopLevel(w))
    if (const Window* p = windowOf(w.parent))
      parentClient = RECT{0, 0, p->clientRect.right - p->clientRect.left, p->clientRect.bottom - p->clientRect.top};
  MINMAXINFO mmi;
  // Only the frame goes past the parent's edges: the caption and menu stay in view.
  const int frame = in.left;
  mmi.ptMaxSize = POINT{parentClient.right + 2 * frame, parentClient.bottom + 2 * frame};
  mmi.ptMaxPosition = POINT{-frame, -frame};
  mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi.ptMaxTrackSize = mmi.ptMaxSize;
  sendTo(w.handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  return RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
              mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
}

// Answers whether the window had a visible style before the call.
BOOL ShowWindow(HWND hwnd, int cmdShow) {
  Window* w = windowOf(hwnd);
  if (!w || hwnd == windowSystem().desktopHandle()) return FALSE;
  const BOOL wasVisible = w->visibleStyle() ? TRUE : FALSE;
  const bool topLevel = isTopLevel(*w);

  if (cmdShow == SW_HIDE) {
    if (!wasVisible) return FALSE;
    sendTo(hwnd, WM_SHOWWINDOW, FALSE, 0);
    // Hides without moving. If the window was active, activation passes on, and focus is moved off
    // it.
    SetWindowPos(hwnd, HWND{}, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (windowSystem().active == hwnd) activateNextTopLevel(hwnd);
    fixFocusOnDestroyOrHide(hwnd);
    return wasVisible;
  }

  UINT flags = SWP_NOZORDER | SWP_SHOWWINDOW;
  bool activate = topLevel;
  bool deactivateAfter = false;
  RECT target = w->windowRect;
  DWORD newState = w->style & (WS_MINIMIZE | WS_MAXIMIZE);
  switch (cmdShow) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      rememberNormalRect(*w);
      newState = WS_MINIMIZE;
      target = iconRect(*w);
      // Only SW_SHOWMINIMIZED activates. SW_MINIMIZE passes activation on after the move, if the
      // window held it.
      activate = topLevel && cmdShow == SW_SHOWMINIMIZED;
      deactivateAfter = cmdShow == SW_MINIMIZE && windowSystem().active == hwnd;
      break;
    case SW_SHOWMAXIMIZED:
      rememberNormalRect(*w);
      newState = WS_MAXIMIZE;
      target = maximizedRect(*w);
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
      // Restoring a window in its normal state keeps its present rectangle.
      if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) target = w->normalRect;
      newState = 0;
      break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA: activate = false; break;
    default:  // SW_SHOW and anything unknown
      break;
  }
  // Looked up again because maximizedRect sends a message.
  if (!(w = windowOf(hwnd))) return wasVisible;
  if (!activate) flags |= SWP_NOACTIVATE;
  if (!wasVisible) {
    sendTo(hwnd, WM_SHOWWINDOW, TRUE, 0);
    if (!(w = windowOf(hwnd))) return wasVisible;
  }
  const DWORD oldState = w->style & (WS_MINIMIZE | WS_MAXIMIZE);
  // The state bits are set before SetWindowPos, so its WM_NCCALCSIZE sees the new state. A
  // maximise target equal to maximizedRect keeps WS_MAXIMIZE, as long as WM_GETMINMAXINFO answers
  // the same size again.
  w->style = (w->style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | newState;
  if (oldState != newState) flags |= SWP_FRAMECHANGED;
  SetWindowPos(hwnd, HWND{}, target.left, target.top, target.right - target.left, target.bottom - target.top, flags);
  if (!(w = windowOf(hwnd))) return wasVisible;
  if (w->sizeMoveDue) sendSizeAndMove(*w);
  if (deactivateAfter) activateNextTopLevel(hwnd);
  return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
  const Window* w = windowOf(hwnd);
  return w && isVisibleOnScreen(*w) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
  const Window* w = windowOf(hwnd);
  return w && w->minimized() ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  const Window* w = windowOf(hwnd);
  return w && w->maximized() ? TRUE : FALSE;
}

// Answers whether the window was disabled before. Disabling drops the capture and any focus held
// by the window or its descendants before WM_ENABLE is sent.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = windowOf(hwnd);
  if (!w) return FALSE;
  const BOOL wasDisabled = w->enabled() ? FALSE : TRUE;
  if (enable && !w->enabled()) {
    w->style &= ~WS_DISABLED;
    sendTo(hwnd, WM_ENABLE, TRUE, 0);
  } else if (!enable && w->enabled()) {
    w->style |= WS_DISABLED;
    WindowSystem& ws = windowSystem();
    if (ws.capture == hwnd) ws.capture = HWND{};
    if (ws.focus == hwnd || IsChild(hwnd, ws.focus)) SetFocus(HWND{});
    sendTo(hwnd, WM_ENABLE, FALSE, 0);
  }
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  const Window* w = windowOf(hwnd);
  return w && w->enabled() ? TRUE : FALSE;
}

}  // namespace win16
