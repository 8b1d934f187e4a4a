// Presentation order of pictures whose container stamps them in decode order only (AVI): the
// order has to come from the pictures themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace win16 {

enum class PictureKind {
  Reference,      // I, P (and MPEG-4 sprite) pictures: later pictures may refer to them
  Bidirectional,  // B pictures of the MPEG-1/2/4 family: never referred to, shown at once
  Unknown,
};

// True for codecs whose B pictures are never references, so that the picture types alone give
// the presentation order (MPEG-1, MPEG-2, MPEG-4 part 2).
bool orderFollowsPictureTypes(AVCodecID codec);

// The kind of the first picture in a packet of such a codec; Unknown when no picture header is
// found (an empty packet, damage).
PictureKind pictureKind(AVCodecID codec, const std::uint8_t* data, std::size_t size);

// The presentation rank of each picture given in decode order: a reference picture is shown when
// the next reference picture arrives (or at the end), a bidirectional or unknown one at once.
std::vector<long> presentationRanks(const std::vector<PictureKind>& decodeOrder);

// The presentation rank of each picture given in decode order, from its order key (rising in
// presentation order; PictureCounter), nullopt where none could be read (an empty or damaged
// packet). Such a picture takes the first unfilled gap in its period's count (the count steps
// evenly, so a missing number is a missing picture), else its own place in decode order, so
// that every picture whose key was read keeps its place.
std::vector<long> ranksFromOrderKeys(const std::vector<std::optional<std::int64_t>>& keys);

}  // namespace win16
