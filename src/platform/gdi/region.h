// A region as a list of disjoint rectangles: enough for update regions, visible regions and
// clipping, where the shapes are unions and differences of window rectangles.
#pragma once

#include <vector>

#include "win16/types.h"

namespace win16 {

class Region {
 public:
  Region() = default;
  explicit Region(const RECT& r) { unite(r); }

  bool empty() const { return rects_.empty(); }
  const std::vector<RECT>& rects() const { return rects_; }
  RECT bounds() const;
  bool contains(POINT p) const;
  bool intersects(const RECT& r) const;

  void clear() { rects_.clear(); }
  void unite(const RECT& r);
  void unite(const Region& other);
  void subtract(const RECT& r);
  void subtract(const Region& other);
  void intersect(const RECT& r);
  void intersect(const Region& other);
  void offset(int dx, int dy);

  friend bool operator==(const Region& a, const Region& b);

 private:
  std::vector<RECT> rects_;
};

bool isEmptyRect(const RECT& r);
RECT intersectRects(const RECT& a, const RECT& b);
// Whether every point of `inner` lies in `outer`.
constexpr bool holdsRect(const RECT& outer, const RECT& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

}  // namespace win16
