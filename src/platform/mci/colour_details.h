// How a picture's YUV values are to be read as colours: the matrix and the range the stream
// gives, else what ffmpeg's own conversion assumes, so that a frame converts the way ffmpeg's
// frame export converts it.
#pragma once

#include "mci/av_handles.h"

namespace win16 {

struct ColourDetails {
  int matrix = SWS_CS_ITU601;  // a SWS_CS_* value
  // Full (0..255) or limited (16..235, chroma 16..240); unspecified leaves the pixel format's own
  // (full for the yuvj formats, limited for other YUV).
  AVColorRange range = AVCOL_RANGE_UNSPECIFIED;
  friend bool operator==(const ColourDetails&, const ColourDetails&) = default;
};

// The frame's own tags: BT.709, FCC, SMPTE 240M and BT.2020 where tagged so, BT.601 otherwise
// (untagged, BT.601 in any of its names, and tags swscale has no matrix for); its range tag.
ColourDetails colourDetailsOf(const AVFrame& frame);

// Sets the details on a context converting to RGB; one that cannot take them (not reading YUV)
// keeps its own.
void applyColourDetails(SwsContext& scaler, const ColourDetails& details);

}  // namespace win16
