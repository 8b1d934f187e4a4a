// Brushes: solid, hatched, pattern (an 8x8 copy of a bitmap), null, and the system-colour
// brushes whose colour follows SetSysColors.
#pragma once

#include <array>
#include <cstdint>

#include "gdi_object.h"
#include "surface.h"
#include "win16/gdi.h"

namespace win16 {

class DeviceContext;

enum class BrushStyle { Solid, Null, Hatched, Pattern, SysColor };

class Brush final : public GdiObject {
 public:
  explicit Brush(BrushStyle kindOfBrush) : GdiObject(GdiKind::Brush), style(kindOfBrush) {}

  BrushStyle style;
  COLORREF color = 0;     // solid and hatched
  int hatch = 0;          // HS_*
  int sysColorIndex = 0;  // COLOR_* of a system-colour brush
  // Pattern brushes: the pixels of the bitmap's top-left 8x8 corner, in its format.
  PixelFormat patternFormat = PixelFormat::Mono;
  std::array<std::uint32_t, 64> patternPixels{};

  // The colour a solid or system-colour brush paints with now.
  COLORREF solidColor() const;
  LOGBRUSH logBrush() const;
};

// A brush made ready for one surface: 8x8 device pixel values, repeated across the surface with
// the brush origin, so patterns line up across separate calls.
struct Pattern {
  std::array<std::uint32_t, 64> pixels{};
  // Hatch gaps of a hatched brush in transparent mode let the destination through.
  std::array<bool, 64> opaque{};
  bool hasGaps = false;
  int originX = 0;
  int originY = 0;

  int cell(int x, int y) const { return ((y - originY) & 7) * 8 + ((x - originX) & 7); }
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(cell(x, y))]; }
};

// The brush as it paints on `dc`'s surface, or nothing for a null brush.
bool realizeBrush(const Brush& brush, const DeviceContext& dc, Pattern& out);

}  // namespace win16
