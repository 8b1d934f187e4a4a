// Drawing helpers shared by the entry points: filling surface rectangles of a DC through its
// clip region with a pattern, a single pixel value or a raster operation.
#pragma once

#include "brush.h"
#include "dc.h"
#include "raster_op.h"

namespace win16 {

RECT normalizedRect(int left, int top, int right, int bottom);
// A point as the 16-bit pair the original's calls answer (x low, y high).
constexpr DWORD packPoint(POINT p) { return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }
inline RECT normalizedRect(const RECT& r) { return normalizedRect(r.left, r.top, r.right, r.bottom); }

// Applies `index` over a surface rectangle of `dc` with `pattern` (may be null), clipped, and
// marks the screen dirty.
void fillSurfaceRect(const DeviceContext& dc, const RECT& surfaceRect, const Pattern* pattern, BYTE index);
// The same with one pixel value as the pattern.
void fillSurfaceRect(const DeviceContext& dc, const RECT& surfaceRect, std::uint32_t pixel, BYTE index);

// Fills a logical rectangle with a brush (PATCOPY); false when the brush is not one.
bool fillWithBrush(const DeviceContext& dc, const RECT& logical, HBRUSH brush);

}  // namespace win16
