/*
 * Works out, from a window's style, rectangles and the system metrics, where each part of its
 * frame lies in window coordinates. The edge kind goes by the frame: a thick frame is a sizing
 * edge, one wider than a border is a dialog edge, and any other nonzero one is a plain border. The
 * caption's boxes are cut from the right end of the title in turn.
 */
#include "frame_layout.h"

#include "window_ops.h"

namespace win16 {

int sizingCornerLength() { return GetSystemMetrics(SM_CYCAPTION); }

FrameLayout frameLayout(const Window& w) {
  FrameLayout f;
  const int width = w.windowRect.right - w.windowRect.left;
  const RECT in = nonClientInsets(w.style, w.exStyle, false);
  f.thickness = in.left;
  if (w.style & WS_THICKFRAME)
    f.edge = FrameLayout::Edge::Sizing;
  else if (f.thickness > GetSystemMetrics(SM_CXBORDER))
    f.edge = FrameLayout::Edge::Dialog;
  else if (f.thickness > 0)
    f.edge = FrameLayout::Edge::Border;
  const int t = f.thickness;
  // Shifting by the window's origin puts the client rectangle in the window's own coordinates,
  // where the window's top-left corner is 0,0.
  f.client = offsetRect(w.clientRect, -w.windowRect.left, -w.windowRect.top);

  f.captioned = (w.style & WS_CAPTION) == WS_CAPTION;
  if (f.captioned) {
    // The caption's height counts the frame's inner line above it and the line under it.
    const int barHeight = GetSystemMetrics(SM_CYCAPTION) - 2 * GetSystemMetrics(SM_CYBORDER);
    const int box = GetSystemMetrics(SM_CXSIZE);
    f.caption = RECT{t, t, width - t, t + barHeight};
    f.title = f.caption;
    if (w.style & WS_SYSMENU) {
      f.systemMenu = RECT{t, t, t + box, t + barHeight};
      f.title.left = f.systemMenu.right;
    }
    if (w.style & WS_MAXIMIZEBOX) {
      // The maximise box is cut first, so it sits rightmost and the minimise box lands just left
      // of it.
      f.maximizeBox = RECT{f.title.right - box, t, f.title.right, t + barHeight};
      f.title.right = f.maximizeBox.left;
    }
    if (w.style & WS_MINIMIZEBOX) {
      f.minimizeBox = RECT{f.title.right - box, t, f.title.right, t + barHeight};
      f.title.right = f.minimizeBox.left;
    }
  }
  // The menu bar starts at the top inset, below the caption when there is one.
  if (hasMenuBar(w)) f.menuBar = RECT{t, in.top, width - t, in.top + w.menuHeight};
  return f;
}

}  // namespace win16
