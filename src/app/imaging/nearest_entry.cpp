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

// The entries a region's points look at, eight to a vector, the last vector filled up with
// entries that never win.
struct Candidates {
  static constexpr std::size_t kRoom = kPaletteEntries + 8;
  alignas(32) std::array<std::int32_t, kRoom> red;
  alignas(32) std::array<std::int32_t, kRoom> green;
  alignas(32) std::array<std::int32_t, kRoom> blue;
  alignas(32) std::array<std::int32_t, kRoom> index;
  std::size_t count = 0;

  std::size_t vectors() const { return (count + 7) / 8; }
};

struct Nearest {
  std::int32_t index;
  std::int32_t distance;
};

Nearest NearestCandidatePortable(const Candidates& c, const PalettePoint& p) {
  Nearest best{0, INT32_MAX};
  for (std::size_t k = 0; k < c.count; ++k) {
    const std::int32_t dr = c.red[k] - p.red;
    const std::int32_t dg = c.green[k] - p.green;
    const std::int32_t db = c.blue[k] - p.blue;
    const std::int32_t d = kRedWeight * dr * dr + kGreenWeight * dg * dg + kBlueWeight * db * db;
    if (d < best.distance) best = {c.index[k], d};
  }
  return best;
}

__attribute__((target("avx2"))) inline __m256i LoadAvx2(const std::int32_t* eight) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(eight));
}

// The same, eight candidates at a time: each lane keeps its first smallest distance, then the
// lanes give the smallest and, among equals, the lowest entry.
__attribute__((target("avx2"))) Nearest NearestCandidateAvx2(const Candidates& c, const PalettePoint& p) {
  const __m256i red = _mm256_set1_epi32(p.red);
  const __m256i green = _mm256_set1_epi32(p.green);
  const __m256i blue = _mm256_set1_epi32(p.blue);
  const __m256i weightRed = _mm256_set1_epi32(kRedWeight);
  const __m256i weightGreen = _mm256_set1_epi32(kGreenWeight);
  const __m256i weightBlue = _mm256_set1_epi32(kBlueWeight);
  __m256i best = _mm256_set1_epi32(INT32_MAX);
  __m256i bestIndex = _mm256_setzero_si256();
  for (std::size_t k = 0; k < c.vectors() * 8; k += 8) {
    const __m256i dr = _mm256_sub_epi32(LoadAvx2(&c.red[k]), red);
    const __m256i dg = _mm256_sub_epi32(LoadAvx2(&c.green[k]), green);
    const __m256i db = _mm256_sub_epi32(LoadAvx2(&c.blue[k]), blue);
    const __m256i d = _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(_mm256_mullo_epi32(dr, dr), weightRed),
                                                        _mm256_mullo_epi32(_mm256_mullo_epi32(dg, dg), weightGreen)),
                                       _mm256_mullo_epi32(_mm256_mullo_epi32(db, db), weightBlue));
    const __m256i closer = _mm256_cmpgt_epi32(best, d);
    best = _mm256_blendv_epi8(best, d, closer);
    bestIndex = _mm256_blendv_epi8(bestIndex, LoadAvx2(&c.index[k]), closer);
  }
  alignas(32) std::array<std::int32_t, 8> distances;
  alignas(32) std::array<std::int32_t, 8> indices;
  _mm256_store_si256(reinterpret_cast<__m256i*>(distances.data()), best);
  _mm256_store_si256(reinterpret_cast<__m256i*>(indices.data()), bestIndex);
  Nearest nearest{indices[0], distances[0]};
  for (std::size_t lane = 1; lane < 8; ++lane) {
    if (distances[lane] < nearest.distance || (distances[lane] == nearest.distance && indices[lane] < nearest.index))
      nearest = {indices[lane], distances[lane]};
  }
  return nearest;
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

RegionSearch::RegionSearch(const std::vector<PalettePoint>& points) : points_(points) {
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
}

std::size_t RegionSearch::RegionOf(const PalettePoint& p) {
  constexpr int kShift = 8 - kRegionBits;
  return (static_cast<std::size_t>(p.red >> kShift) << (2 * kRegionBits)) |
         (static_cast<std::size_t>(p.green >> kShift) << kRegionBits) | static_cast<std::size_t>(p.blue >> kShift);
}

void RegionSearch::Run(const PaletteEntries& e, std::uint8_t* index, std::uint32_t* distance) const {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  Candidates candidates;
  for (std::size_t g = 0; g < regions_.size(); ++g) {
    const std::uint32_t region = regions_[g];
    constexpr std::uint32_t kMask = (1u << kRegionBits) - 1;
    const auto red = static_cast<std::int32_t>(((region >> (2 * kRegionBits)) & kMask) * kRegionSide);
    const auto green = static_cast<std::int32_t>(((region >> kRegionBits) & kMask) * kRegionSide);
    const auto blue = static_cast<std::int32_t>((region & kMask) * kRegionSide);
    const Reachable reachable =
        avx2 ? ReachableAvx2(e, red, green, blue, kRegionSide) : ReachablePortable(e, red, green, blue, kRegionSide);
    candidates.count = 0;
    for (std::size_t byte = 0; byte < reachable.size(); ++byte) {
      for (unsigned bits = reachable[byte]; bits != 0; bits &= bits - 1) {
        const std::size_t i = 8 * byte + static_cast<std::size_t>(std::countr_zero(bits));
        candidates.red[candidates.count] = e.red[i];
        candidates.green[candidates.count] = e.green[i];
        candidates.blue[candidates.count] = e.blue[i];
        candidates.index[candidates.count] = static_cast<std::int32_t>(i);
        ++candidates.count;
      }
    }
    // Fillers stand farther than any entry in use and lose every tie.
    for (std::size_t k = candidates.count; k < candidates.vectors() * 8; ++k) {
      candidates.red[k] = candidates.green[k] = candidates.blue[k] = kUnusedEntry;
      candidates.index[k] = kPaletteEntries;
    }
    for (std::uint32_t k = starts_[g]; k < starts_[g + 1]; ++k) {
      const PalettePoint& p = points_[order_[k]];
      const Nearest nearest = avx2 ? NearestCandidateAvx2(candidates, p) : NearestCandidatePortable(candidates, p);
      index[order_[k]] = static_cast<std::uint8_t>(nearest.index);
      if (distance) distance[order_[k]] = static_cast<std::uint32_t>(nearest.distance);
    }
  }
}
