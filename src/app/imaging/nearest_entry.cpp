#include "nearest_entry.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <bit>

namespace {

// Which entries can be nearest to some colour of a region: those whose least distance from the
// region is no more than the greatest distance of the entry whose greatest is least. A bit per
// entry, eight entries to a byte.
using Reachable = std::array<std::uint8_t, kPaletteEntries / 8>;

std::int32_t Squared(std::int32_t v) { return v * v; }

// For the region whose components run from low to low + side - 1.
Reachable ReachablePortable(const PaletteEntries& e, std::int32_t lowRed, std::int32_t lowGreen, std::int32_t lowBlue,
                            std::int32_t side) {
  const std::int32_t highRed = lowRed + side - 1;
  const std::int32_t highGreen = lowGreen + side - 1;
  const std::int32_t highBlue = lowBlue + side - 1;
  std::array<std::int32_t, kPaletteEntries> nearest;
  std::int32_t bound = INT32_MAX;
  for (std::size_t i = 0; i < kPaletteEntries; ++i) {
    const std::int32_t r = e.red[i];
    const std::int32_t g = e.green[i];
    const std::int32_t b = e.blue[i];
    nearest[i] = kRedWeight * Squared(std::max({lowRed - r, r - highRed, 0})) +
                 kGreenWeight * Squared(std::max({lowGreen - g, g - highGreen, 0})) +
                 kBlueWeight * Squared(std::max({lowBlue - b, b - highBlue, 0}));
    bound = std::min(bound, kRedWeight * Squared(std::max(r - lowRed, highRed - r)) +
                                kGreenWeight * Squared(std::max(g - lowGreen, highGreen - g)) +
                                kBlueWeight * Squared(std::max(b - lowBlue, highBlue - b)));
  }
  Reachable reachable{};
  for (std::size_t i = 0; i < kPaletteEntries; ++i)
    reachable[i / 8] = static_cast<std::uint8_t>(reachable[i / 8] | (nearest[i] <= bound) << (i % 8));
  return reachable;
}

// One component's part of the least and greatest distances of eight entries from the region.
__attribute__((target("avx2"))) inline void AddReachAvx2(const std::int32_t* entries, std::int32_t low,
                                                         std::int32_t side, std::int32_t weight, __m256i& nearest,
                                                         __m256i& farthest) {
  const __m256i v = _mm256_load_si256(reinterpret_cast<const __m256i*>(entries));
  const __m256i lowest = _mm256_set1_epi32(low);
  const __m256i highest = _mm256_set1_epi32(low + side - 1);
  const __m256i near = _mm256_max_epi32(_mm256_max_epi32(_mm256_sub_epi32(lowest, v), _mm256_sub_epi32(v, highest)),
                                        _mm256_setzero_si256());
  const __m256i far = _mm256_max_epi32(_mm256_sub_epi32(v, lowest), _mm256_sub_epi32(highest, v));
  const __m256i w = _mm256_set1_epi32(weight);
  nearest = _mm256_add_epi32(nearest, _mm256_mullo_epi32(_mm256_mullo_epi32(near, near), w));
  farthest = _mm256_add_epi32(farthest, _mm256_mullo_epi32(_mm256_mullo_epi32(far, far), w));
}

// The same as ReachablePortable, eight entries at a time.
__attribute__((target("avx2"))) Reachable ReachableAvx2(const PaletteEntries& e, std::int32_t lowRed,
                                                        std::int32_t lowGreen, std::int32_t lowBlue,
                                                        std::int32_t side) {
  constexpr std::size_t kVectors = kPaletteEntries / 8;
  __m256i nearest[kVectors];
  __m256i bound = _mm256_set1_epi32(INT32_MAX);
  for (std::size_t v = 0; v < kVectors; ++v) {
    nearest[v] = _mm256_setzero_si256();
    __m256i farthest = _mm256_setzero_si256();
    AddReachAvx2(&e.red[8 * v], lowRed, side, kRedWeight, nearest[v], farthest);
    AddReachAvx2(&e.green[8 * v], lowGreen, side, kGreenWeight, nearest[v], farthest);
    AddReachAvx2(&e.blue[8 * v], lowBlue, side, kBlueWeight, nearest[v], farthest);
    bound = _mm256_min_epi32(bound, farthest);
  }
  // The least of the eight lanes, in every lane.
  bound = _mm256_min_epi32(bound, _mm256_permute2x128_si256(bound, bound, 1));
  bound = _mm256_min_epi32(bound, _mm256_shuffle_epi32(bound, 0x4E));
  bound = _mm256_min_epi32(bound, _mm256_shuffle_epi32(bound, 0xB1));
  Reachable reachable;
  for (std::size_t v = 0; v < kVectors; ++v) {
    const __m256i beyond = _mm256_cmpgt_epi32(nearest[v], bound);
    reachable[v] = static_cast<std::uint8_t>(~_mm256_movemask_ps(_mm256_castsi256_ps(beyond)) & 0xFF);
  }
  return reachable;
}

// A distance and an entry in one number, distance << 8 | entry, so that the least of them is the
// nearest entry and, among equals, the lowest. Distances within 0 to 255 are below 2^20.
constexpr int kEntryBits = 8;
constexpr std::uint32_t kEntryMask = (1u << kEntryBits) - 1;

bool InRange(std::int32_t v) { return v >= 0 && v <= 255; }

// The entries a region's points look at, with what the searches need of each: its colour, and
// for the eight-point search the parts of the distance that depend on the entry alone.
struct Candidates {
  std::array<std::int32_t, kPaletteEntries> red;
  std::array<std::int32_t, kPaletteEntries> green;
  std::array<std::int32_t, kPaletteEntries> blue;
  std::array<std::int32_t, kPaletteEntries> index;
  // The distance of point p from entry c is P + C - T, where P is p's weighted square, C is c's,
  // and T = 2 x (3 pr cr + 4 pg cg + 2 pb cb): 2 x weight x each component, as 16-bit pairs
  // (red | green << 16, blue) whose products with the point's pairs sum T; and C << 8 | index.
  std::array<std::int32_t, kPaletteEntries> twiceRedGreen;
  std::array<std::int32_t, kPaletteEntries> twiceBlue;
  std::array<std::int32_t, kPaletteEntries> squareAndIndex;
  std::size_t count = 0;

  void Fill(const PaletteEntries& e, const Reachable& reachable) {
    count = 0;
    for (std::size_t byte = 0; byte < reachable.size(); ++byte) {
      for (unsigned bits = reachable[byte]; bits != 0; bits &= bits - 1) {
        const std::size_t i = 8 * byte + static_cast<std::size_t>(std::countr_zero(bits));
        const std::int32_t r = e.red[i];
        const std::int32_t g = e.green[i];
        const std::int32_t b = e.blue[i];
        if (!InRange(r) || !InRange(g) || !InRange(b)) continue;  // unused: never the nearest
        red[count] = r;
        green[count] = g;
        blue[count] = b;
        index[count] = static_cast<std::int32_t>(i);
        twiceRedGreen[count] = (2 * kRedWeight * r) | (2 * kGreenWeight * g) << 16;
        twiceBlue[count] = 2 * kBlueWeight * b;
        const std::int32_t square = kRedWeight * r * r + kGreenWeight * g * g + kBlueWeight * b * b;
        squareAndIndex[count] = square << kEntryBits | static_cast<std::int32_t>(i);
        ++count;
      }
    }
  }
};

void NearestOfPointsPortable(const Candidates& c, const std::int32_t* redGreen, const std::int32_t* blue,
                             std::size_t points, std::uint32_t* nearest) {
  for (std::size_t k = 0; k < points; ++k) {
    const std::int32_t r = redGreen[k] & 0xFFFF;
    const std::int32_t g = redGreen[k] >> 16;
    const std::int32_t b = blue[k];
    std::uint32_t best = UINT32_MAX;
    for (std::size_t j = 0; j < c.count; ++j) {
      const std::int32_t d = kRedWeight * Squared(c.red[j] - r) + kGreenWeight * Squared(c.green[j] - g) +
                             kBlueWeight * Squared(c.blue[j] - b);
      best = std::min(best, static_cast<std::uint32_t>(d) << kEntryBits | static_cast<std::uint32_t>(c.index[j]));
    }
    nearest[k] = best;
  }
}

// The same, eight points at a time, each lane keeping its least distance-and-entry. Eight points
// are read and written even where fewer are left.
__attribute__((target("avx2"))) void NearestOfPointsAvx2(const Candidates& c, const std::int32_t* redGreen,
                                                         const std::int32_t* blue, const std::int32_t* squares,
                                                         std::size_t points, std::uint32_t* nearest) {
  for (std::size_t k = 0; k < points; k += 8) {
    const __m256i rg = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(redGreen + k));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(blue + k));
    const __m256i square =
        _mm256_slli_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(squares + k)), kEntryBits);
    __m256i best = _mm256_set1_epi32(INT32_MAX);
    for (std::size_t j = 0; j < c.count; ++j) {
      const __m256i twice = _mm256_add_epi32(_mm256_madd_epi16(rg, _mm256_set1_epi32(c.twiceRedGreen[j])),
                                             _mm256_madd_epi16(b, _mm256_set1_epi32(c.twiceBlue[j])));
      const __m256i d = _mm256_sub_epi32(_mm256_add_epi32(square, _mm256_set1_epi32(c.squareAndIndex[j])),
                                         _mm256_slli_epi32(twice, kEntryBits));
      best = _mm256_min_epi32(best, d);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(nearest + k), best);
  }
}

std::int32_t WeightedDistance(const PaletteEntries& e, std::size_t i, std::int32_t red, std::int32_t green,
                              std::int32_t blue) {
  const std::int32_t dr = e.red[i] - red;
  const std::int32_t dg = e.green[i] - green;
  const std::int32_t db = e.blue[i] - blue;
  return kRedWeight * dr * dr + kGreenWeight * dg * dg + kBlueWeight * db * db;
}

}  // namespace

int NearestEntry(const PaletteEntries& e, std::int32_t red, std::int32_t green, std::int32_t blue) {
  int best = 0;
  std::int32_t bestDistance = INT32_MAX;
  for (std::size_t i = 0; i < kPaletteEntries; ++i) {
    const std::int32_t d = WeightedDistance(e, i, red, green, blue);
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

RegionSearch::RegionSearch(const std::vector<PalettePoint>& points) {
  std::vector<std::uint32_t> counts(kRegions + 1, 0);
  for (const PalettePoint& p : points) ++counts[RegionOf(p) + 1];
  for (std::size_t r = 0; r < kRegions; ++r) {
    if (counts[r + 1] != 0) regions_.push_back(static_cast<std::uint32_t>(r));
    counts[r + 1] += counts[r];
  }
  starts_.reserve(regions_.size() + 1);
  for (const std::uint32_t r : regions_) starts_.push_back(counts[r]);
  starts_.push_back(static_cast<std::uint32_t>(points.size()));
  order_.resize(points.size());
  for (std::size_t k = 0; k < points.size(); ++k) order_[counts[RegionOf(points[k])]++] = static_cast<std::uint32_t>(k);
  redGreen_.assign(points.size() + 8, 0);
  blue_.assign(points.size() + 8, 0);
  squares_.assign(points.size() + 8, 0);
  for (std::size_t k = 0; k < points.size(); ++k) {
    const PalettePoint& p = points[order_[k]];
    redGreen_[k] = p.red | p.green << 16;
    blue_[k] = p.blue;
    squares_[k] = kRedWeight * p.red * p.red + kGreenWeight * p.green * p.green + kBlueWeight * p.blue * p.blue;
  }
}

std::size_t RegionSearch::RegionOf(const PalettePoint& p) {
  constexpr int kShift = 8 - kRegionBits;
  return (static_cast<std::size_t>(p.red >> kShift) << (2 * kRegionBits)) |
         (static_cast<std::size_t>(p.green >> kShift) << kRegionBits) | static_cast<std::size_t>(p.blue >> kShift);
}

void RegionSearch::Run(const PaletteEntries& e, std::uint8_t* index, std::uint32_t* distance, Path path) const {
  static const bool hasAvx2 = __builtin_cpu_supports("avx2");
  const bool avx2 = hasAvx2 && path == Path::kFastest;
  std::vector<std::uint32_t> nearest(order_.size() + 8);
  Candidates candidates;
  for (std::size_t g = 0; g < regions_.size(); ++g) {
    const std::uint32_t region = regions_[g];
    constexpr std::uint32_t kMask = (1u << kRegionBits) - 1;
    const auto red = static_cast<std::int32_t>(((region >> (2 * kRegionBits)) & kMask) * kRegionSide);
    const auto green = static_cast<std::int32_t>(((region >> kRegionBits) & kMask) * kRegionSide);
    const auto blue = static_cast<std::int32_t>((region & kMask) * kRegionSide);
    candidates.Fill(e, avx2 ? ReachableAvx2(e, red, green, blue, kRegionSide)
                            : ReachablePortable(e, red, green, blue, kRegionSide));
    const std::size_t begin = starts_[g];
    const std::size_t points = starts_[g + 1] - begin;
    if (avx2) {
      NearestOfPointsAvx2(candidates, &redGreen_[begin], &blue_[begin], &squares_[begin], points, &nearest[begin]);
    } else {
      NearestOfPointsPortable(candidates, &redGreen_[begin], &blue_[begin], points, &nearest[begin]);
    }
  }
  for (std::size_t k = 0; k < order_.size(); ++k) {
    index[order_[k]] = static_cast<std::uint8_t>(nearest[k] & kEntryMask);
    if (distance) distance[order_[k]] = nearest[k] >> kEntryBits;
  }
}
