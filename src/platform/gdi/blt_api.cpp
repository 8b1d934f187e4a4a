// BitBlt, StretchBlt, PatBlt and single pixels.
#include <algorithm>

#include "bitmap.h"
#include "draw.h"
#include "gdi_state.h"
#include "region.h"
#include "win16/gdi.h"

namespace win16 {

namespace {
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// A rectangle from an origin and signed extents: a negative extent reaches left or up.
RECT spanRect(POINT origin, int width, int height) {
  return normalizedRect(origin.x, origin.y, origin.x + width, origin.y + height);
}

SourceConversion conversionBetween(const DeviceContext& src, PixelFormat from, const DeviceContext& dst,
                                   PixelFormat to) {
  SourceConversion c;
  if (from == to) return c;
  if (to == PixelFormat::Mono) {
    // White where the source shows its background colour, black elsewhere.
    c.kind = SourceConversion::Kind::ColorToMono;
    c.sourceBackground = src.pixelFor(src.state.bkColor, from);
  } else if (from == PixelFormat::Mono) {
    // 0 takes the destination's text colour, 1 its background colour.
    c.kind = SourceConversion::Kind::MonoToColor;
    c.zero = dst.pixelFor(dst.state.textColor, to);
    c.one = dst.pixelFor(dst.state.bkColor, to);
  }
  return c;
}
// A plain copy from another surface of the same format that lands on every pixel of the memory
// DC's bitmap makes its pending clearing needless (a capture's fresh bitmap, filled from the
// screen): the bitmap is then taken uncleared, as the copy writes it all.
void skipNeedlessClearing(const DeviceContext& d, const DeviceContext& s, POINT to, POINT from, int width, int height) {
  const Bitmap* b = d.drawsOnScreen() ? nullptr : d.bitmap();
  if (!b || !b->awaitsClearing() || width <= 0 || height <= 0) return;
  if (!s.drawsOnScreen() && s.bitmap() == b) return;  // a copy within the bitmap reads it
  const Surface source = s.surface();
  if (!source.valid() || source.format != b->format()) return;
  const RECT whole{0, 0, b->width(), b->height()};
  const POINT dest = d.toSurface(to.x, to.y);
  const POINT src = s.toSurface(from.x, from.y);
  // The source pixels the bitmap's pixels take, all on the source surface.
  const RECT read{whole.left - dest.x + src.x, whole.top - dest.y + src.y, whole.right - dest.x + src.x,
                  whole.bottom - dest.y + src.y};
  const Region clip = d.clipInDevice();  // a memory DC's device is its bitmap
  if (holdsRect(RECT{dest.x, dest.y, dest.x + width, dest.y + height}, whole) && holdsRect(source.bounds(), read) &&
      std::any_of(clip.rects().begin(), clip.rects().end(), [&](const RECT& c) { return holdsRect(c, whole); }))
    b->surfaceToOverwrite();
}

}  // namespace

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth, int srcHeight,
                DWORD rop) {
  GdiState& g = gdi();
  DeviceContext* d = g.dc(dest);
  if (!d) return FALSE;
  const BYTE index = ropIndex(rop);
  if (index == ropIndex(SRCCOPY) && srcWidth == width && srcHeight == height)
    if (const DeviceContext* s = g.dc(src)) skipNeedlessClearing(*d, *s, POINT{x, y}, POINT{xSrc, ySrc}, width, height);
  const Surface ds = d->surface();
  if (!ds.valid()) return FALSE;

  BlitSource source;
  const bool usesSource = ropUsesSource(index);
  if (usesSource) {
    const DeviceContext* s = g.dc(src);
    if (!s) return FALSE;
    source.surface = s->surface();
    if (!source.surface.valid()) return FALSE;
    source.rect = spanRect(s->toSurface(xSrc, ySrc), srcWidth, srcHeight);
    source.conversion = conversionBetween(*s, source.surface.format, *d, ds.format);
  }
  Pattern pattern;
  const bool usesPattern = ropUsesPattern(index);
  if (usesPattern) {
    const Brush* b = d->brush();
    if (!b || !realizeBrush(*b, *d, pattern)) return TRUE;  // a null brush paints nothing
  }
  if (width == 0 || height == 0 || (usesSource && (srcWidth == 0 || srcHeight == 0))) return TRUE;
  const RECT destRect = spanRect(d->toSurface(x, y), width, height);
  const bool mirrorX = usesSource && ((width < 0) != (srcWidth < 0));
  const bool mirrorY = usesSource && ((height < 0) != (srcHeight < 0));
  const Region clip = d->clipRegion();
  rasterBlit(ds, destRect, clip.rects(), usesSource ? &source : nullptr, usesPattern ? &pattern : nullptr, index,
             mirrorX, mirrorY);
  d->markDirty(intersectRects(destRect, clip.bounds()));
  return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
  return StretchBlt(dest, x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  if (ropUsesSource(ropIndex(rop))) return FALSE;
  return StretchBlt(hdc, x, y, width, height, HDC{}, 0, 0, width, height, rop);
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  const DeviceContext* dc = gdi().dc(hdc);
  if (!dc) return CLR_INVALID;
  const POINT p = dc->toSurface(x, y);
  const Surface s = dc->surface();
  if (!s.valid() || !dc->clipRegion().contains(p)) return CLR_INVALID;
  return dc->colorOf(s.get(p.x, p.y));
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  const DeviceContext* dc = gdi().dc(hdc);
  if (!dc) return CLR_INVALID;
  const POINT p = dc->toSurface(x, y);
  const Surface s = dc->surface();
  if (!s.valid() || !dc->clipRegion().contains(p)) return CLR_INVALID;
  const std::uint32_t v = dc->pixelFor(color);
  s.set(p.x, p.y, v);
  dc->markDirty(RECT{p.x, p.y, p.x + 1, p.y + 1});
  return dc->colorOf(v);
}

}  // namespace win16
