/*
 * Paints one bar from its layout: the outline, each arrow button with its glyph, the track fill,
 * and then, for a live bar, an inverted pressed page area and the thumb. Where the thumb goes and
 * what is pressed come from the ScrollLook, not the range, so a dragged thumb is drawn where the
 * track holds it. A disabled bar, or one with an empty range, shows greyed arrows and a bare
 * track.
 */
#include "scrollbar_draw.h"

#include "control_draw.h"

namespace win16 {

namespace {

RECT inset(RECT r, int by) { return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

void outline(HDC dc, RECT r) { FrameRect(dc, &r, HBRUSH(static_cast<WORD>(COLOR_WINDOWFRAME + 1))); }

// A square button of the bar: its black outline (shared with the bar's), then the raised face.
void drawBarButton(HDC dc, RECT r, bool pushed) {
  outline(dc, r);
  const RECT face = inset(r, 1);
  // A button too small for anything inside its outline shows just the outline.
  if (face.right > face.left && face.bottom > face.top) drawButtonFace(dc, face, pushed);
}

}  // namespace

void drawScrollBar(HDC dc, const ScrollLayout& l, const ScrollRange& range, const ScrollLook& look) {
  outline(dc, l.bar);
  // Disabled bars and bars with empty ranges draw greyed arrows with no thumb and no inverted page
  // area.
  const bool live = look.enabled && !range.empty();
  for (ScrollPart arrow : {ScrollPart::LineUp, ScrollPart::LineDown}) {
    const RECT r = scrollPartRect(l, arrow, 0);
    // Arrows of zero length, on a bar of zero length, are skipped.
    if (r.right <= r.left || r.bottom <= r.top) continue;
    const bool pushed = look.pressed == arrow;
    drawBarButton(dc, r, pushed);
    const bool first = arrow == ScrollPart::LineUp;
    const ArrowDirection d = l.vertical ? (first ? ArrowDirection::Up : ArrowDirection::Down)
                                        : (first ? ArrowDirection::Left : ArrowDirection::Right);
    drawArrowGlyph(dc, inset(r, 1), d, live, pushed);
  }
  // The track, inside the bar's outline and between the arrows' lines.
  RECT track = l.slice(l.start() + l.arrow, l.end() - l.arrow);
  if (l.vertical) {
    track.left += 1;
    track.right -= 1;
  } else {
    track.top += 1;
    track.bottom -= 1;
  }
  // A bar too short to leave any track stops after its arrows.
  if (track.right <= track.left || track.bottom <= track.top) return;
  FillRect(dc, &track, look.track);
  if (!live) return;
  if (look.pressed == ScrollPart::PageUp || look.pressed == ScrollPart::PageDown) {
    RECT page = scrollPartRect(l, look.pressed, look.thumbStart);
    // The inverted page area is clipped to the track, so the arrows' and outline's lines are never
    // inverted.
    IntersectRect(&page, &page, &track);
    InvertRect(dc, &page);
  }
  if (l.thumb > 0) drawBarButton(dc, scrollPartRect(l, ScrollPart::Thumb, look.thumbStart), false);
}

}  // namespace win16
