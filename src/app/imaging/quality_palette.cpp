#include "quality_palette.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <new>

#include "gif_encoder.h"

namespace {

using Entries = QualityPalette::Entries;
using Point = QualityPalette::Point;

constexpr std::size_t kTgaHeaderBytes = 18;
constexpr int kTgaTrueColourType = 2;
constexpr std::size_t kBgrBytes = 3;

// Squared distances weigh green above red above blue, as the eye tells them apart (3 : 4 : 2),
// yet close enough to plain RGB that the error they stand for stays near the one PSNR counts.
constexpr std::int32_t kRedWeight = 3;
constexpr std::int32_t kGreenWeight = 4;
constexpr std::int32_t kBlueWeight = 2;

// Where an unused entry stands: farther from every colour than any used entry can be.
constexpr std::int32_t kFarAway = 4096;

// k-means passes after the split; each moves every entry to the mean of the colours nearest to
// it. The first ones gain the most: the split's boxes are already close.
constexpr int kRefinePasses = 3;

std::uint32_t CellOf(const std::uint8_t* bgr) {
  constexpr int kShift = 8 - QualityPalette::kCellBits;
  return static_cast<std::uint32_t>(((bgr[2] >> kShift) << (2 * QualityPalette::kCellBits)) |
                                    ((bgr[1] >> kShift) << QualityPalette::kCellBits) | (bgr[0] >> kShift));
}

std::uint32_t ColourOf(const std::uint8_t* bgr) {
  return (std::uint32_t{bgr[2]} << 16) | (std::uint32_t{bgr[1]} << 8) | bgr[0];
}

std::size_t ExactSlot(std::uint32_t colour) { return (colour * 2654435761u) >> 22; }  // 1024 slots

// The weighted squared length of a sum of colours, divided by their count: count x the weighted
// square of their mean.
std::uint64_t WeightedSquares(std::uint64_t red, std::uint64_t green, std::uint64_t blue, std::uint64_t count) {
  // Sums below 2^29 (any box of a frame up to 1920 x 1080) keep the weighted squares below 2^62:
  // the same quotient without 128-bit division.
  constexpr std::uint64_t kSmall = std::uint64_t{1} << 29;
  if (red < kSmall && green < kSmall && blue < kSmall)
    return (kRedWeight * red * red + kGreenWeight * green * green + kBlueWeight * blue * blue) / count;
  using Wide = unsigned __int128;
  const Wide squares = Wide(kRedWeight) * red * red + Wide(kGreenWeight) * green * green +
                       Wide(kBlueWeight) * blue * blue;
  return static_cast<std::uint64_t>(squares / count);
}

// The rounded quotient of a sum by a positive count.
std::int32_t RoundedMean(std::uint64_t sum, std::uint64_t count) {
  return static_cast<std::int32_t>((2 * sum + count) / (2 * count));
}

std::int32_t WeightedDistance(const Entries& e, std::size_t i, std::int32_t red, std::int32_t green,
                              std::int32_t blue) {
  const std::int32_t dr = e.red[i] - red;
  const std::int32_t dg = e.green[i] - green;
  const std::int32_t db = e.blue[i] - blue;
  return kRedWeight * dr * dr + kGreenWeight * dg * dg + kBlueWeight * db * db;
}

// The entry nearest to a colour, the lowest index among equals, looking at every entry.
int NearestOfAll(const Entries& e, std::int32_t red, std::int32_t green, std::int32_t blue) {
  int best = 0;
  std::int32_t bestDistance = INT32_MAX;
  for (std::size_t i = 0; i < QualityPalette::kEntries; ++i) {
    const std::int32_t d = WeightedDistance(e, i, red, green, blue);
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

// How near and how far each entry can be from a colour in a region, per component from low to
// high inclusive: the least and the greatest weighted distance.
// Which entries can be nearest to some colour of a region: those whose least distance from the
// region is no more than the greatest distance of the entry whose greatest is least. A bit per
// entry, eight entries to a byte.
using Reachable = std::array<std::uint8_t, QualityPalette::kEntries / 8>;

std::int32_t Squared(std::int32_t v) { return v * v; }

// For the region whose components run from low to low + side - 1.
Reachable ReachablePortable(const Entries& e, std::int32_t lowRed, std::int32_t lowGreen, std::int32_t lowBlue,
                            std::int32_t side) {
  const std::int32_t highRed = lowRed + side - 1;
  const std::int32_t highGreen = lowGreen + side - 1;
  const std::int32_t highBlue = lowBlue + side - 1;
  std::array<std::int32_t, QualityPalette::kEntries> nearest;
  std::int32_t bound = INT32_MAX;
  for (std::size_t i = 0; i < QualityPalette::kEntries; ++i) {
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
  for (std::size_t i = 0; i < QualityPalette::kEntries; ++i)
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
__attribute__((target("avx2"))) Reachable ReachableAvx2(const Entries& e, std::int32_t lowRed, std::int32_t lowGreen,
                                                        std::int32_t lowBlue, std::int32_t side) {
  constexpr std::size_t kVectors = QualityPalette::kEntries / 8;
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
  static constexpr std::size_t kRoom = QualityPalette::kEntries + 8;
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

Nearest NearestCandidatePortable(const Candidates& c, const Point& p) {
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
__attribute__((target("avx2"))) Nearest NearestCandidateAvx2(const Candidates& c, const Point& p) {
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

// Finds the nearest entry of many points at once. The points are grouped by regions of 32 values a
// component, and the points of a region look only at the entries that can be nearest to a colour
// in it: those whose least distance from the region is no more than the greatest distance of
// some entry. The answers are those of a search of every entry, the lowest index among equals.
class RegionSearch {
 public:
  static constexpr int kRegionBits = 3;
  static constexpr int kRegionSide = 1 << (8 - kRegionBits);
  static constexpr std::size_t kRegions = std::size_t{1} << (3 * kRegionBits);

  explicit RegionSearch(const std::vector<Point>& points) : points_(points) {
    std::vector<std::uint32_t> counts(kRegions + 1, 0);
    for (const Point& p : points) ++counts[RegionOf(p) + 1];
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

  // The nearest entry of each point and, when asked, its distance.
  void Run(const Entries& e, std::uint8_t* index, std::uint32_t* distance) const {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    Candidates candidates;
    for (std::size_t g = 0; g < regions_.size(); ++g) {
      const std::uint32_t region = regions_[g];
      constexpr std::uint32_t kMask = (1u << kRegionBits) - 1;
      const auto red = static_cast<std::int32_t>(((region >> (2 * kRegionBits)) & kMask) * kRegionSide);
      const auto green = static_cast<std::int32_t>(((region >> kRegionBits) & kMask) * kRegionSide);
      const auto blue = static_cast<std::int32_t>((region & kMask) * kRegionSide);
      const Reachable reachable = avx2 ? ReachableAvx2(e, red, green, blue, kRegionSide)
                                       : ReachablePortable(e, red, green, blue, kRegionSide);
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
        candidates.red[k] = candidates.green[k] = candidates.blue[k] = kFarAway;
        candidates.index[k] = QualityPalette::kEntries;
      }
      for (std::uint32_t k = starts_[g]; k < starts_[g + 1]; ++k) {
        const Point& p = points_[order_[k]];
        const Nearest nearest = avx2 ? NearestCandidateAvx2(candidates, p) : NearestCandidatePortable(candidates, p);
        index[order_[k]] = static_cast<std::uint8_t>(nearest.index);
        if (distance) distance[order_[k]] = static_cast<std::uint32_t>(nearest.distance);
      }
    }
  }

 private:
  static std::size_t RegionOf(const Point& p) {
    constexpr int kShift = 8 - kRegionBits;
    return (static_cast<std::size_t>(p.red >> kShift) << (2 * kRegionBits)) |
           (static_cast<std::size_t>(p.green >> kShift) << kRegionBits) | static_cast<std::size_t>(p.blue >> kShift);
  }

  const std::vector<Point>& points_;
  std::vector<std::uint32_t> regions_;  // the regions that hold points, in order
  std::vector<std::uint32_t> starts_;   // where each one's points start in order_
  std::vector<std::uint32_t> order_;    // the points, region by region
};

// Splits sets of points in two along one component, at the value that leaves the least squared
// error about the two halves' means: Wu's criterion, on the points themselves rather than on a
// grid, so that a frame whose colours fill a narrow part of the cube is split as finely as one
// that fills it all.
namespace split {

struct Sums {
  std::uint64_t count = 0;
  std::uint64_t red = 0;
  std::uint64_t green = 0;
  std::uint64_t blue = 0;
  std::uint64_t own = 0;  // the points' own weights, summed

  void Add(const Point& p) {
    count += p.count;
    red += p.sumRed;
    green += p.sumGreen;
    blue += p.sumBlue;
    own += p.weight;
  }
  Sums& operator+=(const Sums& o) {
    count += o.count;
    red += o.red;
    green += o.green;
    blue += o.blue;
    own += o.own;
    return *this;
  }
  Sums operator-(const Sums& o) const {
    return {count - o.count, red - o.red, green - o.green, blue - o.blue, own - o.own};
  }
  // Count x the weighted square of the mean: the larger it is summed over the parts, the less
  // error is left. At most 9 x 255^2 x count, so 64 bits hold it.
  std::uint64_t Weight() const { return WeightedSquares(red, green, blue, count); }
  // The squared error about the mean, the points' own spread left out.
  std::uint64_t Error() const {
    const std::uint64_t whole = count ? Weight() : 0;
    return own > whole ? own - whole : 0;
  }
};

std::int32_t Component(const Point& p, int axis) { return axis == 0 ? p.red : axis == 1 ? p.green : p.blue; }

// A run of points that one entry stands for.
struct Box {
  std::size_t begin = 0;
  std::size_t end = 0;
  Sums sums;
};

class Splitter {
 public:
  explicit Splitter(std::vector<Point>& points) : points_(points) {}

  Box Whole() const {
    Box box{0, points_.size(), {}};
    for (const Point& p : points_) box.sums.Add(p);
    return box;
  }

  // Splits `box` into its lower part, kept, and `upper`; false when it holds a single value.
  bool Split(Box& box, Box& upper) {
    std::array<int, 3> low{255, 255, 255};
    std::array<int, 3> high{0, 0, 0};
    for (std::size_t k = box.begin; k < box.end; ++k) {
      for (int axis = 0; axis < 3; ++axis) {
        const int v = Component(points_[k], axis);
        low[axis] = std::min(low[axis], v);
        high[axis] = std::max(high[axis], v);
      }
    }
    for (int axis = 0; axis < 3; ++axis)
      std::fill(bins_[axis].begin() + low[axis], bins_[axis].begin() + high[axis] + 1, Sums{});
    for (std::size_t k = box.begin; k < box.end; ++k)
      for (int axis = 0; axis < 3; ++axis) bins_[axis][static_cast<std::size_t>(Component(points_[k], axis))].Add(points_[k]);

    int bestAxis = -1;
    int bestCut = 0;
    std::uint64_t bestScore = 0;
    Sums bestLower;
    for (int axis = 0; axis < 3; ++axis) {
      Sums lower;
      for (int cut = low[axis]; cut < high[axis]; ++cut) {
        const Sums& bin = bins_[axis][static_cast<std::size_t>(cut)];
        if (bin.count == 0) continue;
        lower += bin;
        const std::uint64_t score = lower.Weight() + (box.sums - lower).Weight();
        if (bestAxis < 0 || score > bestScore) {
          bestAxis = axis;
          bestCut = cut;
          bestScore = score;
          bestLower = lower;
        }
      }
    }
    if (bestAxis < 0) return false;
    const auto middle = std::partition(points_.begin() + static_cast<std::ptrdiff_t>(box.begin),
                                       points_.begin() + static_cast<std::ptrdiff_t>(box.end),
                                       [&](const Point& p) { return Component(p, bestAxis) <= bestCut; });
    const auto split = static_cast<std::size_t>(middle - points_.begin());
    upper = {split, box.end, box.sums - bestLower};
    box = {box.begin, split, bestLower};
    return true;
  }

 private:
  std::vector<Point>& points_;
  std::array<std::array<Sums, 256>, 3> bins_;  // by each component's value, per component
};

}  // namespace split

// A copy of a short file's bytes with the missing ones 0, so every pixel can be read.
std::vector<std::uint8_t> Padded(std::span<const std::uint8_t> bytes, std::size_t size) {
  std::vector<std::uint8_t> padded(size, 0);
  std::copy(bytes.begin(), bytes.end(), padded.begin());
  return padded;
}

}  // namespace

void QualityPalette::SetEntry(int index, std::int32_t red, std::int32_t green, std::int32_t blue) {
  entries_.red[static_cast<std::size_t>(index)] = red;
  entries_.green[static_cast<std::size_t>(index)] = green;
  entries_.blue[static_cast<std::size_t>(index)] = blue;
}

bool QualityPalette::Build(const std::uint8_t* bgr, std::size_t pixels) {
  used_ = 0;
  palette_ = {};
  for (int i = 0; i < kEntries; ++i) SetEntry(i, kFarAway, kFarAway, kFarAway);
  exact_ = CollectExactColours(bgr, pixels);
  if (exact_) {
    used_ = static_cast<int>(exactColours_.size());
    for (int i = 0; i < used_; ++i) {
      const std::uint32_t c = exactColours_[static_cast<std::size_t>(i)];
      SetEntry(i, static_cast<std::int32_t>(c >> 16), static_cast<std::int32_t>((c >> 8) & 0xFF),
               static_cast<std::int32_t>(c & 0xFF));
    }
  } else {
    if (!CountCells(bgr, pixels)) return false;
    MakePoints();
    if (points_.size() <= kEntries) {
      // Each cell its own entry, at the mean of its colours.
      used_ = static_cast<int>(points_.size());
      for (int i = 0; i < used_; ++i) {
        const Point& p = points_[static_cast<std::size_t>(i)];
        SetEntry(i, p.red, p.green, p.blue);
      }
    } else {
      SplitPoints();
      Refine();
    }
    MapCells();
  }
  for (int i = 0; i < used_; ++i) {
    palette_.red[static_cast<std::size_t>(i)] = entries_.red[static_cast<std::size_t>(i)];
    palette_.green[static_cast<std::size_t>(i)] = entries_.green[static_cast<std::size_t>(i)];
    palette_.blue[static_cast<std::size_t>(i)] = entries_.blue[static_cast<std::size_t>(i)];
  }
  return true;
}

bool QualityPalette::CollectExactColours(const std::uint8_t* bgr, std::size_t pixels) {
  exactColours_.clear();
  exactKeys_.fill(0);
  std::uint32_t last = UINT32_MAX;
  for (std::size_t n = 0; n < pixels; ++n) {
    const std::uint32_t colour = ColourOf(bgr + n * kBgrBytes);
    if (colour == last) continue;
    last = colour;
    std::size_t slot = ExactSlot(colour);
    while (exactKeys_[slot] != 0 && exactKeys_[slot] != colour + 1) slot = (slot + 1) % exactKeys_.size();
    if (exactKeys_[slot] != 0) continue;
    if (exactColours_.size() == kEntries) return false;
    exactKeys_[slot] = colour + 1;
    exactIndex_[slot] = static_cast<std::uint8_t>(exactColours_.size());
    exactColours_.push_back(colour);
  }
  return true;
}

bool QualityPalette::CountCells(const std::uint8_t* bgr, std::size_t pixels) {
  // The tables are not cleared: a cell is read only once its bit says this frame has set it.
  if (!cells_) {
    cells_.reset(new (std::nothrow) Cell[kCells]);
    indexOf_.reset(new (std::nothrow) std::uint8_t[kCells]);
    if (!cells_ || !indexOf_) {
      cells_.reset();
      return false;
    }
  }
  present_.fill(0);
  cellsInUse_ = 0;
  // A run of one colour (flat areas, the black of letterboxing) is counted at once.
  for (std::size_t n = 0; n < pixels;) {
    const std::uint8_t* p = bgr + n * kBgrBytes;
    std::uint32_t run = 1;
    while (n + run < pixels && ColourOf(p + run * kBgrBytes) == ColourOf(p)) ++run;
    const std::uint32_t index = CellOf(p);
    Cell& cell = cells_[index];
    if (!InUse(index)) {
      present_[index / 64] |= std::uint64_t{1} << (index % 64);
      ++cellsInUse_;
      cell = {};
    }
    cell.count += run;
    cell.lowRed += run * (p[2] & 3u);
    cell.lowGreen += run * (p[1] & 3u);
    cell.lowBlue += run * (p[0] & 3u);
    n += run;
  }
  return true;
}

void QualityPalette::MakePoints() {
  points_.clear();
  points_.reserve(cellsInUse_);
  // In the order of the cells, not of their meeting: the same colours give the same points.
  for (std::size_t word = 0; word < present_.size(); ++word) {
    for (std::uint64_t bits = present_[word]; bits != 0; bits &= bits - 1) {
      const auto index = static_cast<std::uint32_t>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
      AddPoint(index);
    }
  }
}

void QualityPalette::AddPoint(std::uint32_t index) {
  constexpr std::uint32_t kMask = (1u << kCellBits) - 1;
  constexpr int kShift = 8 - kCellBits;
  const Cell& cell = cells_[index];
  Point p{};
  p.cell = index;
  p.count = cell.count;
  p.sumRed = std::uint64_t{cell.count} * (((index >> (2 * kCellBits)) & kMask) << kShift) + cell.lowRed;
  p.sumGreen = std::uint64_t{cell.count} * (((index >> kCellBits) & kMask) << kShift) + cell.lowGreen;
  p.sumBlue = std::uint64_t{cell.count} * ((index & kMask) << kShift) + cell.lowBlue;
  p.red = RoundedMean(p.sumRed, p.count);
  p.green = RoundedMean(p.sumGreen, p.count);
  p.blue = RoundedMean(p.sumBlue, p.count);
  p.weight = WeightedSquares(p.sumRed, p.sumGreen, p.sumBlue, p.count);
  points_.push_back(p);
}

void QualityPalette::SplitPoints() {
  // Split in an order of their own, which Refine and MapCells do not depend on.
  std::vector<Point> points = points_;
  split::Splitter splitter(points);
  std::vector<split::Box> boxes(kEntries);
  std::vector<std::uint64_t> error(kEntries, 0);  // 0 also for a box that cannot be split
  boxes[0] = splitter.Whole();
  error[0] = boxes[0].sums.Error();
  std::size_t count = 1;
  while (count < kEntries) {
    const auto most = static_cast<std::size_t>(
        std::max_element(error.begin(), error.begin() + static_cast<std::ptrdiff_t>(count)) - error.begin());
    if (error[most] == 0) break;
    if (splitter.Split(boxes[most], boxes[count])) {
      error[most] = boxes[most].sums.Error();
      error[count] = boxes[count].sums.Error();
      ++count;
    } else {
      error[most] = 0;
    }
  }
  used_ = static_cast<int>(count);
  for (std::size_t i = 0; i < count; ++i) {
    const split::Sums& s = boxes[i].sums;
    SetEntry(static_cast<int>(i), RoundedMean(s.red, s.count), RoundedMean(s.green, s.count), RoundedMean(s.blue, s.count));
  }
}

void QualityPalette::Refine() {
  const RegionSearch search(points_);
  std::vector<std::uint8_t> nearest(points_.size());
  std::vector<std::uint32_t> distance(points_.size());
  for (int pass = 0; pass < kRefinePasses; ++pass) {
    search.Run(entries_, nearest.data(), distance.data());
    std::array<std::uint64_t, kEntries> count{};
    std::array<std::uint64_t, kEntries> red{};
    std::array<std::uint64_t, kEntries> green{};
    std::array<std::uint64_t, kEntries> blue{};
    for (std::size_t k = 0; k < points_.size(); ++k) {
      const Point& p = points_[k];
      const std::size_t e = nearest[k];
      count[e] += p.count;
      red[e] += p.sumRed;
      green[e] += p.sumGreen;
      blue[e] += p.sumBlue;
    }
    bool moved = false;
    std::vector<int> idle;
    for (int i = 0; i < kEntries; ++i) {
      const auto e = static_cast<std::size_t>(i);
      if (count[e] == 0) {
        idle.push_back(i);
        continue;
      }
      const std::int32_t r = RoundedMean(red[e], count[e]);
      const std::int32_t g = RoundedMean(green[e], count[e]);
      const std::int32_t b = RoundedMean(blue[e], count[e]);
      moved |= r != entries_.red[e] || g != entries_.green[e] || b != entries_.blue[e];
      SetEntry(i, r, g, b);
    }
    // An entry no colour is nearest to (or none yet in use) goes where the colours are worst
    // served: the point of most error, count x distance, the first among equals.
    for (const int i : idle) {
      std::size_t worst = points_.size();
      std::uint64_t worstError = 0;
      for (std::size_t k = 0; k < points_.size(); ++k) {
        const std::uint64_t error = std::uint64_t{points_[k].count} * distance[k];
        if (error > worstError) {
          worst = k;
          worstError = error;
        }
      }
      if (worst == points_.size()) break;  // every colour has an entry of its own
      const Point& p = points_[worst];
      SetEntry(i, p.red, p.green, p.blue);
      distance[worst] = 0;
      used_ = std::max(used_, i + 1);
      moved = true;
    }
    if (!moved) break;
  }
  // Entries beyond the last in use stay far away; any idle one below it keeps its colour.
}

void QualityPalette::MapCells() {
  std::vector<std::uint8_t> nearest(points_.size());
  RegionSearch(points_).Run(entries_, nearest.data(), nullptr);
  for (std::size_t k = 0; k < points_.size(); ++k) indexOf_[points_[k].cell] = nearest[k];
}

int QualityPalette::Nearest(std::int32_t red, std::int32_t green, std::int32_t blue) const {
  return NearestOfAll(entries_, red, green, blue);
}

void QualityPalette::MapPixels(const std::uint8_t* bgr, std::size_t pixels, std::uint8_t* indices) const {
  if (exact_) {
    for (std::size_t n = 0; n < pixels; ++n) {
      const std::uint8_t* p = bgr + n * kBgrBytes;
      const std::uint32_t colour = ColourOf(p);
      std::size_t slot = ExactSlot(colour);
      while (exactKeys_[slot] != 0 && exactKeys_[slot] != colour + 1) slot = (slot + 1) % exactKeys_.size();
      indices[n] = exactKeys_[slot] != 0 ? exactIndex_[slot] : static_cast<std::uint8_t>(Nearest(p[2], p[1], p[0]));
    }
    return;
  }
  for (std::size_t n = 0; n < pixels; ++n) {
    const std::uint8_t* p = bgr + n * kBgrBytes;
    const std::uint32_t cell = CellOf(p);
    // A colour the palette was not built from: its own nearest entry.
    indices[n] = InUse(cell) ? indexOf_[cell] : static_cast<std::uint8_t>(Nearest(p[2], p[1], p[0]));
  }
}

namespace {

// The palette fitted to the frame's pixels (top row first, rows one after the other), then the
// frame encoded with it.
ImagingResult EncodeWithQualityPalette(const std::uint8_t* first, std::uint16_t width, std::uint16_t height,
                                       const char* sourcePath, const char* gifFileName) {
  std::unique_ptr<QualityPalette> palette(new (std::nothrow) QualityPalette);
  if (!palette || !palette->Build(first, std::size_t{width} * height))
    return ImagingFailure(ImagingError::kOutOfMemory, sourcePath);
  const Palette8& table = palette->palette();
  return EncodeGifRows(gifFileName, width, height, 0, 8, table.red, table.green, table.blue,
                       [&](std::uint16_t y, std::uint8_t* scratch) {
                         palette->MapPixels(first + std::size_t{y} * width * kBgrBytes, width, scratch);
                         return scratch;
                       });
}

}  // namespace

ImagingResult QuantizeBgrRowsToGifQuality(std::uint16_t width, std::uint16_t height, const BgrRows& rows,
                                          const char* sourcePath, const char* gifFileName) {
  // The palette is fitted to the whole frame at once, so its rows are gathered in one block.
  const std::size_t rowBytes = std::size_t{width} * kBgrBytes;
  std::unique_ptr<std::uint8_t[]> pixels(new (std::nothrow) std::uint8_t[rowBytes * height + 1]);
  if (!pixels) return ImagingFailure(ImagingError::kOutOfMemory, sourcePath);
  for (std::uint16_t y = 0; y < height; ++y) std::copy_n(rows(y), rowBytes, pixels.get() + y * rowBytes);
  return EncodeWithQualityPalette(pixels.get(), width, height, sourcePath, gifFileName);
}

ImagingResult QuantizeTgaBytesToGifQuality(std::span<const std::uint8_t> tga, const char* tgaPath,
                                           const char* gifFileName) {
  const auto byteAt = [&](std::size_t i) { return i < tga.size() ? tga[i] : std::uint8_t{0}; };
  if (byteAt(2) != kTgaTrueColourType) return ImagingFailure(ImagingError::kNotTrueColourTga, tgaPath);
  const auto width = static_cast<std::uint16_t>(byteAt(12) | (byteAt(13) << 8));
  const auto height = static_cast<std::uint16_t>(byteAt(14) | (byteAt(15) << 8));
  const std::size_t pixels = std::size_t{width} * height;
  const std::size_t size = kTgaHeaderBytes + pixels * kBgrBytes;
  // A short file's missing bytes read as 0, as the popularity palette reads them.
  std::vector<std::uint8_t> padded;
  if (tga.size() < size) {
    padded = Padded(tga, size);
    tga = padded;
  }
  return EncodeWithQualityPalette(tga.data() + kTgaHeaderBytes, width, height, tgaPath, gifFileName);
}
