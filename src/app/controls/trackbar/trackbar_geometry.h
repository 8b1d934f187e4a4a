// Where the trackbar's channel and thumb lie, and how positions map to pixels and back.
#pragma once

#include <cstdint>

#include "trackbar_data.h"
#include "win16/types.h"

int PositionToPixel(const TrackbarData& trackbar, std::int32_t position);
std::int32_t PixelToPosition(const TrackbarData& trackbar, int x);

// The channel from the client area and the thumb size (WM_SIZE).
void LayOutChannel(TrackbarData& trackbar);

// Moves the thumb to the position (clamped into the range, which becomes the position) and
// redraws the old and new places at once.
void MoveThumb(TrackbarData& trackbar, std::int32_t position);

// The part of the trackbar under a client point: kPartThumb, kPartPageUp (channel left of the
// thumb), kPartPageDown (right of it), or kPartNone.
std::int16_t TrackbarHitTest(const TrackbarData& trackbar, win16::POINT point);
