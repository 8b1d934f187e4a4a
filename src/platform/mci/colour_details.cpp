/*
 * Carries a frame's colour-matrix and range tags into a swscale context that converts YUV to RGB.
 */
#include "mci/colour_details.h"

namespace win16 {
namespace {

int matrixOf(AVColorSpace space) {
  switch (space) {
    case AVCOL_SPC_BT709: return SWS_CS_ITU709;
    case AVCOL_SPC_FCC: return SWS_CS_FCC;
    case AVCOL_SPC_SMPTE240M: return SWS_CS_SMPTE240M;
    case AVCOL_SPC_BT2020_NCL:
    // Both BT.2020 variants use swscale's single BT.2020 matrix.
    case AVCOL_SPC_BT2020_CL: return SWS_CS_BT2020;
    // swscale's table gives BT.709 for "RGB" (0); ffmpeg reads such YUV as BT.601.
    default: return SWS_CS_ITU601;
  }
}

}  // namespace

ColourDetails colourDetailsOf(const AVFrame& frame) { return {matrixOf(frame.colorspace), frame.color_range}; }

void applyColourDetails(SwsContext& scaler, const ColourDetails& details) {
  int* inverse = nullptr;
  int* table = nullptr;
  int sourceFull = 0;
  int targetFull = 0;
  int brightness = 0;
  int contrast = 0;
  int saturation = 0;
  // Reads the context's current settings first, so the target table, target range, brightness,
  // contrast and saturation pass through unchanged; a failed query or a missing table leaves the
  // context untouched.
  if (sws_getColorspaceDetails(&scaler, &inverse, &sourceFull, &table, &targetFull, &brightness, &contrast,
                               &saturation) < 0 ||
      !table)
    return;
  // An unspecified range keeps the context's own source range; a JPEG range means full.
  if (details.range != AVCOL_RANGE_UNSPECIFIED) sourceFull = details.range == AVCOL_RANGE_JPEG;
  sws_setColorspaceDetails(&scaler, sws_getCoefficients(details.matrix), sourceFull, table, targetFull, brightness,
                           contrast, saturation);
}

}  // namespace win16
