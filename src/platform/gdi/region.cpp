/*
 * Set operations on regions held as lists of rectangles. unite adds only the parts of a rectangle
 * that existing rectangles don't cover, so a region built through it keeps its rectangles
 * disjoint, and subtract and intersect keep that property. appendDifference, which splits a
 * rectangle around a cut into up to four bands, is the building block of both unite and subtract.
 * Rectangles are never merged, so the list can grow and the same area can be split in different
 * ways; that is why equality is tested by mutual subtraction.
 */
#include "region.h"

#include <algorithm>

namespace win16 {

// Rectangles are half-open, so zero width or height is empty, and inverted rectangles count as
// empty too.
bool isEmptyRect(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

RECT intersectRects(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  // Non-overlapping inputs give the all-zero rectangle rather than an inverted one.
  return isEmptyRect(r) ? RECT{} : r;
}

namespace {
// Appends the parts of `r` outside `cut` (at most four) to `out`.
void appendDifference(const RECT& r, const RECT& cut, std::vector<RECT>& out) {
  const RECT inner = intersectRects(r, cut);
  if (isEmptyRect(inner)) {
    out.push_back(r);
    return;
  }
  // The top and bottom bands take r's full width, and the left and right bands only the cut's
  // rows, so the pieces never overlap. Example: {0,0,10,10} minus {3,3,6,6} gives {0,0,10,3},
  // {0,6,10,10}, {0,3,3,6} and {6,3,10,6}.
  if (r.top < inner.top) out.push_back({r.left, r.top, r.right, inner.top});
  if (inner.bottom < r.bottom) out.push_back({r.left, inner.bottom, r.right, r.bottom});
  if (r.left < inner.left) out.push_back({r.left, inner.top, inner.left, inner.bottom});
  if (inner.right < r.right) out.push_back({inner.right, inner.top, r.right, inner.bottom});
}
}  // namespace

RECT Region::bounds() const {
  // An empty region has all-zero bounds.
  if (rects_.empty()) return RECT{};
  RECT b = rects_.front();
  for (const RECT& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

bool Region::contains(POINT p) const {
  return std::any_of(rects_.begin(), rects_.end(),
                     [p](const RECT& r) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; });
}

bool Region::intersects(const RECT& r) const {
  return std::any_of(rects_.begin(), rects_.end(),
                     [&r](const RECT& mine) { return !isEmptyRect(intersectRects(mine, r)); });
}

void Region::unite(const RECT& r) {
  if (isEmptyRect(r)) return;
  // Keep the rectangles disjoint: add only the parts of r that no rectangle covers yet.
  std::vector<RECT> pieces{r};
  for (const RECT& mine : rects_) {
    std::vector<RECT> next;
    for (const RECT& p : pieces) appendDifference(p, mine, next);
    pieces.swap(next);
    // Stops as soon as existing rectangles cover all of r, adding nothing.
    if (pieces.empty()) return;
  }
  rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void Region::unite(const Region& other) {
  // Each rectangle is trimmed against everything already in the region, including pieces added
  // from earlier rectangles of other.
  for (const RECT& r : other.rects_) unite(r);
}

void Region::subtract(const RECT& r) {
  if (isEmptyRect(r) || rects_.empty()) return;
  std::vector<RECT> out;
  out.reserve(rects_.size() + 4);
  // Pieces of disjoint rectangles stay disjoint, so no further splitting is needed.
  for (const RECT& mine : rects_) appendDifference(mine, r, out);
  rects_.swap(out);
}

void Region::subtract(const Region& other) {
  for (const RECT& r : other.rects_) subtract(r);
}

void Region::intersect(const RECT& r) {
  std::vector<RECT> out;
  for (const RECT& mine : rects_) {
    const RECT i = intersectRects(mine, r);
    if (!isEmptyRect(i)) out.push_back(i);
  }
  rects_.swap(out);
}

void Region::intersect(const Region& other) {
  std::vector<RECT> out;
  // Takes pairwise intersections; when both regions are disjoint the results are too. The cost
  // grows with the product of the two rectangle counts.
  for (const RECT& mine : rects_)
    for (const RECT& theirs : other.rects_) {
      const RECT i = intersectRects(mine, theirs);
      if (!isEmptyRect(i)) out.push_back(i);
    }
  rects_.swap(out);
}

void Region::offset(int dx, int dy) {
  for (RECT& r : rects_) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
}

bool operator==(const Region& a, const Region& b) {
  // Equal when each covers the other: the same area may be cut into rectangles differently.
  Region aMinusB = a;
  aMinusB.subtract(b);
  Region bMinusA = b;
  bMinusA.subtract(a);
  return aMinusB.empty() && bMinusA.empty();
}

}  // namespace win16
