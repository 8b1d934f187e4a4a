// Bitmap entry points: creation, device-dependent bits and the DIB transfers.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "bitmap.h"
#include "dib.h"
#include "display/display.h"
#include "draw.h"
#include "gdi_state.h"
#include "win16/gdi.h"

namespace win16 {

namespace {

// Colour bitmaps take the screen's format: 8-bit palette slots when the screen is palettised,
// otherwise 32-bit RGB.
PixelFormat screenFormat() { return display().screen().isPalettised() ? PixelFormat::Indexed8 : PixelFormat::Rgb32; }

// A non-positive size or more than kMaxBitmapPixels pixels gives a null handle; the product is
// taken in long long so it cannot overflow int before the check.
HBITMAP makeBitmap(PixelFormat format, int width, int height) {
  if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxBitmapPixels) return HBITMAP{};
  return HBITMAP(gdi().add(std::make_unique<Bitmap>(format, width, height)));
}

// A bitmap compatible with a DC is in the format of its surface: a memory DC holding a
// monochrome bitmap makes monochrome ones, as on the original.
PixelFormat compatibleFormat(HDC hdc) {
  // An unknown DC, or one whose surface is not valid, falls back to the screen format.
  const DeviceContext* dc = gdi().dc(hdc);
  if (!dc) return screenFormat();
  const Surface s = dc->surface();
  return s.valid() ? s.format : screenFormat();
}

// Device-dependent bits: rows padded to 16 bits; 1 bit per pixel, 8 (palette slots) or 24
// (blue, green, red) for colour.
std::size_t ddbRowBytes(int width, int bits) { return ((static_cast<std::size_t>(width) * bits + 15) / 16) * 2; }

void readDdbBits(const Bitmap& b, const BYTE* bits, std::size_t size) {
  // surface() zeroes a never-written bitmap first, so rows a short buffer does not reach read as
  // black.
  const Surface& s = b.surface();
  const int depth = reportedBits(b.format());
  const std::size_t rowBytes = ddbRowBytes(s.width, depth);
  for (int y = 0; y < s.height; ++y) {
    // Stops at the first row not wholly inside `size`, so a short buffer fills only the leading
    // rows.
    if ((static_cast<std::size_t>(y) + 1) * rowBytes > size) return;
    const BYTE* row = bits + static_cast<std::size_t>(y) * rowBytes;
    for (int x = 0; x < s.width; ++x) {
      // Monochrome pixel x is bit 7 - (x & 7) of byte x / 8, so pixel 0 is the high bit of the
      // first byte.
      if (depth == 1)
        s.set(x, y, (row[x >> 3] >> (7 - (x & 7))) & 1);
      else if (depth == 8)
        s.set(x, y, row[x]);
      else
        s.set(x, y, static_cast<std::uint32_t>(row[x * 3] | (row[x * 3 + 1] << 8) | (row[x * 3 + 2] << 16)));
    }
  }
}

// Returns the bytes written, always a whole number of rows; the memset zeroes each row's padding
// before its pixels are filled.
std::size_t writeDdbBits(const Bitmap& b, BYTE* bits, std::size_t size) {
  const Surface& s = b.surface();
  const int depth = reportedBits(b.format());
  const std::size_t rowBytes = ddbRowBytes(s.width, depth);
  std::size_t written = 0;
  for (int y = 0; y < s.height; ++y) {
    // Example: width 10 at 8 bits gives 10-byte rows; with size 25 only two rows, 20 bytes, are
    // written.
    if ((static_cast<std::size_t>(y) + 1) * rowBytes > size) break;
    BYTE* row = bits + static_cast<std::size_t>(y) * rowBytes;
    std::memset(row, 0, rowBytes);
    for (int x = 0; x < s.width; ++x) {
      const std::uint32_t v = s.get(x, y);
      if (depth == 1)
        row[x >> 3] = static_cast<BYTE>(row[x >> 3] | (v ? 0x80 >> (x & 7) : 0));
      else if (depth == 8)
        row[x] = static_cast<BYTE>(v);
      else {
        // The colour value is stored low byte first, the inverse of the packing readDdbBits does.
        row[x * 3] = static_cast<BYTE>(v);
        row[x * 3 + 1] = static_cast<BYTE>(v >> 8);
        row[x * 3 + 2] = static_cast<BYTE>(v >> 16);
      }
    }
    written += rowBytes;
  }
  return written;
}

// Copies rows [first, first + count) of `dib` (bottom-up numbering) into `b`.
int putDibRows(Bitmap& b, const DeviceContext& dc, const DibView& dib, int first, int count) {
  // For a bottom-up DIB, scans [first, first + count) are top-down rows from dib.height - first -
  // count; height 100, first 10, count 20 gives top 70, rows 70 to 89.
  const int top = dib.topDown ? first : dib.height - first - count;  // top-down row of the last scan
  // Clipped to the bitmap's width and height and to the DIB's extent, so nothing is written
  // outside the bitmap.
  const RECT rows = intersectRects(RECT{0, top, std::min(dib.width, b.width()), top + count},
                                   RECT{0, 0, dib.width, std::min(dib.height, b.height())});
  if (isEmptyRect(rows)) return 0;
  // The buffer holds only the given scans: view it as a DIB of that height.
  DibView part = dib;
  part.height = count;
  // Moves the clipped rows into the partial view's coordinates, whose row 0 is top-down row `top`
  // of the whole image.
  const RECT inPart{rows.left, rows.top - top, rows.right, rows.bottom - top};
  Surface converted;
  const std::vector<BYTE> keep = dibToSurface(part, inPart, dc, b.format(), converted);
  // surface() zeroes a never-written bitmap first, so rows outside the copied band read as black.
  const Surface& s = b.surface();
  const std::size_t bytes =
      static_cast<std::size_t>(converted.width) * static_cast<std::size_t>(bytesPerPixel(s.format));
  // Converted rows are already in the bitmap's format, so each is one memcpy of width times bytes
  // per pixel; the result is the number of rows copied.
  for (int y = 0; y < converted.height; ++y) std::memcpy(s.row(rows.top + y), converted.row(y), bytes);
  return rows.bottom - rows.top;
}

// A DC to convert colours through when the caller gave none: a screen DC's defaults.
template <class F>
auto withColorDc(HDC hdc, F&& f) {
  // Colours convert through the caller's DC when the handle names one, otherwise through a
  // temporary display DC with default state that lives only for the call.
  if (const DeviceContext* dc = gdi().dc(hdc)) return f(*dc);
  const DeviceContext screen(DcKind::Display);
  return f(screen);
}

}  // namespace

// Depths 1 to 32 are accepted, but only depth 1 makes a monochrome bitmap; any other depth makes
// one in the screen format.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  const UINT depth = planes * bitsPerPixel;
  if (depth == 0 || depth > 32) return HBITMAP{};
  const PixelFormat format = depth == 1 ? PixelFormat::Mono : screenFormat();
  const HBITMAP h = makeBitmap(format, width, height);
  // Initial bits are read only when the requested depth equals reportedBits of the chosen format;
  // otherwise they are ignored and the bitmap stays black.
  Bitmap* b = gdi().find<Bitmap>(h, GdiKind::Bitmap);
  // Initial bits are taken in the layout GetBitmapBits gives back.
  if (b && bits && static_cast<int>(depth) == reportedBits(format))
    readDdbBits(*b, static_cast<const BYTE*>(bits),
                ddbRowBytes(width, static_cast<int>(depth)) * static_cast<std::size_t>(height));
  return h;
}

// A null BITMAP gives a null handle; its fields go to CreateBitmap unchanged.
HBITMAP CreateBitmapIndirect(const BITMAP* bitmap) {
  if (!bitmap) return HBITMAP{};
  return CreateBitmap(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmPlanes, bitmap->bmBitsPixel, bitmap->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  // An unknown DC fails; a zero width or height yields a 1x1 monochrome bitmap, while a negative
  // size reaches makeBitmap and fails there.
  if (!gdi().dc(hdc)) return HBITMAP{};
  if (width == 0 || height == 0) return makeBitmap(PixelFormat::Mono, 1, 1);
  return makeBitmap(compatibleFormat(hdc), width, height);
}

// Bitmaps are never discarded here, so a discardable one is an ordinary compatible bitmap.
HBITMAP CreateDiscardableBitmap(HDC hdc, int width, int height) { return CreateCompatibleBitmap(hdc, width, height); }

// A negative biHeight (top-down) gives the same absolute height; the format comes from hdc when
// given, otherwise from the screen, whatever the header's bit depth.
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
  if (!header || header->biWidth <= 0 || header->biHeight == 0) return HBITMAP{};
  const int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  const PixelFormat format = hdc ? compatibleFormat(hdc) : screenFormat();
  const HBITMAP h = makeBitmap(format, header->biWidth, height);
  // Pixels are set only with CBM_INIT and both bits and info; a DIB viewDib rejects deletes the
  // new bitmap and fails the whole call.
  if (h && (init & CBM_INIT) && bits && info) {
    const std::optional<DibView> dib = viewDib(info, bits, usage);
    Bitmap* b = gdi().find<Bitmap>(h, GdiKind::Bitmap);
    if (!dib) {
      DeleteObject(h);
      return HBITMAP{};
    }
    // Every scan of the DIB is copied, starting at scan 0.
    withColorDc(hdc, [&](const DeviceContext& dc) { return putDibRows(*b, dc, *dib, 0, dib->height); });
  }
  return h;
}

LONG GetBitmapBits(HBITMAP bitmap, LONG count, void* bits) {
  const Bitmap* b = gdi().find<Bitmap>(bitmap, GdiKind::Bitmap);
  // A count too short for one whole row writes nothing and returns 0.
  if (!b || !bits || count <= 0) return 0;
  return static_cast<LONG>(writeDdbBits(*b, static_cast<BYTE*>(bits), static_cast<std::size_t>(count)));
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD count, const void* bits) {
  const Bitmap* b = gdi().find<Bitmap>(bitmap, GdiKind::Bitmap);
  if (!b || !bits) return 0;
  // Reads as many whole rows as `count` covers, then returns count capped at the bitmap's full
  // size, even when a partial trailing row was skipped.
  readDdbBits(*b, static_cast<const BYTE*>(bits), count);
  const std::size_t total = ddbRowBytes(b->width(), reportedBits(b->format())) * static_cast<std::size_t>(b->height());
  return static_cast<LONG>(std::min<std::size_t>(count, total));
}

int GetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* info, UINT usage) {
  GdiState& g = gdi();
  const DeviceContext* dc = g.dc(hdc);
  const Bitmap* b = g.find<Bitmap>(bitmap, GdiKind::Bitmap);
  // Both a known DC and a bitmap are required; the DC is what surfaceToDib converts colours
  // through.
  if (!dc || !b || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  if (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS) return 0;
  BITMAPINFOHEADER& h = info->bmiHeader;
  // A biBitCount of 0 is a query: the header gets the bitmap's own size and depth, the height is
  // returned, and no bits are touched.
  if (h.biBitCount == 0) {
    // Only the bitmap's own description is asked for.
    h.biWidth = b->width();
    h.biHeight = b->height();
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(reportedBits(b->format()));
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(dibRowBytes(b->width(), h.biBitCount) * static_cast<std::size_t>(b->height()));
    return b->height();
  }
  // Only uncompressed 1, 4, 8 and 24-bit output is produced; any other depth or compression
  // returns 0.
  if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 24) return 0;
  if (h.biCompression != BI_RGB) return 0;
  // A negative height requests top-down output; the sign is kept while width and height are
  // replaced by the bitmap's.
  const bool topDown = h.biHeight < 0;
  h.biWidth = b->width();
  h.biHeight = topDown ? -b->height() : b->height();
  h.biPlanes = 1;
  h.biSizeImage = static_cast<DWORD>(dibRowBytes(b->width(), h.biBitCount) * static_cast<std::size_t>(b->height()));
  // Scans are counted in long long so startScan + scanLines cannot wrap; height 50, start 40, 20
  // lines gives 10 scans.
  const long long first = startScan;
  const long long last = std::min<long long>(first + scanLines, b->height());
  const int count = last > first ? static_cast<int>(last - first) : 0;
  // With bits given but no scan in range nothing is written; with bits null the call continues and
  // returns the full height.
  if (bits && count == 0) return 0;
  surfaceToDib(b->surface(), *dc, *info, usage, static_cast<int>(first), count, static_cast<BYTE*>(bits));
  // Returns the scans copied when bits were given, otherwise the bitmap's height.
  return bits ? count : b->height();
}

int SetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
              UINT usage) {
  Bitmap* b = gdi().find<Bitmap>(bitmap, GdiKind::Bitmap);
  const std::optional<DibView> dib = viewDib(info, bits, usage);
  if (!b || !dib || !bits) return 0;
  const long long first = startScan;
  // The DIB header's height bounds the scans, so scanLines beyond it are ignored.
  const long long last = std::min<long long>(first + scanLines, dib->height);
  if (last <= first) return 0;
  // Returns the in-range scan count when putDibRows wrote at least one row, else 0.
  return withColorDc(hdc, [&](const DeviceContext& dc) {
    return putDibRows(*b, dc, *dib, static_cast<int>(first), static_cast<int>(last - first)) > 0
               ? static_cast<int>(last - first)
               : 0;
  });
}

// Converts the wanted part of the DIB to the DC surface's format, then stretches it onto the
// surface through rasterBlit with the ROP, clipped to the DC's clip region.
int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  DeviceContext* dc = gdi().dc(hdc);
  const std::optional<DibView> dib = viewDib(info, bits, usage);
  if (!dc || !dib || !bits) return 0;
  const Surface ds = dc->surface();
  if (!ds.valid()) return 0;
  // Any zero size draws nothing and returns 0.
  if (destWidth == 0 || destHeight == 0 || srcWidth == 0 || srcHeight == 0) return 0;
  // The source origin of a bottom-up DIB is its lower-left corner.
  const RECT wanted = normalizedRect(xSrc, ySrc, xSrc + srcWidth, ySrc + srcHeight);
  // Source y of a bottom-up DIB counts up from the bottom: in a 100-row image, rows 10 to 30 from
  // the bottom become top-down rows 70 to 90.
  const RECT fromTop =
      dib->topDown ? wanted : RECT{wanted.left, dib->height - wanted.bottom, wanted.right, dib->height - wanted.top};
  // Only the part inside the image is converted; source.rect keeps the full wanted rectangle,
  // offset to it, so the stretch factor stays that of the request.
  const RECT inImage = intersectRects(fromTop, RECT{0, 0, dib->width, dib->height});
  if (isEmptyRect(inImage)) return 0;
  Surface converted;
  const std::vector<BYTE> keep = dibToSurface(*dib, inImage, *dc, ds.format, converted);

  BlitSource source;
  source.surface = converted;
  // The wanted rectangle relative to the converted part; pixels outside the image are skipped.
  source.rect = RECT{fromTop.left - inImage.left, fromTop.top - inImage.top, fromTop.right - inImage.left,
                     fromTop.bottom - inImage.top};
  const BYTE index = ropIndex(rop);
  Pattern pattern;
  // The ROP's index tells whether the brush takes part; if it does, the DC's brush is realized
  // into a pattern first.
  const bool usesPattern = ropUsesPattern(index);
  if (usesPattern) {
    const Brush* br = dc->brush();
    // A missing or unrealizable brush draws nothing yet returns the DIB's height rather than 0.
    if (!br || !realizeBrush(*br, *dc, pattern)) return dib->height;
  }
  // The destination origin goes through the DC's mapping into surface pixels.
  const POINT origin = dc->toSurface(xDest, yDest);
  const RECT destRect = normalizedRect(origin.x, origin.y, origin.x + destWidth, origin.y + destHeight);
  const Region clip = dc->clipRegion();
  // The last two arguments mirror the image when destination and source widths, or heights, differ
  // in sign.
  rasterBlit(ds, destRect, clip.rects(), &source, usesPattern ? &pattern : nullptr, index,
             (destWidth < 0) != (srcWidth < 0), (destHeight < 0) != (srcHeight < 0));
  // Only the part of the destination inside the clip bounds is marked for redisplay.
  dc->markDirty(intersectRects(destRect, clip.bounds()));
  // Returns the source height in scans, whatever was clipped.
  return std::abs(srcHeight);
}

int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, int width, int height, int xSrc, int ySrc, UINT startScan,
                      UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage) {
  DeviceContext* dc = gdi().dc(hdc);
  std::optional<DibView> dib = viewDib(info, bits, usage);
  // A call delivering no scans, or with a non-positive size, draws nothing and returns 0.
  if (!dc || !dib || !bits || width <= 0 || height <= 0 || scanLines == 0) return 0;
  const Surface ds = dc->surface();
  if (!ds.valid()) return 0;
  // The buffer holds scans [startScan, startScan + scanLines) only; it is drawn as a DIB of
  // that height whose scan k is the image's scan startScan + k.
  const int first = static_cast<int>(std::min<UINT>(startScan, kMaxBitmapPixels));
  const int count = static_cast<int>(std::min<UINT>(scanLines, static_cast<UINT>(dib->height)));
  DibView part = *dib;
  part.height = count;
  // Destination row j shows scan ySrc + (height - 1 - j) of a bottom-up image (ySrc + j top-down).
  const int lowScan = std::max(ySrc, first);
  const int highScan = std::min(ySrc + height, first + count);
  if (lowScan >= highScan) return 0;
  RECT rows;
  int destTop;
  if (dib->topDown) {
    rows = RECT{0, lowScan - first, 0, highScan - first};
    destTop = yDest + (lowScan - ySrc);
  } else {
    // Bottom-up, buffer scan k is top-down row count - 1 - k, so scans [low, high) become rows
    // count - (high - first) to count - (low - first): count 20, first 40, scans 40 to 60 give
    // rows 0 to 20.
    rows = RECT{0, count - (highScan - first), 0, count - (lowScan - first)};
    // A higher scan sits nearer the top, so the band begins ySrc + height - highScan rows below
    // yDest; in the example, yDest + 40.
    destTop = yDest + (ySrc + height - highScan);
  }
  // Columns are clipped to the image width, and the destination x moves right by however much the
  // left edge was clipped.
  rows.left = std::clamp(xSrc, 0, dib->width);
  rows.right = std::clamp(xSrc + width, 0, dib->width);
  if (isEmptyRect(rows)) return 0;
  // 24-bit onto 32-bit RGB and 8-bit onto palettised 8-bit take the direct copy; every other
  // pairing is converted first.
  if ((dib->bits == 24 && ds.format == PixelFormat::Rgb32) || (dib->bits == 8 && ds.format == PixelFormat::Indexed8)) {
    // Every video frame takes this way: straight into the clipped screen, without a converted
    // copy in between (an 8-bit frame through its colour table's slots).
    const POINT origin = dc->toSurface(xDest + (rows.left - xSrc), destTop);
    const RECT destRect{origin.x, origin.y, origin.x + (rows.right - rows.left), origin.y + (rows.bottom - rows.top)};
    const Region clip = dc->clipRegion();
    if (dib->bits == 24)
      copyDib24ToRgb32(part, rows, ds, destRect, clip.rects());
    else
      copyDib8ToIndexed8(part, rows, *dc, ds, destRect, clip.rects());
    dc->markDirty(intersectRects(destRect, clip.bounds()));
    // Returns the scans delivered, capped at the header height, not the number actually drawn.
    return count;
  }
  Surface converted;
  const std::vector<BYTE> keep = dibToSurface(part, rows, *dc, ds.format, converted);
  BlitSource source;
  source.surface = converted;
  source.rect = converted.bounds();
  // `converted` has the clipped rows' exact size, so the blit is one-to-one, with SRCCOPY and no
  // pattern.
  const POINT origin = dc->toSurface(xDest + (rows.left - xSrc), destTop);
  const RECT destRect{origin.x, origin.y, origin.x + converted.width, origin.y + converted.height};
  const Region clip = dc->clipRegion();
  rasterBlit(ds, destRect, clip.rects(), &source, nullptr, ropIndex(SRCCOPY));
  dc->markDirty(intersectRects(destRect, clip.bounds()));
  // As in the direct path, the result is the delivered scan count.
  return count;
}

}  // namespace win16
