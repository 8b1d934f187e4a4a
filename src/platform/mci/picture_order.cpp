#include "mci/picture_order.h"

namespace win16 {
namespace {

// Start codes: 00 00 01 followed by this byte.
constexpr std::uint8_t kMpeg4VopStart = 0xB6;
constexpr std::uint8_t kMpeg12PictureStart = 0x00;

// The offset just past the first start code 00 00 01 `code`, or `size` when there is none.
std::size_t afterStartCode(const std::uint8_t* data, std::size_t size, std::uint8_t code) {
  for (std::size_t i = 0; i + 3 < size; ++i)
    if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1 && data[i + 3] == code) return i + 4;
  return size;
}

}  // namespace

bool orderFollowsPictureTypes(AVCodecID codec) {
  return codec == AV_CODEC_ID_MPEG4 || codec == AV_CODEC_ID_MPEG1VIDEO ||
         codec == AV_CODEC_ID_MPEG2VIDEO;
}

PictureKind pictureKind(AVCodecID codec, const std::uint8_t* data, std::size_t size) {
  if (!data) return PictureKind::Unknown;
  if (codec == AV_CODEC_ID_MPEG4) {
    // vop_coding_type, the first two bits after the start code: I, P, B, S(prite).
    const std::size_t at = afterStartCode(data, size, kMpeg4VopStart);
    if (at >= size) return PictureKind::Unknown;
    return (data[at] >> 6) == 2 ? PictureKind::Bidirectional : PictureKind::Reference;
  }
  if (codec == AV_CODEC_ID_MPEG1VIDEO || codec == AV_CODEC_ID_MPEG2VIDEO) {
    // 10 bits of temporal_reference, then picture_coding_type: 1 I, 2 P, 3 B, 4 D.
    const std::size_t at = afterStartCode(data, size, kMpeg12PictureStart);
    if (at + 1 >= size) return PictureKind::Unknown;
    const int type = (data[at + 1] >> 3) & 7;
    if (type == 3) return PictureKind::Bidirectional;
    return type >= 1 && type <= 4 ? PictureKind::Reference : PictureKind::Unknown;
  }
  return PictureKind::Unknown;
}

std::vector<long> presentationRanks(const std::vector<PictureKind>& decodeOrder) {
  std::vector<long> rank(decodeOrder.size());
  long next = 0;
  long held = -1;  // the reference picture waiting for the next one
  for (std::size_t i = 0; i < decodeOrder.size(); ++i) {
    if (decodeOrder[i] == PictureKind::Reference) {
      if (held >= 0) rank[held] = next++;
      held = static_cast<long>(i);
    } else {
      rank[i] = next++;
    }
  }
  if (held >= 0) rank[held] = next;
  return rank;
}

}  // namespace win16
