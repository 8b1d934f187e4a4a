/*
 * Turns a Brush into the 8x8 block of device pixel values that a blit repeats across a surface,
 * and reports a brush's current colour and its LOGBRUSH. realizeBrush sets the pattern origin from
 * the DC's device offset plus its brush origin. It then fills the pixels according to the style:
 * one solid value, hatch ink over background gaps, or the stored pattern converted to the
 * surface's format. hatchInk supplies the 8x8 line masks for hatched brushes.
 */
#include "brush.h"

#include "dc.h"
#include "gdi_state.h"

namespace win16 {

namespace {
// True where a hatch line crosses cell (x, y) of the 8x8 block. Straight lines sit on row or
// column 7, and the diagonals run corner to corner: HS_BDIAGONAL inks (0,7) and (7,0). Unknown
// styles ink nothing.
bool hatchInk(int hatch, int x, int y) {
  switch (hatch) {
    case HS_HORIZONTAL: return y == 7;
    case HS_VERTICAL: return x == 7;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x + y == 7;
    case HS_CROSS: return x == 7 || y == 7;
    case HS_DIAGCROSS: return x == y || x + y == 7;
    default: return false;
  }
}
}  // namespace

COLORREF Brush::solidColor() const {
  // The colour is read from the shared system colour table at each call, so a system-colour brush
  // paints with whatever colour is current.
  return style == BrushStyle::SysColor ? gdi().sysColors.get(sysColorIndex) : color;
}

LOGBRUSH Brush::logBrush() const {
  switch (style) {
    case BrushStyle::Solid:
    case BrushStyle::SysColor: return LOGBRUSH{BS_SOLID, solidColor(), 0};
    case BrushStyle::Null: return LOGBRUSH{BS_NULL, 0, 0};
    case BrushStyle::Hatched: return LOGBRUSH{BS_HATCHED, color, hatch};
    // Pattern brushes report no bitmap handle, because the Brush holds only the copied pixels.
    case BrushStyle::Pattern: return LOGBRUSH{BS_PATTERN, 0, 0};
  }
  // Reached only when style holds a value outside the enumeration, and yields an all-zero
  // LOGBRUSH.
  return {};
}

bool realizeBrush(const Brush& brush, const DeviceContext& dc, Pattern& out) {
  const PixelFormat format = dc.surface().format;
  const POINT offset = dc.deviceOffset();
  out.originX = offset.x + dc.state.brushOrg.x;
  out.originY = offset.y + dc.state.brushOrg.y;
  // Every cell starts opaque; only a hatched brush in transparent mode clears any of them.
  out.opaque.fill(true);
  out.hasGaps = false;
  switch (brush.style) {
    // A null brush gives no pattern; callers read false as "paint nothing".
    case BrushStyle::Null: return false;
    case BrushStyle::Solid:
    case BrushStyle::SysColor: out.pixels.fill(dc.pixelFor(brush.solidColor(), format)); return true;
    case BrushStyle::Hatched: {
      const std::uint32_t ink = dc.pixelFor(brush.color, format);
      const std::uint32_t gap = dc.pixelFor(dc.state.bkColor, format);
      // In TRANSPARENT mode the gap cells are marked not opaque so the destination shows through;
      // in OPAQUE mode they paint with the background colour.
      out.hasGaps = dc.state.bkMode == TRANSPARENT;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
          const bool on = hatchInk(brush.hatch, x, y);
          out.pixels[static_cast<std::size_t>(y * 8 + x)] = on ? ink : gap;
          out.opaque[static_cast<std::size_t>(y * 8 + x)] = on || !out.hasGaps;
        }
      return true;
    }
    case BrushStyle::Pattern: {
      if (brush.patternFormat == format) {
        out.pixels = brush.patternPixels;
      } else if (brush.patternFormat == PixelFormat::Mono) {
        const std::uint32_t zero = dc.pixelFor(dc.state.textColor, format);
        const std::uint32_t one = dc.pixelFor(dc.state.bkColor, format);
        for (std::size_t i = 0; i < 64; ++i) out.pixels[i] = brush.patternPixels[i] ? one : zero;
      } else if (format == PixelFormat::Mono) {
        const std::uint32_t white = dc.pixelFor(dc.state.bkColor, brush.patternFormat);
        for (std::size_t i = 0; i < 64; ++i) out.pixels[i] = brush.patternPixels[i] == white ? 1u : 0u;
      } else {
        // Between two colour formats each pixel goes through its colour: an Indexed8 slot is read
        // as its system-palette colour and then mapped to the target format.
        for (std::size_t i = 0; i < 64; ++i)
          out.pixels[i] = dc.pixelFor(DeviceContext::colorOf(brush.patternPixels[i], brush.patternFormat), format);
      }
      return true;
    }
  }
  return false;
}

}  // namespace win16
