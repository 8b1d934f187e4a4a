/*
 * Works out, for one bar, the arrow length, the track limits and the thumb length, and converts
 * between a position in the range and the thumb's place on the track. scrollLayout must run first,
 * since every other function here reads its result. The same layout answers which part a point
 * hits and the rectangle of any part. Conversions round to the nearest pixel or position, in
 * 64-bit arithmetic.
 */
#include "scrollbar_layout.h"

#include <algorithm>
#include <cstdint>

namespace win16 {

namespace {
// Rounds a / b to the nearest integer for non-negative b.
int roundedDiv(std::int64_t a, std::int64_t b) {
  // Dividing by zero gives 0. Example: 7/2 gives 4 and -7/2 gives -4; halves round away from zero.
  if (b == 0) return 0;
  return static_cast<int>(a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b));
}
}  // namespace

RECT ScrollLayout::slice(int from, int to) const {
  return vertical ? RECT{bar.left, from, bar.right, to} : RECT{from, bar.top, to, bar.bottom};
}

ScrollLayout scrollLayout(RECT bar, bool vertical, const ScrollRange& range) {
  ScrollLayout l;
  l.bar = bar;
  l.vertical = vertical;
  const int length = l.end() - l.start();
  const int breadth = vertical ? bar.right - bar.left : bar.bottom - bar.top;
  // Arrows are square; on a bar too short for two squares they share its length.
  l.arrow = std::max(0, std::min(breadth, length / 2));
  // The track reaches one pixel into each arrow, so a thumb at either end shares the arrow's line.
  l.trackStart = l.start() + l.arrow - 1;
  l.trackEnd = l.end() - l.arrow + 1;
  // The thumb is square too, and shows only where it fits with room to move.
  if (!range.empty() && l.trackEnd - l.trackStart > breadth) l.thumb = breadth;
  return l;
}

int thumbStartFor(const ScrollLayout& l, const ScrollRange& range, int pos) {
  if (range.empty() || l.thumb == 0) return l.trackStart;
  // Example: track 15 to 85 with a 16-pixel thumb leaves 54 to move. Position 50 in 0..100 gives
  // 15 + 27 = 42.
  const int room = l.trackEnd - l.trackStart - l.thumb;
  const int clamped = std::clamp(pos, range.minPos, range.maxPos);
  return l.trackStart +
         roundedDiv(static_cast<std::int64_t>(clamped - range.minPos) * room, range.maxPos - range.minPos);
}

int posForThumbStart(const ScrollLayout& l, const ScrollRange& range, int thumbStart) {
  const int room = l.trackEnd - l.trackStart - l.thumb;
  // With no range or no room, every thumb place means the minimum.
  if (range.empty() || room <= 0) return range.minPos;
  // Thumb places before or after the track count as its ends.
  const int offset = std::clamp(thumbStart - l.trackStart, 0, room);
  return range.minPos + roundedDiv(static_cast<std::int64_t>(offset) * (range.maxPos - range.minPos), room);
}

ScrollPart scrollPartAt(const ScrollLayout& l, const ScrollRange& range, POINT p) {
  if (!PtInRect(&l.bar, p) || range.empty()) return ScrollPart::None;
  const int a = l.along(p);
  if (a < l.start() + l.arrow) return ScrollPart::LineUp;
  if (a >= l.end() - l.arrow) return ScrollPart::LineDown;
  // Without a thumb, the middle of the bar divides the two page areas.
  if (l.thumb == 0) return a < (l.start() + l.end()) / 2 ? ScrollPart::PageUp : ScrollPart::PageDown;
  // Hits are tested against the stored position, not a dragged thumb.
  const int thumbStart = thumbStartFor(l, range, range.pos);
  if (a < thumbStart) return ScrollPart::PageUp;
  if (a >= thumbStart + l.thumb) return ScrollPart::PageDown;
  return ScrollPart::Thumb;
}

RECT scrollPartRect(const ScrollLayout& l, ScrollPart part, int thumbStart) {
  const int inner0 = l.start() + l.arrow, inner1 = l.end() - l.arrow;
  const bool thumbShown = l.thumb > 0;
  switch (part) {
    case ScrollPart::LineUp: return l.slice(l.start(), l.start() + l.arrow);
    case ScrollPart::LineDown: return l.slice(l.end() - l.arrow, l.end());
    case ScrollPart::Thumb: return thumbShown ? l.slice(thumbStart, thumbStart + l.thumb) : RECT{};
    case ScrollPart::PageUp: return l.slice(inner0, thumbShown ? thumbStart : (inner0 + inner1) / 2);
    case ScrollPart::PageDown: return l.slice(thumbShown ? thumbStart + l.thumb : (inner0 + inner1) / 2, inner1);
    case ScrollPart::None: break;
  }
  return RECT{};
}

}  // namespace win16
