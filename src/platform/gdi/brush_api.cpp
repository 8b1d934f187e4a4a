// Brush and pen creation, and the system colours.
#include "bitmap.h"
#include "brush.h"
#include "gdi_state.h"
#include "pen.h"
#include "win16/gdi.h"

namespace win16 {

HBRUSH CreateSolidBrush(COLORREF color) {
  auto b = std::make_unique<Brush>(BrushStyle::Solid);
  b->color = color;
  return HBRUSH(gdi().add(std::move(b)));
}

HBRUSH CreateHatchBrush(int style, COLORREF color) {
  // Styles outside HS_HORIZONTAL..HS_DIAGCROSS give a null handle and no brush is made.
  if (style < HS_HORIZONTAL || style > HS_DIAGCROSS) return HBRUSH{};
  auto b = std::make_unique<Brush>(BrushStyle::Hatched);
  b->color = color;
  b->hatch = style;
  return HBRUSH(gdi().add(std::move(b)));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  GdiState& g = gdi();
  const Bitmap* bm = g.find<Bitmap>(bitmap, GdiKind::Bitmap);
  if (!bm) return HBRUSH{};
  // The brush keeps its own copy of the top-left 8x8 pixels (repeating a smaller bitmap), so
  // the bitmap may be deleted afterwards.
  auto b = std::make_unique<Brush>(BrushStyle::Pattern);
  b->patternFormat = bm->format();
  const Surface& s = bm->surface();
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      b->patternPixels[static_cast<std::size_t>(y * 8 + x)] = s.get(x % s.width, y % s.height);
  return HBRUSH(g.add(std::move(b)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return HBRUSH{};
  switch (brush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(brush->lbColor);
    // A null brush is the shared stock object rather than a new one, so no fresh handle is
    // allocated.
    case BS_NULL: return HBRUSH(GetStockObject(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(brush->lbHatch, brush->lbColor);
    // For BS_PATTERN, lbHatch carries the bitmap handle; its low 16 bits are taken as the HBITMAP.
    case BS_PATTERN: return CreatePatternBrush(HBITMAP(static_cast<WORD>(brush->lbHatch)));
    default: return HBRUSH{};
  }
}

HPEN CreatePen(int style, int width, COLORREF color) {
  // Only styles from PS_SOLID to PS_INSIDEFRAME are accepted; the width is passed on unchecked.
  if (style < static_cast<int>(PS_SOLID) || style > static_cast<int>(PS_INSIDEFRAME)) return HPEN{};
  return HPEN(gdi().add(std::make_unique<Pen>(static_cast<UINT>(style), width, color)));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  // Only lopnWidth.x is used as the pen width.
  return pen ? CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor) : HPEN{};
}

COLORREF GetSysColor(int index) { return gdi().sysColors.get(index); }

void SetSysColors(int count, const int* indexes, const COLORREF* colors) {
  if (count <= 0 || !indexes || !colors) return;
  GdiState& g = gdi();
  bool changed = false;
  // The set call comes before || so every entry is still written after an earlier one reported a
  // change. The hook fires once, and only if some set call returned true.
  for (int i = 0; i < count; ++i) changed = g.sysColors.set(indexes[i], colors[i]) || changed;
  if (changed && g.hooks.sysColorsChanged) g.hooks.sysColorsChanged();
}

}  // namespace win16
