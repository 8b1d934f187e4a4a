/*
 * Keeps the range and position of every scroll bar, finds where each bar lies, paints it and
 * carries out the scroll bar calls. A SCROLLBAR control keeps its range in its ScrollBarControl
 * record. A window's own two bars keep theirs in a WindowScrollBars record, which is made on the
 * first lookup and dropped by forgetWindowScrollBars. Painting runs scrollLayout on the bar's
 * rectangle, then lookOf, which asks the active track where the thumb is and what is pressed, then
 * drawScrollBar. For a window's bars, SetScrollRange and ShowScrollBar add or remove WS_VSCROLL
 * and WS_HSCROLL, then have the frame recomputed.
 */
#include "scroll_bars.h"

#include <algorithm>

#include "../frame_dc.h"
#include "../window_ops.h"
#include "control_records.h"
#include "ctl_color.h"
#include "scrollbar_draw.h"
#include "scrollbar_track.h"
#include "win16/gdi.h"

namespace win16 {

namespace {

// The largest range a bar takes, as the original's 16-bit positions allow.
constexpr int kLargestRange = 32767;

struct WindowScrollBars {
  ScrollRange vertical;
  ScrollRange horizontal;
};

// Lookup never fails: a window that has no record yet gets one with ScrollRange's defaults (0 to
// 100, position 0).
WindowScrollBars& windowBars(HWND h) {
  if (WindowScrollBars* b = recordOf<WindowScrollBars>(h)) return *b;
  return makeRecord<WindowScrollBars>(h);
}

bool isEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

DWORD barStyle(int bar) { return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }

bool isControlBar(const ScrollBarRef& ref) { return ref.bar == SB_CTL; }

// The frame lines a window's bars overlap with their own outline, side by side.
RECT barOverlap(const RECT& insets) {
  // Each side with a nonzero frame inset gives 1, so a bar's outline can share that frame line
  // instead of doubling it.
  return RECT{insets.left > 0 ? 1 : 0, insets.top > 0 ? 1 : 0, insets.right > 0 ? 1 : 0, insets.bottom > 0 ? 1 : 0};
}

ScrollLook lookOf(const ScrollBarRef& ref, const ScrollLayout& l, const ScrollRange& range, HBRUSH track) {
  ScrollLook look;
  look.track = track;
  look.enabled = IsWindowEnabled(ref.window) != 0;
  // By default the thumb stands where the stored position puts it.
  look.thumbStart = thumbStartFor(l, range, range.pos);
  // While this bar is being dragged, the thumb is drawn where the track holds it. The track keeps
  // that place in screen coordinates, so it is shifted by the bar's start. Example: the bar began
  // at screen 200 and the thumb is at 230; with a layout starting at 0 the thumb is drawn at 30.
  if (const ScrollTrack* t = activeScrollTrack(); t && t->ref == ref) {
    if (t->part == ScrollPart::Thumb)
      look.thumbStart = t->thumbStart + (l.start() - t->layoutStart);
    else if (t->over)
      look.pressed = t->part;
  }
  return look;
}

void showWindowBar(HWND hwnd, int bar, bool show) {
  Window* w = windowOf(hwnd);
  if (!w) return;
  const DWORD bits = bar == SB_BOTH ? (WS_VSCROLL | WS_HSCROLL) : barStyle(bar);
  const DWORD style = show ? (w->style | bits) : (w->style & ~bits);
  // Nothing happens when the style bits already match.
  if (style == w->style) return;
  w->style = style;
  // Only the style bits change here; SWP_FRAMECHANGED makes the non-client area, and with it the
  // bars, be laid out again.
  SetWindowPos(hwnd, HWND{}, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

ScrollRange* scrollRangeOf(const ScrollBarRef& ref) {
  if (!windowOf(ref.window)) return nullptr;
  // A control's range exists only while its record does, from WM_NCCREATE to WM_NCDESTROY.
  if (isControlBar(ref)) {
    ScrollBarControl* c = recordOf<ScrollBarControl>(ref.window);
    return c ? &c->range : nullptr;
  }
  WindowScrollBars& b = windowBars(ref.window);
  if (ref.bar == SB_VERT) return &b.vertical;
  if (ref.bar == SB_HORZ) return &b.horizontal;
  // SB_BOTH or any other bar value has no single range.
  return nullptr;
}

bool isVerticalBar(const ScrollBarRef& ref) {
  // A control's direction comes from its SBS_VERT style; a window's bar's comes from which bar it
  // is.
  if (isControlBar(ref)) return (GetWindowLong(ref.window, GWL_STYLE) & SBS_VERT) != 0;
  return ref.bar == SB_VERT;
}

ScrollLayout screenLayoutOf(const ScrollBarRef& ref) {
  const ScrollRange* range = scrollRangeOf(ref);
  const Window* w = windowOf(ref.window);
  if (!range || !w) return ScrollLayout{};
  if (isControlBar(ref)) return scrollLayout(clientRectOnScreen(*w), isVerticalBar(ref), *range);
  const WindowBarRects rects = windowBarRects(*w);
  const RECT origin = windowRectOnScreen(*w);
  // windowBarRects answers in window coordinates; offsetting by the window's screen origin gives
  // screen coordinates.
  const RECT bar = offsetRect(ref.bar == SB_VERT ? rects.vertical : rects.horizontal, origin.left, origin.top);
  return scrollLayout(bar, ref.bar == SB_VERT, *range);
}

void sendScrollNotification(const ScrollBarRef& ref, WPARAM code, int pos) {
  const UINT message = isVerticalBar(ref) ? WM_VSCROLL : WM_HSCROLL;
  if (isControlBar(ref)) {
    // The position is cut to 16 bits (-1 goes as 0xFFFF). A control also sends its own handle in
    // the high word, so the parent can tell which control scrolled.
    SendMessage(GetParent(ref.window), message, code, MAKELPARAM(static_cast<WORD>(pos), ref.window.value()));
  } else {
    SendMessage(ref.window, message, code, MAKELPARAM(static_cast<WORD>(pos), 0));
  }
}

void redrawScrollBar(const ScrollBarRef& ref) {
  Window* w = windowOf(ref.window);
  // A bar that is not visible on screen is not drawn at all.
  if (!w || !isVisibleOnScreen(*w)) return;
  if (isControlBar(ref)) {
    // No erase is asked for, and UpdateWindow makes the paint happen now, not at the next pass of
    // the message loop.
    InvalidateRect(ref.window, nullptr, FALSE);
    UpdateWindow(ref.window);
    return;
  }
  // A window's bars lie in its non-client area, so they are drawn straight into the window DC, not
  // through WM_PAINT.
  ScopedWindowDC dc(acquireWindowDC(*w, false, nullptr));
  paintWindowScrollBars(*w, dc.get());
}

void paintControlScrollBar(HWND control, HDC dc) {
  const ScrollBarRef ref{control, SB_CTL};
  const ScrollRange* range = scrollRangeOf(ref);
  if (!range) return;
  RECT client;
  GetClientRect(control, &client);
  const HBRUSH track = controlColors(control, dc, CTLCOLOR_SCROLLBAR);
  // The range is looked up again after the colour call, so the layout uses the record as it stands
  // once that call has returned.
  if (!(range = scrollRangeOf(ref))) return;
  const ScrollLayout l = scrollLayout(client, isVerticalBar(ref), *range);
  drawScrollBar(dc, l, *range, lookOf(ref, l, *range, track));
}

// ---- The window's own bars ----

RECT clientWithoutScrollBars(RECT area, DWORD style, const RECT& insets) {
  // Each bar takes its system width, less one pixel where it shares the frame line. Example:
  // SM_CXVSCROLL 17 with a right inset gives 16. The std::max keeps the area from turning inside
  // out.
  const RECT o = barOverlap(insets);
  if (style & WS_VSCROLL) area.right = std::max(area.left, area.right - (GetSystemMetrics(SM_CXVSCROLL) - o.right));
  if (style & WS_HSCROLL) area.bottom = std::max(area.top, area.bottom - (GetSystemMetrics(SM_CYHSCROLL) - o.bottom));
  return area;
}

WindowBarRects windowBarRects(const Window& w) {
  WindowBarRects r;
  // Minimized windows and windows without either style get the rectangles unchanged.
  if (w.minimized() || !(w.style & (WS_VSCROLL | WS_HSCROLL))) return r;
  const RECT o = barOverlap(nonClientInsets(w.style, w.exStyle, hasMenuBar(w)));
  // The client rectangle, taken into window coordinates.
  const RECT c = offsetRect(w.clientRect, -w.windowRect.left, -w.windowRect.top);
  const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
  const bool both = (w.style & WS_VSCROLL) && (w.style & WS_HSCROLL);
  if (w.style & WS_VSCROLL)
    r.vertical = RECT{c.right, c.top - o.top, c.right + cx, both ? c.bottom + 1 : c.bottom + o.bottom};
  if (w.style & WS_HSCROLL)
    r.horizontal = RECT{c.left - o.left, c.bottom, both ? c.right + 1 : c.right + o.right, c.bottom + cy};
  // The corner square lies inside both bars' outlines and inside the frame line it shares.
  if (both) r.corner = RECT{c.right + 1, c.bottom + 1, c.right + cx - o.right, c.bottom + cy - o.bottom};
  return r;
}

void paintWindowScrollBars(Window& w, HDC windowDC) {
  const WindowBarRects rects = windowBarRects(w);
  // A system-colour brush is given as the colour index plus one.
  const HBRUSH track(static_cast<WORD>(COLOR_SCROLLBAR + 1));
  const HWND h = w.handle;
  for (int bar : {SB_VERT, SB_HORZ}) {
    const RECT r = bar == SB_VERT ? rects.vertical : rects.horizontal;
    if (isEmpty(r)) continue;
    const ScrollBarRef ref{h, bar};
    // For SB_VERT and SB_HORZ on an existing window, the lookup always yields a record, since
    // windowBars makes one when needed.
    const ScrollRange range = *scrollRangeOf(ref);
    const ScrollLayout l = scrollLayout(r, bar == SB_VERT, range);
    drawScrollBar(windowDC, l, range, lookOf(ref, l, range, track));
  }
  if (!isEmpty(rects.corner)) FillRect(windowDC, &rects.corner, HBRUSH(static_cast<WORD>(COLOR_BTNFACE + 1)));
}

LRESULT windowScrollBarHit(const Window& w, POINT screen) {
  const WindowBarRects rects = windowBarRects(w);
  const RECT origin = windowRectOnScreen(w);
  const POINT p{screen.x - origin.left, screen.y - origin.top};
  // The vertical bar is tested first. The corner square is in neither rectangle, so it answers
  // HTNOWHERE.
  if (PtInRect(&rects.vertical, p)) return HTVSCROLL;
  if (PtInRect(&rects.horizontal, p)) return HTHSCROLL;
  return HTNOWHERE;
}

void forgetWindowScrollBars(HWND h) { forgetRecord<WindowScrollBars>(h); }

// ---- The calls ----

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  ScrollRange* range = scrollRangeOf(ScrollBarRef{hwnd, bar});
  if (!range) return 0;
  const int old = range->pos;
  // The upper bound is at least minPos, so std::clamp always gets a valid pair even when maxPos is
  // below minPos. Example: range 0..10 and pos 15 give 10.
  range->pos = std::clamp(pos, range->minPos, std::max(range->minPos, range->maxPos));
  // The old position is returned, and a redraw happens only when the position really changed.
  if (redraw && range->pos != old) redrawScrollBar(ScrollBarRef{hwnd, bar});
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  const ScrollRange* range = scrollRangeOf(ScrollBarRef{hwnd, bar});
  return range ? range->pos : 0;
}

void SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  // A reversed range, or one wider than 32767, is ignored and leaves everything as it was.
  if (minPos > maxPos || maxPos - minPos > kLargestRange) return;
  ScrollRange* range = scrollRangeOf(ScrollBarRef{hwnd, bar});
  if (!range) return;
  range->minPos = minPos;
  range->maxPos = maxPos;
  // The position is pulled into the new range. Example: pos 80 with a new range 0..50 becomes 50.
  range->pos = std::clamp(range->pos, minPos, maxPos);
  if (bar == SB_CTL) {
    if (redraw) redrawScrollBar(ScrollBarRef{hwnd, bar});
    return;
  }
  const bool shown = (GetWindowLong(hwnd, GWL_STYLE) & barStyle(bar)) != 0;
  // On a window, an equal minimum and maximum hides the bar and a real range shows it. The style
  // change already redraws the frame, so only a bar that stays as it is gets the asked-for redraw.
  if (shown != (minPos != maxPos))
    showWindowBar(hwnd, bar, minPos != maxPos);
  else if (redraw)
    redrawScrollBar(ScrollBarRef{hwnd, bar});
}

void GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
  const ScrollRange* range = scrollRangeOf(ScrollBarRef{hwnd, bar});
  // A null output pointer is skipped; without a record both values are 0.
  if (minPos) *minPos = range ? range->minPos : 0;
  if (maxPos) *maxPos = range ? range->maxPos : 0;
}

void ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  if (bar == SB_CTL) {
    // The control is itself the bar, so showing it means showing its window.
    ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
    return;
  }
  if (bar == SB_VERT || bar == SB_HORZ || bar == SB_BOTH) showWindowBar(hwnd, bar, show != 0);
}

}  // namespace win16
