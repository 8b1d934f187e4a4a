/*
 * Carries out raster operations over a clipped destination rectangle, combining pattern, source
 * and destination pixels. rasterBlit first trims the area to the destination surface and, for
 * unstretched sources, to where source pixels exist. For each clip rectangle it then takes one of
 * three paths: a row memmove for plain same-format copies, a row fill for solid fills, or a
 * per-pixel loop that maps coordinates, converts source formats and calls combine. combine answers
 * common codes directly and passes the rest to ternaryRop. When source and destination share
 * memory, the general path reads from a copied SourceView.
 */
#include "raster_op.h"

#include <algorithm>
#include <cstring>

#include "region.h"

namespace win16 {

namespace {

// Each shortcut returns exactly the bits ternaryRop gives for that index; for example, 0xB8 is 1
// for P1 S0 and for S1 D1. The caller masks the result, so the high bits of the inverted cases are
// dropped.
inline std::uint32_t combine(BYTE index, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  switch (index) {
    case 0x00: return 0;
    case 0xFF: return ~0u;
    case 0xCC: return s;
    case 0x33: return ~s;
    case 0xF0: return p;
    case 0x0F: return ~p;
    case 0x55: return ~d;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0x22: return d & ~s;
    case 0x5A: return p ^ d;
    case 0xA0: return p & d;
    case 0xB8: return (p & ~s) | (s & d);
    case 0xE2: return (p & s) | (d & ~s);
    default: return ternaryRop(index, p, s, d);
  }
}

// The source surface, or a copy of the part of it that is read when it is also the destination.
struct SourceView {
  Surface surface;
  int offsetX = 0;  // source coordinate of the view's column 0
  int offsetY = 0;
  std::vector<BYTE> copy;

  // The offsets let a row copy stand in for the source: with a copy that starts at source row 40,
  // source row 42 reads row 2 of the copy.
  std::uint32_t get(int x, int y) const { return surface.get(x - offsetX, y - offsetY); }
};

std::uint32_t convert(const SourceConversion& c, std::uint32_t v) {
  switch (c.kind) {
    case SourceConversion::Kind::Same: return v;
    // Source pixels equal to the background value become 1; all others become 0.
    case SourceConversion::Kind::ColorToMono: return v == c.sourceBackground ? 1u : 0u;
    // Any non-zero mono value takes the one colour.
    case SourceConversion::Kind::MonoToColor: return v ? c.one : c.zero;
  }
  return v;
}

// Maps each destination column (or row) of a span onto a source column, or -1 outside it.
std::vector<int> sourceIndexes(int destStart, int destFrom, int destTo, int destExtent, int srcStart, int srcExtent,
                               bool mirror, int srcLimit) {
  std::vector<int> map(static_cast<std::size_t>(destTo - destFrom));
  for (int d = destFrom; d < destTo; ++d) {
    const long long j = d - destStart;
    // Flooring the proportional position gives nearest-pixel sampling, and long long keeps j *
    // srcExtent from overflowing. Example: 4 destination columns from 2 source columns give
    // offsets 0,0,1,1, or 1,1,0,0 when mirrored.
    long long off = j * srcExtent / destExtent;
    if (mirror) off = srcExtent - 1 - off;
    const long long s = srcStart + off;
    // Source positions off the surface become -1, so the caller skips that pixel and leaves the
    // destination as it was.
    map[static_cast<std::size_t>(d - destFrom)] = s >= 0 && s < srcLimit ? static_cast<int>(s) : -1;
  }
  return map;
}

bool copyRowsFast(const Surface& dst, const RECT& r, const BlitSource& src, const RECT& dest) {
  const int bpp = bytesPerPixel(dst.format);
  // dx and dy turn a destination coordinate into its source coordinate.
  const int dx = src.rect.left - dest.left;
  const int dy = src.rect.top - dest.top;
  const std::size_t bytes = static_cast<std::size_t>(r.right - r.left) * static_cast<std::size_t>(bpp);
  // Within one surface, copy rows in the order that reads each before it is overwritten.
  const bool upward = src.surface.bits == dst.bits && dy < 0;
  for (int i = 0; i < r.bottom - r.top; ++i) {
    const int y = upward ? r.bottom - 1 - i : r.top + i;
    std::memmove(dst.row(y) + static_cast<std::ptrdiff_t>(r.left) * bpp,
                 src.surface.row(y + dy) + static_cast<std::ptrdiff_t>(r.left + dx) * bpp, bytes);
  }
  return true;
}

// A pattern that is one pixel value everywhere, as solid brushes are.
bool isUniform(const Pattern& p) {
  // A pattern with transparent cells must leave those pixels alone, so it never counts as uniform.
  if (p.hasGaps) return false;
  return std::all_of(p.pixels.begin(), p.pixels.end(), [&](std::uint32_t v) { return v == p.pixels[0]; });
}

void fillRows(const Surface& dst, const RECT& r, std::uint32_t value) {
  const std::size_t n = static_cast<std::size_t>(r.right - r.left);
  for (int y = r.top; y < r.bottom; ++y) {
    BYTE* row = dst.row(y);
    // 32-bit surfaces take the four-byte value for each pixel; every other format is filled one
    // byte per pixel with the value's low byte.
    if (dst.format == PixelFormat::Rgb32) {
      for (std::size_t i = 0; i < n; ++i) std::memcpy(row + (static_cast<std::size_t>(r.left) + i) * 4, &value, 4);
    } else {
      std::memset(row + r.left, static_cast<int>(value), n);
    }
  }
}

}  // namespace

void rasterBlit(const Surface& dst, const RECT& dest, const std::vector<RECT>& clip, const BlitSource* src,
                const Pattern* pattern, BYTE index, bool mirrorX, bool mirrorY) {
  // Nothing is drawn for an invalid destination or an empty dest rectangle.
  if (!dst.valid() || isEmptyRect(dest)) return;
  const std::uint32_t mask = pixelMask(dst.format);
  RECT area = intersectRects(dest, dst.bounds());
  // A code that ignores the source drops it, so an invalid source aborts the call only when the
  // code actually reads it.
  if (!ropUsesSource(index)) src = nullptr;
  if (src && !src->surface.valid()) return;
  if (!ropUsesPattern(index)) pattern = nullptr;

  const int dw = dest.right - dest.left;
  const int dh = dest.bottom - dest.top;
  // Without a source the extents equal the destination's, so stretch stays false.
  const int sw = src ? src->rect.right - src->rect.left : dw;
  const int sh = src ? src->rect.bottom - src->rect.top : dh;
  const bool stretch = src && (sw != dw || sh != dh || mirrorX || mirrorY);
  // A source rectangle of zero or negative extent draws nothing, so mirroring comes only from the
  // flags.
  if (src && (sw <= 0 || sh <= 0)) return;
  if (src && !stretch) {
    // Keep to destination pixels whose source lies on the source surface.
    RECT reach = src->surface.bounds();
    // Shifts the source surface's bounds into destination coordinates. With source rect left 5 and
    // dest left 20 on a 100-wide source, destination columns 15 to 114 have source pixels.
    reach.left += dest.left - src->rect.left;
    reach.right += dest.left - src->rect.left;
    reach.top += dest.top - src->rect.top;
    reach.bottom += dest.top - src->rect.top;
    area = intersectRects(area, reach);
  }
  if (isEmptyRect(area)) return;

  // Solid fills, the commonest drawing of all, are plain row fills.
  const bool solidFill = !src && (index == 0x00 || index == 0xFF || (index == 0xF0 && pattern && isUniform(*pattern)));
  // For 0xFF the all-ones value is the format's mask rather than ~0, so fillRows writes a valid
  // pixel value.
  const std::uint32_t solidValue = index == 0x00 ? 0u : index == 0xFF ? mask : pattern ? pattern->pixels[0] & mask : 0u;
  // Only an unstretched SRCCOPY between same-format surfaces, with no conversion, can copy raw
  // bytes.
  const bool fast = src && !stretch && index == 0xCC && src->conversion.kind == SourceConversion::Kind::Same &&
                    src->surface.format == dst.format;
  SourceView view;
  if (src && !fast) {
    view.surface = src->surface;
    if (src->surface.bits == dst.bits) {
      // Reading and writing one surface: read from a copy of the source rows.
      const RECT rows = intersectRects(src->rect, src->surface.bounds());
      if (isEmptyRect(rows)) return;
      view.offsetX = 0;
      view.offsetY = rows.top;
      view.surface.height = rows.bottom - rows.top;
      view.copy.assign(
          src->surface.row(rows.top),
          src->surface.row(rows.top) + view.surface.stride * static_cast<std::size_t>(view.surface.height));
      // From here on the view reads the snapshot, so writes to the destination never feed later
      // reads.
      view.surface.bits = view.copy.data();
    }
  }

  for (const RECT& c : clip) {
    const RECT r = intersectRects(c, area);
    if (isEmptyRect(r)) continue;
    if (fast) {
      copyRowsFast(dst, r, *src, dest);
      continue;
    }
    if (solidFill) {
      fillRows(dst, r, solidValue);
      continue;
    }
    // The maps are rebuilt for each clip rectangle and sized to its width and height.
    std::vector<int> columns;
    std::vector<int> rows;
    if (src) {
      if (stretch) {
        columns = sourceIndexes(dest.left, r.left, r.right, dw, src->rect.left, sw, mirrorX, src->surface.width);
        rows = sourceIndexes(dest.top, r.top, r.bottom, dh, src->rect.top, sh, mirrorY, src->surface.height);
      } else {
        columns.resize(static_cast<std::size_t>(r.right - r.left));
        rows.resize(static_cast<std::size_t>(r.bottom - r.top));
        // Unstretched columns are plain offsets; because area was already cut to the source reach,
        // they stay on the source surface.
        for (int x = r.left; x < r.right; ++x)
          columns[static_cast<std::size_t>(x - r.left)] = x - dest.left + src->rect.left;
        for (int y = r.top; y < r.bottom; ++y) rows[static_cast<std::size_t>(y - r.top)] = y - dest.top + src->rect.top;
      }
    }
    for (int y = r.top; y < r.bottom; ++y) {
      const int sy = src ? rows[static_cast<std::size_t>(y - r.top)] : 0;
      // A destination row with no source row is left unchanged.
      if (src && sy < 0) continue;
      for (int x = r.left; x < r.right; ++x) {
        std::uint32_t s = 0;
        if (src) {
          const int sx = columns[static_cast<std::size_t>(x - r.left)];
          if (sx < 0) continue;
          s = convert(src->conversion, view.get(sx, sy));
        }
        std::uint32_t p = 0;
        if (pattern) {
          const int cell = pattern->cell(x, y);
          // A transparent pattern cell skips the pixel entirely, whatever the code.
          if (pattern->hasGaps && !pattern->opaque[static_cast<std::size_t>(cell)]) continue;
          p = pattern->pixels[static_cast<std::size_t>(cell)];
        }
        const std::uint32_t d = dst.get(x, y);
        // Masking drops bits beyond the format, such as the high bits that ~ produces.
        dst.set(x, y, combine(index, p, s, d) & mask);
      }
    }
  }
}

}  // namespace win16
