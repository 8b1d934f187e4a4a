// A platform-internal way for the video device to put decoded true-colour rows on a true-colour
// screen without a DIB in between: the same clipping and dirty-area tracking as SetDIBitsToDevice.
#pragma once

#include <cstddef>

#include "win16/types.h"

namespace win16 {

// Copies width x height B,G,R,0 rows (top row first) to x, y of the DC. False, drawing nothing,
// when the DC's surface is not true colour or the DC does not exist; the caller then draws
// through a DIB.
bool BlitBgrxRows(HDC hdc, int x, int y, int width, int height, const BYTE* rows, std::size_t stride);

}  // namespace win16
