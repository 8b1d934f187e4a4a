// SetWindowPos and MoveWindow: position, size, z-order and visibility in one step.
#include "window_ops.h"

namespace win16 {

namespace {

// A minimised window's client area is its whole window rectangle. Otherwise WM_NCCALCSIZE shrinks
// the copy in place.
RECT clientFor(Window& w, RECT windowRect) {
  if (w.minimized()) return windowRect;
  sendTo(w.handle, WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&windowRect));
  return windowRect;
}

// Any other insert-after handle is used only when it names a sibling other than the window itself,
// and is ignored otherwise.
void applyZOrder(Window& w, HWND after) {
  if (after == HWND_TOP) {
    raiseToTop(w);
  } else if (after == HWND_BOTTOM) {
    linkIntoParent(w, w.parent, HWND_BOTTOM);
  } else if (const Window* s = windowOf(after); s && s->parent == w.parent && after != w.handle) {
    linkIntoParent(w, w.parent, after);
  }
}

// A maximised window sized to anything but its maximised size is no longer maximised: its
// caption offers Maximize again, and it can be moved and sized like any other.
void leaveMaximizedIfResized(Window& w, int cx, int cy, UINT& flags) {
  // The handle is kept because maximizedRect sends WM_GETMINMAXINFO, after which the window may be
  // gone.
  const HWND h = w.handle;
  const RECT max = maximizedRect(w);
  Window* again = windowOf(h);
  // Only the size is compared, so a maximised window moved at its maximised size stays maximised.
  if (!again || (cx == max.right - max.left && cy == max.bottom - max.top)) return;
  again->style &= ~WS_MAXIMIZE;
  // Forces the geometry to be recomputed, so the frame is redrawn without the maximised state.
  flags |= SWP_FRAMECHANGED;
}

}  // namespace

// Fills WINDOWPOS, using the current place or size where SWP_NOMOVE or SWP_NOSIZE ask, and lets
// WM_WINDOWPOSCHANGING change it. Then it applies the result, repaints the old and new screen
// areas, activates, and sends WM_WINDOWPOSCHANGED with flags that tell what really changed.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* w = windowOf(hwnd);
  if (!w || hwnd == windowSystem().desktopHandle()) return FALSE;

  WINDOWPOS wp;
  wp.hwnd = hwnd;
  wp.hwndInsertAfter = insertAfter;
  wp.x = (flags & SWP_NOMOVE) ? w->windowRect.left : x;
  wp.y = (flags & SWP_NOMOVE) ? w->windowRect.top : y;
  // Negative sizes become 0.
  wp.cx = (flags & SWP_NOSIZE) ? w->windowRect.right - w->windowRect.left : std::max(0, cx);
  wp.cy = (flags & SWP_NOSIZE) ? w->windowRect.bottom - w->windowRect.top : std::max(0, cy);
  wp.flags = flags;
  sendTo(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  if (!(w = windowOf(hwnd))) return FALSE;
  // The handler may change the flags as well as the place.
  flags = wp.flags;
  if (w->maximized() && !(flags & SWP_NOSIZE)) {
    leaveMaximizedIfResized(*w, wp.cx, wp.cy, flags);
    if (!(w = windowOf(hwnd))) return FALSE;
  }

  // The old state is taken before anything changes, because the repaint needs what the window
  // covered before.
  const bool wasShown = isVisibleOnScreen(*w);
  const RECT oldOnScreen = windowRectOnScreen(*w);
  const Region oldVisible = wasShown ? visibleRegion(*w, false, false) : Region{};
  const RECT oldRect = w->windowRect;
  const RECT oldClient = w->clientRect;

  const RECT newRect{wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
  // SWP_FRAMECHANGED counts as a change even at the same rectangle, so WM_NCCALCSIZE runs again.
  const bool geometryChanges = !(newRect == oldRect) || (flags & SWP_FRAMECHANGED);
  if (geometryChanges) {
    // The new rectangle is stored before WM_NCCALCSIZE, so the handler sees it.
    w->windowRect = newRect;
    const RECT client = clientFor(*w, newRect);
    if (!(w = windowOf(hwnd))) return FALSE;
    w->clientRect = client;
  }
  if (!(flags & SWP_NOZORDER)) applyZOrder(*w, wp.hwndInsertAfter);
  if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;

  const bool nowShown = isVisibleOnScreen(*w);
  if (!(flags & SWP_NOREDRAW) && (wasShown || nowShown)) {
    Region area;
    // The old area is repainted when the window moved, resized or hid, and the new one when it
    // moved, resized or appeared.
    if (wasShown && (geometryChanges || !nowShown)) area.unite(oldOnScreen);
    if (nowShown && (geometryChanges || !wasShown)) area.unite(windowRectOnScreen(*w));
    if (nowShown && wasShown && !geometryChanges && !(flags & SWP_NOZORDER)) {
      // Only a change of stacking: what comes out from under other windows is repainted.
      Region exposed = visibleRegion(*w, false, false);
      exposed.subtract(oldVisible);
      area.unite(exposed);
    }
    invalidateScreenArea(area);
    // A class that redraws on resizing repaints its whole client area.
    const UINT cs = w->windowClass ? w->windowClass->style : 0;
    const bool widthChanged = (oldClient.right - oldClient.left) != (w->clientRect.right - w->clientRect.left);
    const bool heightChanged = (oldClient.bottom - oldClient.top) != (w->clientRect.bottom - w->clientRect.top);
    // With CS_HREDRAW, a client narrowed from 200 to 180 is wholly invalidated, frame included.
    if (nowShown && (((cs & CS_HREDRAW) && widthChanged) || ((cs & CS_VREDRAW) && heightChanged)))
      invalidateWindow(*w, nullptr, true, true);
  }

  // Only a shown top-level window is activated.
  if (!(flags & SWP_NOACTIVATE) && isTopLevel(*w) && nowShown) activateWindow(hwnd, WA_ACTIVE);
  // Still succeeds when activation destroyed the window; there is just no one to tell.
  if (!(w = windowOf(hwnd))) return TRUE;

  // Moving from (10,10) to (20,10) at the same size reports SWP_NOSIZE.
  wp.flags = flags;
  if (!geometryChanges)
    wp.flags |= SWP_NOMOVE | SWP_NOSIZE;
  else {
    if (newRect.left == oldRect.left && newRect.top == oldRect.top) wp.flags |= SWP_NOMOVE;
    if (newRect.right - newRect.left == oldRect.right - oldRect.left &&
        newRect.bottom - newRect.top == oldRect.bottom - oldRect.top)
      wp.flags |= SWP_NOSIZE;
    // A changed frame moves and resizes the client area even when the window keeps its place.
    if (!(oldClient == w->clientRect)) {
      if (oldClient.left != w->clientRect.left || oldClient.top != w->clientRect.top) wp.flags &= ~SWP_NOMOVE;
      if (oldClient.right - oldClient.left != w->clientRect.right - w->clientRect.left ||
          oldClient.bottom - oldClient.top != w->clientRect.bottom - w->clientRect.top)
        wp.flags &= ~SWP_NOSIZE;
    }
  }
  sendTo(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  return TRUE;
}

// Never changes stacking or activation; repaint FALSE means SWP_NOREDRAW.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, HWND{}, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

// Clears sizeMoveDue and sends WM_SIZE with the type taken from the window's state, and WM_MOVE
// with the client rectangle's origin. Values are cast to WORD, so an origin of -4 is sent as
// 0xFFFC.
void sendSizeAndMove(Window& w, bool size, bool move) {
  const HWND h = w.handle;
  w.sizeMoveDue = false;
  WPARAM type = SIZE_RESTORED;
  if (w.minimized())
    type = SIZE_MINIMIZED;
  else if (w.maximized())
    type = SIZE_MAXIMIZED;
  const int cw = w.clientRect.right - w.clientRect.left;
  const int ch = w.clientRect.bottom - w.clientRect.top;
  const int cx = w.clientRect.left;
  const int cy = w.clientRect.top;
  if (size) sendTo(h, WM_SIZE, type, MAKELPARAM(static_cast<WORD>(cw), static_cast<WORD>(ch)));
  if (move) sendTo(h, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(cx), static_cast<WORD>(cy)));
}

}  // namespace win16
