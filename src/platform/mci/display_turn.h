// The turn a stream's display matrix asks for (a phone held upright stores its pictures on their
// side and says so in the matrix), and turning pictures by it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mci/av_handles.h"

namespace win16 {

// One of the eight turns that keep the pixel grid: the stored pixel (x, y) shows at
// (a x + c y, b x + d y), moved so that the picture starts at 0.
struct DisplayTurn {
  int a = 1;
  int b = 0;
  int c = 0;
  int d = 1;

  bool isNone() const { return a == 1 && d == 1; }
  bool swapsAxes() const { return a == 0; }
  int turnedWidth(int width, int height) const { return swapsAxes() ? height : width; }
  int turnedHeight(int width, int height) const { return swapsAxes() ? width : height; }
  friend bool operator==(const DisplayTurn&, const DisplayTurn&) = default;
};

// The turn of a display matrix (nine 16.16 and 2.30 fixed-point numbers, as streams carry it),
// decided as ffmpeg's frame export decides it: the rotation rounded to whole degrees, taken
// within a degree of a right angle, and the signs of the matrix for mirroring. Other angles,
// and matrices that flatten the picture, are no turn.
DisplayTurn displayTurnOfMatrix(const std::int32_t matrix[9]);
// The stream's matrix's turn; none without one.
DisplayTurn displayTurnOf(const AVStream& stream);

// Copies `width` x `height` elements of `bytes` bytes each (1, 2, 3, 4, 6 or 8), turned, into
// the turned size at `target`. Strides may be negative (pictures stored bottom-up).
void turnElements(const std::uint8_t* source, std::ptrdiff_t sourceStride, int width, int height, int bytes,
                  std::uint8_t* target, std::ptrdiff_t targetStride, DisplayTurn turn);

// Keeps the turned copy of the picture last asked for.
class TurnedPicture {
 public:
  // `picture` turned, with its colour tags and palette; copied again only for another serial.
  // Null when its pixel format cannot be turned plane by plane (chroma thinned unlike across
  // and down, packed YUV, bit-packed pixels) or memory runs out.
  const AVFrame* of(const AVFrame& picture, std::uint64_t serial, DisplayTurn turn);

 private:
  av::FramePtr turned_ = av::makeFrame();
  std::uint64_t serial_ = 0;
  bool valid_ = false;
};

}  // namespace win16
