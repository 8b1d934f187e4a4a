// CreateWindow and DestroyWindow, with the original's order of messages.
#include <algorithm>

#include "display/display.h"
#include "menu_hooks.h"
#include "window_ops.h"

namespace win16 {

namespace {

// Overlapped windows and any window with a sizing frame get WM_GETMINMAXINFO; a fixed-frame popup
// or child does not.
bool wantsMinMaxInfo(DWORD style) { return (style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD)); }

// Where an overlapped window asked for CW_USEDEFAULT goes: each one a caption lower.
void applyDefaultPlacement(WindowSystem& ws, int& x, int& y, int& cx, int& cy) {
  const int sw = GetSystemMetrics(SM_CXSCREEN);
  const int sh = GetSystemMetrics(SM_CYSCREEN);
  if (x == CW_USEDEFAULT) {
    const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    POINT& p = ws.nextDefaultPosition;
    // The cascade wraps back to the corner once the next origin passes half the screen: on 640x480
    // it resets when x exceeds 320 or y exceeds 240.
    if (p.x + sw / 2 > sw || p.y + sh / 2 > sh) p = POINT{0, 0};
    x = p.x;
    y = p.y;
    p.x += step;
    p.y += step;
  }
  if (cx == CW_USEDEFAULT) {
    // The default size shrinks as the origin moves: at x = y = 40 on 640x480, cx = 480 - 20 = 460
    // and cy = 360 - 20 = 340.
    cx = std::max(0, sw * 3 / 4 - x / 2);
    cy = std::max(0, sh * 3 / 4 - y / 2);
  }
}

MINMAXINFO defaultMinMaxInfo(const Window& w) {
  const RECT in = nonClientInsets(w.style, w.exStyle, false);
  RECT parentClient{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (!isTopLevel(w))
    if (const Window* p = windowOf(w.parent))
      parentClient = RECT{0, 0, p->clientRect.right - p->clientRect.left, p->clientRect.bottom - p->clientRect.top};
  MINMAXINFO mmi;
  const int frame = in.left;
  // The maximized size overhangs the parent's client area by one frame width on each side, and the
  // position starts one frame up and left, so the frame lies outside that area.
  mmi.ptMaxSize = POINT{parentClient.right + 2 * frame, parentClient.bottom + 2 * frame};
  mmi.ptMaxPosition = POINT{-frame, -frame};
  mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi.ptMaxTrackSize =
      POINT{GetSystemMetrics(SM_CXSCREEN) + in.left + in.right, GetSystemMetrics(SM_CYSCREEN) + in.top + in.bottom};
  return mmi;
}

void notifyParents(const Window& w, UINT event) {
  const LPARAM lParam = MAKELPARAM(w.handle.value(), w.id);
  // The notice climbs through every ancestor for as long as the window it passes is a child
  // that has not asked to be left out.
  HWND cur = w.handle;
  // Each pass moves `cur` to the parent it notifies, so the next test is on that parent. The climb
  // stops at a top-level window, a vanished window, or one with WS_EX_NOPARENTNOTIFY.
  for (const Window* c = windowOf(cur); c && c->isChild() && !(c->exStyle & WS_EX_NOPARENTNOTIFY); c = windowOf(cur)) {
    cur = c->parent;
    sendTo(cur, WM_PARENTNOTIFY, event, lParam);
  }
}

void sendDestroy(HWND h) {
  Window* w = windowOf(h);
  if (!w) return;
  WindowSystem& ws = windowSystem();
  // While this is set, DestroyWindow on this handle answers FALSE, so a WM_DESTROY handler cannot
  // start the destruction again.
  w->destroying = true;
  if (ws.capture == h) ws.capture = HWND{};
  if (ws.caret.window == h) ws.caret = CaretState{};
  sendTo(h, WM_DESTROY, 0, 0);
  // The handler may have freed the window, so it is looked up again before its children are read.
  if (!(w = windowOf(h))) return;
  // The children are copied so the loop does not walk a list that the sent messages could alter.
  // The parent gets WM_DESTROY before its children.
  const std::vector<HWND> kids = w->children;
  for (HWND k : kids) sendDestroy(k);
}

void freeWindow(HWND h) {
  Window* w = windowOf(h);
  if (!w) return;
  const std::vector<HWND> kids = w->children;
  // Children are freed first, so WM_NCDESTROY runs bottom up, the reverse of WM_DESTROY's order.
  for (HWND k : kids) freeWindow(k);
  sendTo(h, WM_NCDESTROY, 0, 0);
  if (!(w = windowOf(h))) return;
  WindowSystem& ws = windowSystem();
  // Every piece of system state that names this handle is cleared before the slot is released.
  ws.timers.forgetWindow(h);
  ws.queue.forgetWindow(h);
  if (ws.focus == h) ws.focus = HWND{};
  if (ws.active == h) ws.active = HWND{};
  if (ws.capture == h) ws.capture = HWND{};
  if (ws.mainWindow == h) ws.mainWindow = HWND{};
  if (ws.lastClick.window == h) ws.lastClick.valid = false;
  if (hasMenuBar(*w)) destroyWindowMenu(w->menu);
  unlinkFromParent(*w);
  if (w->windowClass) --w->windowClass->windowCount;
  ws.release(h);
}

}  // namespace

LRESULT sendTo(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = windowOf(h);
  // A handle with no window or no procedure answers 0.
  if (!w || !w->proc) return 0;
  WindowSystem& ws = windowSystem();
  // sendDepth counts the sends in progress while the procedure runs.
  ++ws.sendDepth;
  const LRESULT r = w->proc(h, message, wParam, lParam);
  --ws.sendDepth;
  return r;
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height, HWND parent,
                  HMENU menuOrId, HINSTANCE instance, LPVOID param) {
  return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menuOrId, instance, param);
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
  WindowSystem& ws = windowSystem();
  WindowClass* cls = ws.findClass(className, instance);
  if (!cls) return HWND{};
  const bool child = (style & WS_CHILD) != 0;
  // A child needs a live parent; any other parent given must also be live.
  if (child && !windowOf(parent)) return HWND{};
  if (parent && !windowOf(parent)) return HWND{};

  // An overlapped window always has a caption and clips its siblings.
  if (!(style & (WS_POPUP | WS_CHILD))) style |= WS_CAPTION | WS_CLIPSIBLINGS;
  if (child) {
    // CW_USEDEFAULT has no placement for a child: it lands at 0,0 with zero size.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;
  } else {
    applyDefaultPlacement(ws, x, y, width, height);
  }
  // `requested` keeps WS_VISIBLE, WS_MINIMIZE and WS_MAXIMIZE. The window's own style drops them
  // until ShowWindow applies them at the end.
  const DWORD requested = style;

  auto made = std::make_unique<Window>();
  Window* w = made.get();
  w->windowClass = cls;
  w->proc = cls->proc;
  w->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
  w->exStyle = exStyle;
  w->instance = instance;
  w->extra.assign(static_cast<std::size_t>(cls->windowExtraBytes), 0);
  // Negative sizes become zero.
  w->windowRect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
  w->clientRect = w->windowRect;
  w->normalRect = w->windowRect;
  const HWND h = ws.insert(std::move(made));
  if (!h) return HWND{};
  w->handle = h;
  ++cls->windowCount;
  if (child) {
    w->id = menuOrId.value();
    linkIntoParent(*w, parent, HWND_TOP);
  } else {
    // The owner is always the top-level window above the given parent.
    w->owner = parent ? topLevelOf(parent) : HWND{};
    linkIntoParent(*w, ws.desktopHandle(), HWND_TOP);
    raiseToTop(*w);
    if (menuOrId) {
      w->menu = menuOrId;
    } else if (cls->hasMenuName) {
      w->menu = loadClassMenu(cls->instance, cls->menuName.c_str());
    }
    // The first top-level window made becomes the main window.
    if (!ws.mainWindow) ws.mainWindow = h;
  }

  CREATESTRUCT cs;
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  // For a child, the id travels in hMenu.
  cs.hMenu = child ? HMENU(w->id) : w->menu;
  cs.hwndParent = parent;
  cs.x = x;
  cs.y = y;
  cs.cx = width;
  cs.cy = height;
  cs.style = static_cast<LONG>(requested);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;

  if (wantsMinMaxInfo(style)) {
    MINMAXINFO mmi = defaultMinMaxInfo(*w);
    sendTo(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    // Any send may destroy the window, so each one is followed by a fresh lookup.
    if (!(w = windowOf(h))) return HWND{};
    // The lower bound is the smaller of the minimum track size and the request, so only the
    // maximum bites. With a minimum of 100, a request of 50 stays 50; with a maximum of 1000, 2000
    // becomes 1000.
    cs.cx = std::clamp(cs.cx, std::min(mmi.ptMinTrackSize.x, cs.cx), mmi.ptMaxTrackSize.x);
    cs.cy = std::clamp(cs.cy, std::min(mmi.ptMinTrackSize.y, cs.cy), mmi.ptMaxTrackSize.y);
    w->windowRect = RECT{x, y, x + cs.cx, y + cs.cy};
    w->normalRect = w->windowRect;
  }

  // A zero answer to WM_NCCREATE frees the window without WM_DESTROY. A -1 answer to WM_CREATE
  // goes through the full DestroyWindow.
  if (!sendTo(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    freeWindow(h);
    return HWND{};
  }
  if (!(w = windowOf(h))) return HWND{};
  RECT calc = w->windowRect;
  // WM_NCCALCSIZE turns the window rectangle into the client rectangle.
  sendTo(h, WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&calc));
  if (!(w = windowOf(h))) return HWND{};
  w->clientRect = calc;

  if (sendTo(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    return HWND{};
  }
  if (!(w = windowOf(h))) return HWND{};
  notifyParents(*w, WM_CREATE);

  if (requested & WS_VISIBLE) {
    int show = SW_SHOW;
    if (requested & WS_MINIMIZE)
      show = SW_SHOWMINIMIZED;
    else if (requested & WS_MAXIMIZE)
      show = SW_SHOWMAXIMIZED;
    ShowWindow(h, show);
  } else if (requested & (WS_MINIMIZE | WS_MAXIMIZE)) {
    // A hidden window asked to be minimized or maximized takes that state and is then hidden, so a
    // later show finds it.
    ShowWindow(h, (requested & WS_MINIMIZE) ? SW_MINIMIZE : SW_MAXIMIZE);
    ShowWindow(h, SW_HIDE);
  }
  return windowOf(h) ? h : HWND{};
}

BOOL DestroyWindow(HWND hwnd) {
  Window* w = windowOf(hwnd);
  WindowSystem& ws = windowSystem();
  // The desktop cannot be destroyed, nor can a window already being destroyed.
  if (!w || w->destroying || hwnd == ws.desktopHandle()) return FALSE;

  // Owned windows go first, each destroyed whole.
  if (isTopLevel(*w)) {
    std::vector<HWND> owned;
    // Owned windows are top-level, so they are found among the desktop's children.
    for (HWND t : ws.desktop().children)
      if (const Window* o = windowOf(t); o && o->owner == hwnd) owned.push_back(t);
    for (HWND o : owned) DestroyWindow(o);
    // Destroying an owned window may take this one with it; that still counts as success.
    if (!(w = windowOf(hwnd))) return TRUE;
  }

  // The window is hidden first, so it leaves the screen before any destroy message.
  if (w->visibleStyle())
    SetWindowPos(hwnd, HWND{}, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (!(w = windowOf(hwnd))) return TRUE;
  // Activation moves to another top-level window before focus is settled.
  if (ws.active == hwnd) activateNextTopLevel(hwnd);
  fixFocusOnDestroyOrHide(hwnd);
  if (!(w = windowOf(hwnd))) return TRUE;
  notifyParents(*w, WM_DESTROY);

  // Every WM_DESTROY in the tree is sent before any WM_NCDESTROY.
  sendDestroy(hwnd);
  freeWindow(hwnd);
  return TRUE;
}

}  // namespace win16
