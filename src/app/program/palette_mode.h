// How a true-colour frame's GIF palette is chosen.
#pragma once

#include <cstdint>

enum class PaletteMode : std::uint8_t {
  kPopularity,  // 8 fixed colours and the 248 most frequent 6-bit colours
  kQuality,     // 256 colours fitted to the frame (quality_palette.h)
};
