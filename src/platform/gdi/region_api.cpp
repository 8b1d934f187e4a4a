// Regions as GDI objects: creation, combination, queries and filling.
#include <algorithm>

#include "brush.h"
#include "draw.h"
#include "gdi_state.h"
#include "region_object.h"
#include "win16/gdi.h"

namespace win16 {

namespace {
// Every call below treats a null result as failure: ERROR, FALSE, or a silently ignored request.
RegionObject* findRegion(HRGN h) { return gdi().find<RegionObject>(h, GdiKind::Region); }

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  // The new region holds the one rectangle given. gdi().add takes ownership of the object, and its
  // result becomes the handle.
  return HRGN(gdi().add(std::make_unique<RegionObject>(Region(normalizedRect(left, top, right, bottom)))));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  // A null rectangle pointer yields the null handle without creating any object.
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : HRGN{};
}

void SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  // The whole shape is replaced, whatever it held before; an unknown handle is ignored.
  if (RegionObject* r = findRegion(region)) r->region = Region(normalizedRect(left, top, right, bottom));
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
  RegionObject* d = findRegion(dest);
  RegionObject* a = findRegion(src1);
  // RGN_COPY reads only src1, so src2 may then be anything, even a handle that finds nothing.
  RegionObject* b = mode == RGN_COPY ? a : findRegion(src2);
  if (!d || !a || !b) return ERROR;
  // Working on a copy lets dest be the same handle as src1 or src2: both sources are fully read
  // before dest is overwritten.
  Region result = a->region;
  switch (mode) {
    case RGN_AND: result.intersect(b->region); break;
    case RGN_OR: result.unite(b->region); break;
    case RGN_DIFF: result.subtract(b->region); break;
    // XOR as (b minus a) united with (a minus b). For spans [0,10) and [5,15) this gives [0,5) and
    // [10,15).
    case RGN_XOR: {
      Region other = b->region;
      other.subtract(a->region);
      result.subtract(b->region);
      result.unite(other);
      break;
    }
    case RGN_COPY: break;
    // An unknown mode leaves dest unchanged.
    default: return ERROR;
  }
  d->region = std::move(result);
  return regionType(d->region);
}

int OffsetRgn(HRGN region, int dx, int dy) {
  RegionObject* r = findRegion(region);
  if (!r) return ERROR;
  r->region.offset(dx, dy);
  return regionType(r->region);
}

int GetRgnBox(HRGN region, RECT* rect) {
  RegionObject* r = findRegion(region);
  if (!r) return ERROR;
  if (rect) *rect = r->region.bounds();
  return regionType(r->region);
}

BOOL PtInRegion(HRGN region, int x, int y) {
  RegionObject* r = findRegion(region);
  return r && r->region.contains(POINT{x, y}) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
  RegionObject* r = findRegion(region);
  return r && rect && r->region.intersects(normalizedRect(rect->left, rect->top, rect->right, rect->bottom)) ? TRUE
                                                                                                             : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
  RegionObject* x = findRegion(a);
  RegionObject* y = findRegion(b);
  return x && y && x->region == y->region ? TRUE : FALSE;
}

BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush) {
  RegionObject* r = findRegion(region);
  if (!r) return FALSE;
  // Each disjoint rectangle is filled in turn; the first failing FillRect stops the loop, so part
  // of the region may already be painted when FALSE comes back.
  for (const RECT& rect : r->region.rects())
    if (!FillRect(hdc, &rect, brush)) return FALSE;
  return TRUE;
}

BOOL PaintRgn(HDC hdc, HRGN region) {
  DeviceContext* dc = gdi().dc(hdc);
  // Paints with the brush currently held in the DC's state.
  return dc ? FillRgn(hdc, region, dc->state.brush) : FALSE;
}

}  // namespace win16
