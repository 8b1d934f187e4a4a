#include "box_split.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The colours of a bin: what the cuts are scored by.
struct Moments {
  std::uint64_t count = 0;
  std::uint64_t red = 0;
  std::uint64_t green = 0;
  std::uint64_t blue = 0;

  void Add(const PalettePoint& p) {
    count += p.count;
    red += p.sumRed;
    green += p.sumGreen;
    blue += p.sumBlue;
  }
  Moments& operator+=(const Moments& o) {
    count += o.count;
    red += o.red;
    green += o.green;
    blue += o.blue;
    return *this;
  }
  Moments operator-(const Moments& o) const { return {count - o.count, red - o.red, green - o.green, blue - o.blue}; }
  // Count x the weighted square of the mean: the larger it is summed over the parts, the less
  // error is left. At most 9 x 255^2 x count, so 64 bits hold it.
  std::uint64_t Weight() const { return WeightedSquares(red, green, blue, count); }
};

// The colours of a box: its moments and the points' own weights, summed.
struct Sums {
  Moments moments;
  std::uint64_t own = 0;

  // The squared error about the mean, the points' own spread left out.
  std::uint64_t Error() const {
    const std::uint64_t whole = moments.count ? moments.Weight() : 0;
    return own > whole ? own - whole : 0;
  }
};

std::int32_t Component(const PalettePoint& p, int axis) { return axis == 0 ? p.red : axis == 1 ? p.green : p.blue; }

// A range of values of each component that holds every point of a box; the cuts are looked for
// within it. Until the box is binned it may be wider than the points' own: the bins outside
// theirs are empty.
struct Bounds {
  std::array<std::int32_t, 3> low{0, 0, 0};
  std::array<std::int32_t, 3> high{255, 255, 255};
};

// A run of points that one entry stands for.
struct Box {
  std::size_t begin = 0;
  std::size_t end = 0;
  Sums sums;
  Bounds bounds;
};

class Splitter {
 public:
  explicit Splitter(std::vector<PalettePoint>& points) : points_(points) {}

  Box Whole() const {
    Box box{0, points_.size(), {}, {}};
    for (const PalettePoint& p : points_) {
      box.sums.moments.Add(p);
      box.sums.own += p.weight;
    }
    return box;
  }

  // Splits `box` into its lower part, kept, and `upper`; false when it holds a single value.
  bool Split(Box& box, Box& upper) {
    const Cut cut = BestCut(box);
    if (cut.axis < 0) return false;
    // Each part keeps the box's range but along the cut.
    Box lower{box.begin, box.begin, {cut.lower, 0}, box.bounds};
    upper = {box.end, box.end, {}, box.bounds};
    const auto axis = static_cast<std::size_t>(cut.axis);
    lower.bounds.high[axis] = cut.value;
    upper.bounds.low[axis] = cut.value + 1;
    Partition(box, cut, lower, upper);
    upper.sums = {box.sums.moments - cut.lower, box.sums.own - lower.sums.own};
    box = lower;
    return true;
  }

 private:
  struct Cut {
    int axis = -1;
    int value = 0;  // the last value of the lower part
    Moments lower;
  };

  // The cut that leaves the least squared error in the two parts: the first of the greatest
  // score, red before green before blue, low values before high ones. The box's range shrinks
  // to its points' own on the way, so that its parts look among fewer values.
  Cut BestCut(Box& box) {
    Bounds& b = box.bounds;
    for (std::size_t axis = 0; axis < 3; ++axis)
      std::fill(bins_[axis].begin() + b.low[axis], bins_[axis].begin() + b.high[axis] + 1, Moments{});
    for (std::size_t k = box.begin; k < box.end; ++k) {
      const PalettePoint& p = points_[k];
      bins_[0][static_cast<std::size_t>(p.red)].Add(p);
      bins_[1][static_cast<std::size_t>(p.green)].Add(p);
      bins_[2][static_cast<std::size_t>(p.blue)].Add(p);
    }
    Cut best;
    std::uint64_t bestScore = 0;
    const Moments& whole = box.sums.moments;
    for (int axis = 0; axis < 3; ++axis) {
      const auto a = static_cast<std::size_t>(axis);
      Moments lower;
      for (int value = b.low[a]; value <= b.high[a]; ++value) {
        const Moments& bin = bins_[a][static_cast<std::size_t>(value)];
        if (bin.count == 0) continue;
        if (lower.count == 0) b.low[a] = value;
        lower += bin;
        if (lower.count == whole.count) {  // nothing left above
          b.high[a] = value;
          break;
        }
        const std::uint64_t score = lower.Weight() + (whole - lower).Weight();
        if (best.axis < 0 || score > bestScore) {
          best = {axis, value, lower};
          bestScore = score;
        }
      }
    }
    return best;
  }

  // Moves the points of `box` at or below the cut before the others, each looked at once, and
  // sums the lower part's own weights on the way.
  void Partition(const Box& box, const Cut& cut, Box& lower, Box& upper) {
    const auto below = [&](const PalettePoint& p) { return Component(p, cut.axis) <= cut.value; };
    std::size_t i = box.begin;
    std::size_t j = box.end;
    for (;;) {
      for (; i < j && below(points_[i]); ++i) lower.sums.own += points_[i].weight;
      while (i < j && !below(points_[j - 1])) --j;
      if (i == j) break;
      std::swap(points_[i], points_[j - 1]);
      lower.sums.own += points_[i++].weight;
      --j;
    }
    lower.end = i;
    upper.begin = i;
  }

  std::vector<PalettePoint>& points_;
  std::array<std::array<Moments, 256>, 3> bins_;  // by each component's value, per component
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
    const Moments& m = box[i].sums.moments;
    means.push_back({RoundedMean(m.red, m.count), RoundedMean(m.green, m.count), RoundedMean(m.blue, m.count)});
  }
  return means;
}
