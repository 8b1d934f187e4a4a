// The first palette of a frame's colours: they are split into boxes, each time cutting the box of
// most squared error along the component and at the value that leave the least in its two halves
// (Wu's criterion), on the colours' own means rather than on a grid, so that a frame whose colours
// fill a narrow part of the cube is split as finely as one that fills it all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "palette_space.h"

struct BoxMean {
  std::int32_t red;
  std::int32_t green;
  std::int32_t blue;
};

// The mean colour of each of at most `boxes` boxes; fewer when fewer points differ.
std::vector<BoxMean> SplitIntoBoxes(std::vector<PalettePoint> points, std::size_t boxes);
