// The colour space the quality palette measures in: squared distances in 8-bit RGB, weighted
// as the eye tells the components apart; the palette a component per array; and the colours it
// is fitted to, each the mean of the pixels of one cell. All in integers, so that every decision
// comes out the same on every machine.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int kPaletteEntries = 256;

// Squared distances weigh green above red above blue (3 : 4 : 2), yet stay close enough to plain
// RGB that the error they stand for is near the one PSNR counts.
inline constexpr std::int32_t kRedWeight = 3;
inline constexpr std::int32_t kGreenWeight = 4;
inline constexpr std::int32_t kBlueWeight = 2;

// Where an unused entry stands: farther from every colour than any used entry can be.
inline constexpr std::int32_t kUnusedEntry = 4096;

// The palette as the searches read it: a component per array.
struct PaletteEntries {
  alignas(32) std::array<std::int32_t, kPaletteEntries> red;
  alignas(32) std::array<std::int32_t, kPaletteEntries> green;
  alignas(32) std::array<std::int32_t, kPaletteEntries> blue;
};

// The colours of one cell, and where their mean stands.
struct PalettePoint {
  std::uint32_t cell;
  std::uint32_t count;
  std::uint64_t sumRed;
  std::uint64_t sumGreen;
  std::uint64_t sumBlue;
  std::int32_t red;
  std::int32_t green;
  std::int32_t blue;
  std::uint64_t weight;  // count x the weighted square of the mean colour
};

// The weighted squared length of a sum of colours, divided by their count: count x the weighted
// square of their mean. At most 9 x 255^2 x count, so 64 bits hold it.
inline std::uint64_t WeightedSquares(std::uint64_t red, std::uint64_t green, std::uint64_t blue, std::uint64_t count) {
  // Sums below 2^29 (any box of a frame up to 1920 x 1080) keep the weighted squares below 2^62:
  // the same quotient without 128-bit division.
  constexpr std::uint64_t kSmall = std::uint64_t{1} << 29;
  if (red < kSmall && green < kSmall && blue < kSmall)
    return (kRedWeight * red * red + kGreenWeight * green * green + kBlueWeight * blue * blue) / count;
  using Wide = unsigned __int128;
  const Wide squares =
      Wide(kRedWeight) * red * red + Wide(kGreenWeight) * green * green + Wide(kBlueWeight) * blue * blue;
  return static_cast<std::uint64_t>(squares / count);
}

// The rounded quotient of a sum by a positive count.
inline std::int32_t RoundedMean(std::uint64_t sum, std::uint64_t count) {
  return static_cast<std::int32_t>((2 * sum + count) / (2 * count));
}
