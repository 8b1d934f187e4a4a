// Edits of an MP4/MOV file's boxes in place, for fixtures ffmpeg's tool cannot write directly.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace quenzar::testing {

// Rewrites the display matrix of every track header (tkhd): a, b, u, c, d, v, x, y, w, with a to
// d, x and y in 16.16 fixed point and u, v, w in 2.30. False when the file has no track header.
bool setTrackMatrix(const std::string& path, const std::array<std::int32_t, 9>& matrix);

}  // namespace quenzar::testing
