// Pens: the style, width and colour of lines and outlines.
#pragma once

#include "gdi_object.h"
#include "win16/gdi.h"

namespace win16 {

class Pen final : public GdiObject {
 public:
  Pen(UINT penStyle, int penWidth, COLORREF penColor)
      : GdiObject(GdiKind::Pen), style(penStyle), width(penWidth < 1 ? 1 : penWidth), color(penColor) {}

  UINT style;
  int width;
  COLORREF color;

  bool isNull() const { return style == PS_NULL; }
  LOGPEN logPen() const { return LOGPEN{style, POINT{width, 0}, color}; }
};

}  // namespace win16
