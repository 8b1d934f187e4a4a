#include "mci/display_turn.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/display.h>
#include <libavutil/pixdesc.h>
}

namespace win16 {
namespace {

constexpr std::size_t kPaletteBytes = 1024;

template <int Bytes>
void turnAs(const std::uint8_t* source, std::ptrdiff_t sourceStride, int width, int height, std::uint8_t* target,
            std::ptrdiff_t targetStride, DisplayTurn t) {
  const int turnedWidth = t.turnedWidth(width, height);
  const int turnedHeight = t.turnedHeight(width, height);
  // Where the turned picture starts, in turned coordinates of the stored origin.
  const std::ptrdiff_t ox = (t.a < 0 ? width - 1 : 0) + (t.c < 0 ? height - 1 : 0);
  const std::ptrdiff_t oy = (t.b < 0 ? width - 1 : 0) + (t.d < 0 ? height - 1 : 0);
  // The turn is its own transpose's inverse: the stored pixel of (x', y') is
  // (a (x' - ox) + b (y' - oy), c (x' - ox) + d (y' - oy)). Targets are written in order, the
  // source read along a row or a column.
  const std::ptrdiff_t step = t.a * Bytes + t.c * sourceStride;
  for (int y = 0; y < turnedHeight; ++y) {
    const std::ptrdiff_t sx = -t.a * ox + t.b * (y - oy);
    const std::ptrdiff_t sy = -t.c * ox + t.d * (y - oy);
    std::ptrdiff_t at = sy * sourceStride + sx * Bytes;
    std::uint8_t* out = target + y * targetStride;
    for (int x = 0; x < turnedWidth; ++x, at += step, out += Bytes) std::memcpy(out, source + at, Bytes);
  }
}

// Bytes per element of each plane, and whether the plane holds thinned chroma; false when the
// format's planes are not arrays of whole elements that can be moved one by one.
struct PlaneLayout {
  int planes = 0;
  std::array<int, 4> bytes{};
  std::array<bool, 4> chroma{};
};

bool planeLayoutOf(const AVPixFmtDescriptor& desc, PlaneLayout& layout) {
  if (desc.flags & (AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_BAYER)) return false;
  // Turned across, chroma thinned only across would be thinned down: another format.
  if (desc.log2_chroma_w != desc.log2_chroma_h) return false;
  for (int i = 0; i < desc.nb_components; ++i) {
    const AVComponentDescriptor& comp = desc.comp[i];
    int& bytes = layout.bytes[comp.plane];
    if (bytes != 0 && bytes != comp.step) return false;
    bytes = comp.step;
    if (i == 1 || i == 2) layout.chroma[comp.plane] = true;
    layout.planes = std::max(layout.planes, comp.plane + 1);
  }
  for (int p = 0; p < layout.planes; ++p) {
    switch (layout.bytes[p]) {
      case 1:
      case 2:
      case 3:
      case 4:
      case 6:
      case 8: break;
      default: return false;
    }
  }
  return layout.planes > 0;
}

}  // namespace

DisplayTurn displayTurnOfMatrix(const std::int32_t matrix[9]) {
  const double rotation = av_display_rotation_get(matrix);  // degrees anticlockwise
  if (!std::isfinite(rotation)) return {};
  double clockwise = std::fmod(-std::round(rotation), 360.0);
  if (clockwise < 0) clockwise += 360.0;
  // Mirrored pictures show in the signs of the entries that map x to x' (0), y to x' (3) and
  // y to y' (4).
  if (clockwise == 0) return matrix[4] < 0 ? DisplayTurn{1, 0, 0, -1} : DisplayTurn{};
  if (clockwise == 90) return matrix[3] > 0 ? DisplayTurn{0, 1, 1, 0} : DisplayTurn{0, 1, -1, 0};
  if (clockwise == 180) return {matrix[0] < 0 ? -1 : 1, 0, 0, matrix[4] < 0 ? -1 : 1};
  if (clockwise == 270) return matrix[3] < 0 ? DisplayTurn{0, -1, -1, 0} : DisplayTurn{0, -1, 1, 0};
  return {};
}

DisplayTurn displayTurnOf(const AVStream& stream) {
  std::size_t size = 0;
  const std::uint8_t* data = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
  if (!data || size < 9 * sizeof(std::int32_t)) return {};
  std::int32_t matrix[9];
  std::memcpy(matrix, data, sizeof matrix);
  return displayTurnOfMatrix(matrix);
}

void turnElements(const std::uint8_t* source, std::ptrdiff_t sourceStride, int width, int height, int bytes,
                  std::uint8_t* target, std::ptrdiff_t targetStride, DisplayTurn turn) {
  switch (bytes) {
    case 1: return turnAs<1>(source, sourceStride, width, height, target, targetStride, turn);
    case 2: return turnAs<2>(source, sourceStride, width, height, target, targetStride, turn);
    case 3: return turnAs<3>(source, sourceStride, width, height, target, targetStride, turn);
    case 4: return turnAs<4>(source, sourceStride, width, height, target, targetStride, turn);
    case 6: return turnAs<6>(source, sourceStride, width, height, target, targetStride, turn);
    case 8: return turnAs<8>(source, sourceStride, width, height, target, targetStride, turn);
    default: return;
  }
}

const AVFrame* TurnedPicture::of(const AVFrame& picture, std::uint64_t serial, DisplayTurn turn) {
  if (valid_ && serial == serial_) return turned_.get();
  valid_ = false;
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture.format));
  PlaneLayout layout;
  if (!turned_ || !desc || !planeLayoutOf(*desc, layout)) return nullptr;
  for (int p = 0; p < layout.planes; ++p)
    if (!picture.data[p]) return nullptr;
  const int width = turn.turnedWidth(picture.width, picture.height);
  const int height = turn.turnedHeight(picture.width, picture.height);
  AVFrame& out = *turned_;
  if (out.format != picture.format || out.width != width || out.height != height || !out.data[0]) {
    av_frame_unref(&out);
    out.format = picture.format;
    out.width = width;
    out.height = height;
    if (av_frame_get_buffer(&out, 0) < 0) {
      av_frame_unref(&out);
      return nullptr;
    }
  }
  for (int p = 0; p < layout.planes; ++p) {
    // Chroma is thinned alike across and down, so a turned plane is the turned picture's plane.
    const int shift = layout.chroma[p] ? desc->log2_chroma_w : 0;
    const int planeWidth = -((-picture.width) >> shift);
    const int planeHeight = -((-picture.height) >> shift);
    turnElements(picture.data[p], picture.linesize[p], planeWidth, planeHeight, layout.bytes[p], out.data[p],
                 out.linesize[p], turn);
  }
  if ((desc->flags & AV_PIX_FMT_FLAG_PAL) && picture.data[1] && out.data[1])
    std::memcpy(out.data[1], picture.data[1], kPaletteBytes);
  out.colorspace = picture.colorspace;
  out.color_range = picture.color_range;
  out.color_primaries = picture.color_primaries;
  out.color_trc = picture.color_trc;
  out.chroma_location = picture.chroma_location;
  serial_ = serial;
  valid_ = true;
  return turned_.get();
}

}  // namespace win16
