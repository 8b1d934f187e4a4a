/*
 * Maps 32-bit positions to channel pixels and back, derives the channel from the client area, and
 * places the thumb on it. LayOutChannel must run first, since both mappings read channel and
 * channelWidth. MoveThumb sets thumb, which TrackbarHitTest then reads.
 */
#include "trackbar_geometry.h"

#include "long_mul_div.h"
#include "win16/user.h"

using namespace win16;

namespace {

// The thumb reaches this far above and below the channel.
constexpr int kThumbOverhang = 3;

std::int32_t Clamp(const TrackbarData& t, std::int32_t p) {
  if (p > t.rangeMax) p = t.rangeMax;
  if (p < t.rangeMin) p = t.rangeMin;
  return p;
}

// Sums and differences of the mapping wrap at 32 bits, so that a range spanning all of them or
// a product saturated by LongMulDiv keeps its long-standing result instead of overflowing.
std::int32_t Difference(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

std::int32_t Sum(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

int PositionToPixel(const TrackbarData& t, std::int32_t p) {
  if (t.rangeMin == t.rangeMax) return t.channel.left;
  // With range 0 to 100, left 10 and width 201, position 50 gives 50 * 200 / 100 = 100, so pixel
  // 110; the maximum lands on 210.
  const std::int32_t offset =
      LongMulDiv(Difference(p, t.rangeMin), t.channelWidth - 1, Difference(t.rangeMax, t.rangeMin));
  return static_cast<std::int16_t>(Sum(t.channel.left, offset));
}

std::int32_t PixelToPosition(const TrackbarData& t, int x) {
  // The same numbers inverted: x = 110 gives 0 + 100 * 100 / 200 = 50.
  if (t.channelWidth <= 1 || x <= t.channel.left) return t.rangeMin;
  if (x >= t.channel.right) return t.rangeMax;
  return Sum(t.rangeMin, LongMulDiv(x - t.channel.left, Difference(t.rangeMax, t.rangeMin), t.channelWidth - 1));
}

void LayOutChannel(TrackbarData& t) {
  GetClientRect(t.window, &t.channel);
  t.channel.bottom = t.channel.top + t.thumbHeight - kThumbOverhang;
  t.channel.top += kThumbOverhang;
  t.channel.left += t.thumbWidth / 2;
  t.channel.right -= t.thumbWidth / 2;
  t.channelWidth = static_cast<std::int16_t>(t.channel.right - t.channel.left);
  // A zero width marks the trackbar empty, which hit testing refuses, and is held at 1 so that
  // channelWidth - 1 is zero in the mappings.
  if (t.channelWidth == 0) {
    t.flags |= TRKF_EMPTY;
    t.channelWidth = 1;
  } else {
    t.flags &= static_cast<std::uint8_t>(~TRKF_EMPTY);
  }
}

void MoveThumb(TrackbarData& t, std::int32_t p) {
  // The old place is invalidated before the move and the new place after it, so UpdateWindow
  // paints both together.
  InvalidateRect(t.window, &t.thumb, TRUE);
  p = Clamp(t, p);
  t.position = p;
  const int x = PositionToPixel(t, p);
  const int left = x - t.thumbWidth / 2;
  t.thumb = RECT{left, t.channel.top - kThumbOverhang, left + t.thumbWidth, t.channel.bottom + kThumbOverhang};
  InvalidateRect(t.window, &t.thumb, TRUE);
  UpdateWindow(t.window);
}

std::int16_t TrackbarHitTest(const TrackbarData& t, POINT point) {
  if (t.flags & TRKF_EMPTY) return kPartNone;
  // The thumb is tested first because it covers part of the channel.
  if (PtInRect(&t.thumb, point)) return kPartThumb;
  if (PtInRect(&t.channel, point)) return point.x < t.thumb.left ? kPartPageUp : kPartPageDown;
  return kPartNone;
}
