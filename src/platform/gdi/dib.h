// Device-independent bitmaps: reading their headers, colour tables and rows, and converting
// between them and device surfaces.
#pragma once

#include <optional>
#include <vector>

#include "dc.h"
#include "surface.h"
#include "win16/gdi.h"

namespace win16 {

// Bytes in one row of a DIB: the bit length rounded up to whole 32-bit words.
constexpr std::size_t dibRowBytes(int width, int bits) {
  return ((static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32) * 4;
}
// Entries in the colour table: biClrUsed when set, else all the bit count can name (none for
// 24 bits).
int dibColorCount(const BITMAPINFOHEADER& header);

// A DIB in memory, checked: 1, 4, 8 or 24 bits, uncompressed.
struct DibView {
  int width = 0;
  int height = 0;
  bool topDown = false;
  int bits = 0;
  std::size_t rowBytes = 0;
  const BITMAPINFO* info = nullptr;
  int colorCount = 0;
  UINT usage = DIB_RGB_COLORS;
  const BYTE* pixels = nullptr;  // may be null when only the header is wanted

  // Row `y` counted from the top of the image.
  const BYTE* rowFromTop(int y) const {
    const int stored = topDown ? y : height - 1 - y;
    return pixels + static_cast<std::size_t>(stored) * rowBytes;
  }
};

std::optional<DibView> viewDib(const BITMAPINFO* info, const void* bits, UINT usage);

// Copies the part `source` (top-down rows) of a 24-bit DIB onto a true-colour surface at
// `dest`, only inside the clip rectangles.
void copyDib24ToRgb32(const DibView& dib, const RECT& source, const Surface& out, const RECT& dest,
                      const std::vector<RECT>& clip);

// Copies the part `source` (top-down rows) of an 8-bit DIB onto an 8-bit palette surface at
// `dest` through the slots `dc` gives its colour table, only inside the clip rectangles.
void copyDib8ToIndexed8(const DibView& dib, const RECT& source, const DeviceContext& dc, const Surface& out,
                        const RECT& dest, const std::vector<RECT>& clip);

// Converts `rect` of the DIB (top-down coordinates, inside the image) into device pixels of
// `format` as `dc` would draw them. The returned buffer backs `out`.
std::vector<BYTE> dibToSurface(const DibView& dib, const RECT& rect, const DeviceContext& dc, PixelFormat format,
                               Surface& out);

// Fills `dib`'s colour table for a copy of `source` through `dc`, and writes the rows
// [first, first + count) (bottom-up numbering) of `source` into `out` as DIB rows.
void surfaceToDib(const Surface& source, const DeviceContext& dc, BITMAPINFO& info, UINT usage, int first, int count,
                  BYTE* out);

}  // namespace win16
