// Lines and rectangles: MoveTo, LineTo, Polyline, Rectangle, FillRect, FrameRect, InvertRect
// and DrawFocusRect.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "draw.h"
#include "gdi_state.h"
#include "pen.h"
#include "win16/gdi.h"

namespace win16 {

namespace {

// On/off run lengths of the styled pens, in pixels.
const std::vector<int>& dashes(UINT style) {
  static const std::vector<int> kSolid{};
  static const std::vector<int> kDash{18, 6};
  static const std::vector<int> kDot{3, 3};
  static const std::vector<int> kDashDot{9, 6, 3, 6};
  static const std::vector<int> kDashDotDot{9, 3, 3, 3, 3, 3};
  switch (style) {
    case PS_DASH: return kDash;
    case PS_DOT: return kDot;
    case PS_DASHDOT: return kDashDot;
    case PS_DASHDOTDOT: return kDashDotDot;
    default: return kSolid;
  }
}

// Draws the line from `from` to `to` (the last point excluded) with the DC's pen and ROP2.
void drawLine(const DeviceContext& dc, POINT from, POINT to) {
  const Pen* pen = dc.pen();
  if (!pen || pen->isNull()) return;
  const Surface s = dc.surface();
  if (!s.valid()) return;
  const BYTE index = rop2ToTernary(dc.state.rop2);
  const std::uint32_t ink = dc.pixelFor(pen->color);
  const POINT a = dc.toSurface(from.x, from.y);
  const POINT b = dc.toSurface(to.x, to.y);
  const int w = pen->width;
  // Only one-pixel pens are styled; a wider pen of any style gets the empty (solid) run list.
  const std::vector<int>& runs = w == 1 ? dashes(pen->style) : dashes(PS_SOLID);

  // A solid horizontal or vertical line skips per-pixel plotting and goes through the clipped
  // rectangle fill instead.
  if (runs.empty() && (a.x == b.x || a.y == b.y)) {
    // Straight lines are one rectangle.
    const int lo = w / 2;
    RECT r;
    if (a.y == b.y) {
      const bool forward = b.x >= a.x;
      // The end point is excluded in both directions. From x=2 to x=6 this covers 2..5; from 6 to
      // 2 it covers 3..6. With a width of 3, lo is 1, so the band spans rows a.y-1..a.y+1.
      r = RECT{forward ? a.x : b.x + 1, a.y - lo, forward ? b.x : a.x + 1, a.y - lo + w};
    } else {
      const bool forward = b.y >= a.y;
      r = RECT{a.x - lo, forward ? a.y : b.y + 1, a.x - lo + w, forward ? b.y : a.y + 1};
    }
    fillSurfaceRect(dc, r, ink, index);
    return;
  }

  const Region clip = dc.clipRegion();
  const std::uint32_t mask = pixelMask(s.format);
  const bool opaqueGaps = dc.state.bkMode == OPAQUE;
  const std::uint32_t gap = dc.pixelFor(dc.state.bkColor);
  RECT touched{a.x, a.y, a.x, a.y};
  // Writes a w by w square offset w/2 up and left of (x, y). Each pixel inside the clip is
  // combined with its current value through the ROP, masked to the format's bits. The touched box
  // grows for the single dirty mark at the end.
  auto plot = [&](int x, int y, std::uint32_t value) {
    const int lo = w / 2;
    for (int py = y - lo; py < y - lo + w; ++py)
      for (int px = x - lo; px < x - lo + w; ++px) {
        if (!clip.contains(POINT{px, py})) continue;
        s.set(px, py, ternaryRop(index, value, 0, s.get(px, py)) & mask);
        touched = RECT{std::min(touched.left, px), std::min(touched.top, py), std::max(touched.right, px + 1),
                       std::max(touched.bottom, py + 1)};
      }
  };
  // Bresenham from a towards b, stopping before b.
  int x = a.x, y = a.y;
  // dy is kept negative, so err starts at dx+dy. Each step moves x when 2*err >= dy and y when
  // 2*err <= dx; a diagonal step moves both.
  const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
  const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  int err = dx + dy;
  std::size_t run = 0;
  // left counts the pixels left in the current run. Even-indexed runs are drawn and odd ones are
  // gaps, so PS_DOT gives 3 on, 3 off, repeating. The run state is local, so every line starts at
  // run 0.
  int left = runs.empty() ? 0 : runs[0];
  // The loop ends on reaching b, so the end point is never plotted and a zero-length line plots
  // nothing.
  while (x != b.x || y != b.y) {
    const bool on = runs.empty() || run % 2 == 0;
    if (on)
      plot(x, y, ink);
    else if (opaqueGaps)
      plot(x, y, gap);
    if (!runs.empty() && --left == 0) {
      run = (run + 1) % runs.size();
      left = runs[run];
    }
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  dc.markDirty(touched);
}

}  // namespace

DWORD MoveTo(HDC hdc, int x, int y) {
  DeviceContext* dc = gdi().dc(hdc);
  if (!dc) return 0;
  // The old position is returned packed into 16 bits per coordinate, so the result keeps only the
  // low 16 bits of each.
  const POINT old = std::exchange(dc->state.position, POINT{x, y});
  return packPoint(old);
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous) {
  DeviceContext* dc = gdi().dc(hdc);
  if (!dc) return FALSE;
  const POINT old = std::exchange(dc->state.position, POINT{x, y});
  if (previous) *previous = old;
  return TRUE;
}

DWORD GetCurrentPosition(HDC hdc) {
  DeviceContext* dc = gdi().dc(hdc);
  return dc ? packPoint(dc->state.position) : 0;
}

BOOL LineTo(HDC hdc, int x, int y) {
  DeviceContext* dc = gdi().dc(hdc);
  if (!dc) return FALSE;
  drawLine(*dc, dc->state.position, POINT{x, y});
  // The position moves to the end point even when nothing was drawn, for example with a null pen.
  dc->state.position = POINT{x, y};
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  DeviceContext* dc = gdi().dc(hdc);
  if (!dc || !points || count < 2) return FALSE;
  // Each segment excludes its own end, so the last point is not drawn; the current position is
  // neither used nor changed.
  for (int i = 1; i < count; ++i) drawLine(*dc, points[i - 1], points[i]);
  return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = gdi().dc(hdc);
  if (!dc) return FALSE;
  const RECT r = normalizedRect(left, top, right, bottom);
  const Pen* pen = dc->pen();
  const bool framed = pen && !pen->isNull();
  const BYTE index = rop2ToTernary(dc->state.rop2);
  // With no pen the filled area is one pixel smaller to the right and below.
  const int w = framed ? std::min({pen->width, (r.right - r.left) / 2, (r.bottom - r.top) / 2}) : 0;
  const RECT inside =
      framed ? RECT{r.left + w, r.top + w, r.right - w, r.bottom - w} : RECT{r.left, r.top, r.right - 1, r.bottom - 1};
  // The interior is filled through the ROP2 index as well, not with a plain copy.
  if (const Brush* b = dc->brush()) {
    Pattern p;
    if (realizeBrush(*b, *dc, p)) fillSurfaceRect(*dc, dc->toSurface(inside), &p, index);
  }
  if (framed && w > 0) {
    const std::uint32_t ink = dc->pixelFor(pen->color);
    // The top and bottom bands span the full width, and the side bands cover only the rows between
    // them, so no corner pixel is combined twice.
    const RECT edges[] = {{r.left, r.top, r.right, r.top + w},
                          {r.left, r.bottom - w, r.right, r.bottom},
                          {r.left, r.top + w, r.left + w, r.bottom - w},
                          {r.right - w, r.top + w, r.right, r.bottom - w}};
    for (const RECT& e : edges) fillSurfaceRect(*dc, dc->toSurface(e), ink, index);
  }
  return TRUE;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  DeviceContext* dc = gdi().dc(hdc);
  if (!dc || !rect) return 0;
  return fillWithBrush(*dc, *rect, brush) ? 1 : 0;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  DeviceContext* dc = gdi().dc(hdc);
  if (!dc || !rect) return 0;
  const RECT& r = *rect;
  // An empty rectangle succeeds without drawing anything.
  if (isEmptyRect(r)) return 1;
  const RECT edges[] = {{r.left, r.top, r.right, r.top + 1},
                        {r.left, r.bottom - 1, r.right, r.bottom},
                        {r.left, r.top + 1, r.left + 1, r.bottom - 1},
                        {r.right - 1, r.top + 1, r.right, r.bottom - 1}};
  // Stops at the first edge that fails. fillWithBrush fails only when the handle is not a brush,
  // so that is detected on the first edge.
  for (const RECT& e : edges)
    if (!fillWithBrush(*dc, e, brush)) return 0;
  return 1;
}

void InvertRect(HDC hdc, const RECT* rect) {
  DeviceContext* dc = gdi().dc(hdc);
  if (!dc || !rect) return;
  // Inverts every destination pixel of the rectangle that lies inside the clip.
  fillSurfaceRect(*dc, dc->toSurface(*rect), 0u, ropIndex(DSTINVERT));
}

void DrawFocusRect(HDC hdc, const RECT* rect) {
  DeviceContext* dc = gdi().dc(hdc);
  if (!dc || !rect || isEmptyRect(*rect)) return;
  // Every other pixel of the frame inverted, so a second call takes it away again.
  const std::uint32_t all = pixelMask(dc->surface().format);
  Pattern p;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) p.pixels[static_cast<std::size_t>(y * 8 + x)] = (x + y) % 2 == 0 ? all : 0u;
  const RECT s = dc->toSurface(*rect);
  p.originX = s.left;
  p.originY = s.top;
  // Each pixel of the frame once, also when the rectangle is one pixel wide or high.
  std::vector<RECT> edges{{s.left, s.top, s.right, s.top + 1}};
  // For a rectangle one pixel high, a bottom edge would be the top row again and would flip it
  // back, so it is skipped. The side bands are then empty (top+1 >= bottom-1).
  if (s.bottom - s.top > 1) edges.push_back({s.left, s.bottom - 1, s.right, s.bottom});
  edges.push_back({s.left, s.top + 1, s.left + 1, s.bottom - 1});
  // The same rule applies to width: a one-pixel-wide rectangle gets only the left side band.
  if (s.right - s.left > 1) edges.push_back({s.right - 1, s.top + 1, s.right, s.bottom - 1});
  for (const RECT& e : edges) fillSurfaceRect(*dc, e, &p, ropIndex(PATINVERT));
}

}  // namespace win16
