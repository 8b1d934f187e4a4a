#include "box_split.h"

#include <algorithm>
#include <array>

namespace {

struct Sums {
  std::uint64_t count = 0;
  std::uint64_t red = 0;
  std::uint64_t green = 0;
  std::uint64_t blue = 0;
  std::uint64_t own = 0;  // the points' own weights, summed

  void Add(const PalettePoint& p) {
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

std::int32_t Component(const PalettePoint& p, int axis) { return axis == 0 ? p.red : axis == 1 ? p.green : p.blue; }

// A run of points that one entry stands for.
struct Box {
  std::size_t begin = 0;
  std::size_t end = 0;
  Sums sums;
};

class Splitter {
 public:
  explicit Splitter(std::vector<PalettePoint>& points) : points_(points) {}

  Box Whole() const {
    Box box{0, points_.size(), {}};
    for (const PalettePoint& p : points_) box.sums.Add(p);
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
      for (int axis = 0; axis < 3; ++axis)
        bins_[axis][static_cast<std::size_t>(Component(points_[k], axis))].Add(points_[k]);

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
                                       [&](const PalettePoint& p) { return Component(p, bestAxis) <= bestCut; });
    const auto split = static_cast<std::size_t>(middle - points_.begin());
    upper = {split, box.end, box.sums - bestLower};
    box = {box.begin, split, bestLower};
    return true;
  }

 private:
  std::vector<PalettePoint>& points_;
  std::array<std::array<Sums, 256>, 3> bins_;  // by each component's value, per component
};

}  // namespace

std::vector<BoxMean> SplitIntoBoxes(std::vector<PalettePoint> points, std::size_t boxes) {
  if (boxes == 0 || points.empty()) return {};
  Splitter splitter(points);
  std::vector<Box> box(boxes);
  std::vector<std::uint64_t> error(boxes, 0);  // 0 also for a box that cannot be split
  box[0] = splitter.Whole();
  error[0] = box[0].sums.Error();
  std::size_t count = 1;
  while (count < boxes) {
    const auto most = static_cast<std::size_t>(
        std::max_element(error.begin(), error.begin() + static_cast<std::ptrdiff_t>(count)) - error.begin());
    if (error[most] == 0) break;
    if (splitter.Split(box[most], box[count])) {
      error[most] = box[most].sums.Error();
      error[count] = box[count].sums.Error();
      ++count;
    } else {
      error[most] = 0;
    }
  }
  std::vector<BoxMean> means;
  means.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const Sums& s = box[i].sums;
    means.push_back({RoundedMean(s.red, s.count), RoundedMean(s.green, s.count), RoundedMean(s.blue, s.count)});
  }
  return means;
}
