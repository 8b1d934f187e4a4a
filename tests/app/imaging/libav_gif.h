// Decodes a GIF file with FFmpeg's GIF decoder: a second opinion, written by other hands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quenzar::testing {

struct LibavImage {
  std::string error;  // empty on success
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // r, g, b per pixel, top row first
};

LibavImage DecodeGifWithLibav(const std::vector<std::uint8_t>& file);

}  // namespace quenzar::testing
