// The entry of a palette nearest to colours, by the weighted distance of palette_space.h, the
// lowest index among equals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "palette_space.h"

// Looking at every entry: for the odd colour.
int NearestEntry(const PaletteEntries& e, std::int32_t red, std::int32_t green, std::int32_t blue);

// Finds the nearest entry of many points at once. The points are grouped by regions of 32 values a
// component, and the points of a region look only at the entries that can be nearest to a colour
// in it: those whose least distance from the region is no more than the greatest distance of
// some entry. Entries outside 0 to 255 (unused ones) are never nearest while one is inside. The
// answers are those of a search of every entry, the lowest index among equals.
class RegionSearch {
 public:
  static constexpr int kRegionBits = 3;
  static constexpr int kRegionSide = 1 << (8 - kRegionBits);
  static constexpr std::size_t kRegions = std::size_t{1} << (3 * kRegionBits);

  // Which instructions search: AVX2 where the processor has them, or plain C++ everywhere. Both
  // give the same answers.
  enum class Path { kFastest, kPortable };

  // Groups the points by region.
  explicit RegionSearch(const std::vector<PalettePoint>& points);

  // The nearest entry of each point and, when asked, its distance. At least one entry must be
  // inside 0 to 255.
  void Run(const PaletteEntries& e, std::uint8_t* index, std::uint32_t* distance, Path path = Path::kFastest) const;

 private:
  static std::size_t RegionOf(const PalettePoint& p);

  std::vector<std::uint32_t> regions_;  // the regions that hold points, in order
  std::vector<std::uint32_t> starts_;   // where each one's points start in order_
  std::vector<std::uint32_t> order_;    // the points, region by region
  // The points' colours in that order, eight more at the end so that eight can always be read:
  // red | green << 16 and blue, for pairs of 16-bit products, and their weighted squares.
  std::vector<std::int32_t> redGreen_;
  std::vector<std::int32_t> blue_;
  std::vector<std::int32_t> squares_;
};
