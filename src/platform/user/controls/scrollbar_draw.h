// Painting a scroll bar in the classic look: black outline, 3-D arrow buttons, the track in the
// scroll bar colour and a square 3-D thumb.
#pragma once

#include "scrollbar_layout.h"

namespace win16 {

struct ScrollLook {
  HBRUSH track;  // the track's brush
  bool enabled = true;
  ScrollPart pressed = ScrollPart::None;  // shown pushed (an arrow) or inverted (a page area)
  int thumbStart = 0;                     // where the thumb is drawn
};

void drawScrollBar(HDC dc, const ScrollLayout& l, const ScrollRange& range, const ScrollLook& look);

}  // namespace win16
