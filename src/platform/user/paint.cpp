// Update regions, visible regions and the painting calls.
#include "window_dc.h"
#include "window_ops.h"

namespace win16 {

// Builds the screen area where the window can show. It starts from its window or client rectangle,
// then walks up to the desktop, clipping by each ancestor's client rectangle and removing the
// siblings listed ahead of each level in its parent's children, which are taken as lying above it.
// Returns an empty region when the window is not visible on screen.
Region visibleRegion(const Window& w, bool clientOnly, bool clipChildren) {
  if (!isVisibleOnScreen(w)) return Region{};
  Region rgn(clientOnly ? clientRectOnScreen(w) : windowRectOnScreen(w));
  const HWND desk = windowSystem().desktopHandle();
  const Window* cur = &w;
  while (cur->handle != desk) {
    const Window* parent = windowOf(cur->parent);
    // A broken parent chain gives an empty region rather than a partly clipped one.
    if (!parent) return Region{};
    rgn.intersect(clientRectOnScreen(*parent));
    // Top-level windows always clip each other; children only when they ask to.
    if (isTopLevel(*cur) || (cur->style & WS_CLIPSIBLINGS)) {
      for (HWND s : parent->children) {
        // Only siblings listed before this window are subtracted; the ones after it are not.
        if (s == cur->handle) break;
        const Window* sib = windowOf(s);
        if (sib && sib->visibleStyle()) rgn.subtract(windowRectOnScreen(*sib));
      }
    }
    cur = parent;
  }
  // A minimised window is not clipped by its children.
  if (clipChildren && !w.minimized()) {
    // A child shows only inside this window's client area; the part of its rectangle that
    // reaches over the frame hides nothing, so the frame still paints there.
    const RECT client = clientRectOnScreen(w);
    for (HWND c : w.children) {
      const Window* child = windowOf(c);
      if (!child || !child->visibleStyle()) continue;
      const RECT childRect = windowRectOnScreen(*child);
      RECT shown;
      if (IntersectRect(&shown, &client, &childRect)) rgn.subtract(shown);
    }
  }
  return rgn;
}

// A pending frame counts as much as a pending client update, but neither counts while the window
// is hidden.
bool needsPaint(const Window& w) { return (!w.update.empty() || w.frameNeedsPaint) && isVisibleOnScreen(w); }

namespace {

// Splits a screen area into each window's share. The client part, moved into client coordinates,
// joins the update region and asks for erasing; any frame part only sets frameNeedsPaint. Descends
// into every child with the same screen area, even when this window's share is empty, but stops at
// a window without a visible style.
void invalidateTree(Window& w, const Region& area) {
  if (!w.visibleStyle()) return;
  // Uses the visible region so parts covered by siblings, or by children under WS_CLIPCHILDREN,
  // are not marked.
  Region mine = visibleRegion(w, false, (w.style & WS_CLIPCHILDREN) != 0);
  mine.intersect(area);
  if (!mine.empty()) {
    const RECT client = clientRectOnScreen(w);
    Region clientPart = mine;
    clientPart.intersect(client);
    if (!clientPart.empty()) {
      // With the client area at screen (100,50), screen point (110,60) becomes (10,10).
      clientPart.offset(-client.left, -client.top);
      w.update.unite(clientPart);
      w.eraseOnPaint = true;
    }
    Region framePart = mine;
    framePart.subtract(client);
    if (!framePart.empty()) w.frameNeedsPaint = true;
  }
  const std::vector<HWND> kids = w.children;
  for (HWND c : kids)
    if (Window* child = windowOf(c)) invalidateTree(*child, area);
}

}  // namespace

void invalidateScreenArea(const Region& area) {
  if (area.empty()) return;
  invalidateTree(windowSystem().desktop(), area);
}

// Takes the area in client coordinates and clips it to the client size: for a 200x100 client,
// {150,80,300,200} becomes {150,80,200,100}. A null area means the whole client area.
void invalidateWindow(Window& w, const Region* clientArea, bool erase, bool frameToo) {
  if (!isVisibleOnScreen(w)) return;
  const RECT client{0, 0, w.clientRect.right - w.clientRect.left, w.clientRect.bottom - w.clientRect.top};
  Region add = clientArea ? *clientArea : Region(client);
  add.intersect(client);
  if (!add.empty()) {
    w.update.unite(add);
    if (erase) w.eraseOnPaint = true;
  }
  if (frameToo) w.frameNeedsPaint = true;
  // A parent that does not clip its children paints under them, so they must paint again too.
  if (w.style & WS_CLIPCHILDREN || add.empty()) return;
  const std::vector<HWND> kids = w.children;
  for (HWND c : kids) {
    Window* child = windowOf(c);
    if (!child || !child->visibleStyle()) continue;
    Region part = add;
    // The area is shifted by the child's clientRect origin, so children are given it relative to
    // that origin, without their frames.
    part.offset(-child->clientRect.left, -child->clientRect.top);
    invalidateWindow(*child, &part, erase, false);
  }
}

void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  // A null handle means the desktop.
  Window* w = hwnd ? windowOf(hwnd) : &windowSystem().desktop();
  if (!w) return;
  if (rect) {
    const Region r(*rect);
    invalidateWindow(*w, &r, erase != 0, false);
  } else {
    invalidateWindow(*w, nullptr, erase != 0, false);
  }
}

// A null rectangle validates everything; the erase request goes once nothing is left to paint.
void ValidateRect(HWND hwnd, const RECT* rect) {
  Window* w = windowOf(hwnd);
  if (!w) return;
  if (rect) {
    w->update.subtract(*rect);
  } else {
    w->update.clear();
  }
  if (w->update.empty()) w->eraseOnPaint = false;
}

// Reports the bounds of the update region, or an empty rectangle when there is none. With erase,
// the background is erased now; the pending erase is dropped only if WM_ERASEBKGND answered
// nonzero.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
  Window* w = windowOf(hwnd);
  if (!w) return FALSE;
  const RECT bounds = w->update.bounds();
  if (rect) *rect = w->update.empty() ? RECT{} : bounds;
  if (erase && w->eraseOnPaint && !w->update.empty()) {
    const HDC dc = acquireWindowDC(*w, true, &w->update);
    // The handle is looked up again because the window may be gone after the message.
    if (sendTo(hwnd, WM_ERASEBKGND, dc.value(), 0) && (w = windowOf(hwnd))) w->eraseOnPaint = false;
    releaseWindowDC(dc);
  }
  return bounds.left < bounds.right && bounds.top < bounds.bottom ? TRUE : FALSE;
}

// Sends WM_PAINT when the client area needs it; when only the frame does, it clears the flag and
// sends WM_NCPAINT itself. Then it updates every child in turn, from a copy of the list, because
// the messages may change it.
void UpdateWindow(HWND hwnd) {
  Window* w = windowOf(hwnd);
  if (!w) return;
  if (needsPaint(*w)) {
    if (!w->update.empty()) {
      sendTo(hwnd, WM_PAINT, 0, 0);
    } else {
      w->frameNeedsPaint = false;
      sendTo(hwnd, WM_NCPAINT, 1, 0);
    }
  }
  if (!(w = windowOf(hwnd))) return;
  const std::vector<HWND> kids = w->children;
  for (HWND c : kids) UpdateWindow(c);
}

// Paints the frame first when it is pending. It then takes the update region and clears it before
// any drawing, so anything invalidated during WM_PAINT waits for a later paint. The caret stays
// hidden until EndPaint.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  Window* w = windowOf(hwnd);
  if (!w || !ps) return HDC{};
  if (w->frameNeedsPaint) {
    w->frameNeedsPaint = false;
    sendTo(hwnd, WM_NCPAINT, 1, 0);
    if (!(w = windowOf(hwnd))) return HDC{};
  }
  *ps = PAINTSTRUCT{};
  // Copied before clearing because the device context is clipped to it.
  const Region painted = w->update;
  ps->rcPaint = painted.bounds();
  const bool erase = w->eraseOnPaint;
  w->update.clear();
  w->eraseOnPaint = false;
  HideCaret(hwnd);
  ps->hdc = acquireWindowDC(*w, true, &painted);
  // fErase tells the window that it still has to draw its background itself.
  ps->fErase = erase && !sendTo(hwnd, WM_ERASEBKGND, ps->hdc.value(), 0) ? TRUE : FALSE;
  return ps->hdc;
}

// Releases the device context and shows the caret that BeginPaint hid.
void EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (ps) releaseWindowDC(ps->hdc);
  ShowCaret(hwnd);
}

}  // namespace win16
