// Drawing the trackbar: the thumb image over its mask, then the sunken channel with its
// checkerboard and the selection.
#pragma once

#include "trackbar_data.h"
#include "win16/types.h"

// The whole of WM_PAINT; a DC in wParam is painted into instead of beginning a paint.
void PaintTrackbar(TrackbarData& trackbar, win16::HDC given);
