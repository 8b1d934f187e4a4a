// The scroll bars the system keeps: the SCROLLBAR control's range and position, and the standard
// WS_VSCROLL / WS_HSCROLL bars of any window, which live in its non-client area.
#pragma once

#include "../window.h"
#include "scrollbar_layout.h"
#include "window_scroll_hooks.h"

namespace win16 {

// One bar: a control's (bar == SB_CTL) or a window's own (SB_VERT, SB_HORZ).
struct ScrollBarRef {
  HWND window;
  int bar = SB_CTL;
  friend bool operator==(const ScrollBarRef&, const ScrollBarRef&) = default;
};

// The range and position of a bar; null when the window has no such bar record.
ScrollRange* scrollRangeOf(const ScrollBarRef& ref);
bool isVerticalBar(const ScrollBarRef& ref);
// The bar's layout in screen coordinates.
ScrollLayout screenLayoutOf(const ScrollBarRef& ref);
// Sends WM_VSCROLL or WM_HSCROLL for the bar: to a control's parent, or to the window itself.
void sendScrollNotification(const ScrollBarRef& ref, WPARAM code, int pos);
// Draws the bar now, as the track (if any) shows it.
void redrawScrollBar(const ScrollBarRef& ref);

// ---- The SCROLLBAR control's record ----
struct ScrollBarControl {
  ScrollRange range{0, 0, 0};
};
// Paints the control over its whole client area.
void paintControlScrollBar(HWND control, HDC dc);

// ---- A window's standard bars, in window coordinates ----
struct WindowBarRects {
  RECT vertical;  // empty when the window has no vertical bar
  RECT horizontal;
  RECT corner;  // the square where both meet
};
WindowBarRects windowBarRects(const Window& w);
void forgetWindowScrollBars(HWND h);

}  // namespace win16
