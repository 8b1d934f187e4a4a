/*
 * Fills surface rectangles of a DC through its clip region with a raster operation. It also fills
 * logical rectangles with a GDI brush by first realizing the brush into a pattern and mapping the
 * rectangle to surface coordinates.
 */
#include "draw.h"

#include <algorithm>

#include "gdi_state.h"

namespace win16 {

RECT normalizedRect(int left, int top, int right, int bottom) {
  return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

void fillSurfaceRect(const DeviceContext& dc, const RECT& surfaceRect, const Pattern* pattern, BYTE index) {
  if (isEmptyRect(surfaceRect)) return;
  const Surface s = dc.surface();
  if (!s.valid()) return;
  const Region clip = dc.clipRegion();
  rasterBlit(s, surfaceRect, clip.rects(), nullptr, pattern, index);
  // Only the part inside the clip's bounding box is marked: a fill of 0..100 with clip bounds
  // 20..50 dirties 20..50.
  dc.markDirty(intersectRects(surfaceRect, clip.bounds()));
}

void fillSurfaceRect(const DeviceContext& dc, const RECT& surfaceRect, std::uint32_t pixel, BYTE index) {
  Pattern p;
  p.pixels.fill(pixel);
  fillSurfaceRect(dc, surfaceRect, &p, index);
}

bool fillWithBrush(const DeviceContext& dc, const RECT& logical, HBRUSH brush) {
  const Brush* b = gdi().find<Brush>(brush, GdiKind::Brush);
  if (!b) return false;
  Pattern p;
  if (realizeBrush(*b, dc, p)) fillSurfaceRect(dc, dc.toSurface(logical), &p, ropIndex(PATCOPY));
  return true;
}

}  // namespace win16
