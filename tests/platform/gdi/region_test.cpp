/*
 * Checks the region type's set operations: union, subtraction and intersection must leave exactly
 * the expected covered area, edges are half-open, and two regions compare equal when they cover
 * the same pixels, however they are split into rectangles.
 */
#include "gdi/region.h"

#include <gtest/gtest.h>

using namespace win16;

namespace {

// Adding rectangle areas gives the covered area only because a region's rectangles are kept
// disjoint; any overlap would be counted twice.
long area(const Region& r) {
  long a = 0;
  for (const RECT& x : r.rects()) a += static_cast<long>(x.right - x.left) * (x.bottom - x.top);
  return a;
}

TEST(Region, UnionKeepsRectanglesDisjoint) {
  Region r(RECT{0, 0, 10, 10});
  r.unite(RECT{5, 5, 15, 15});
  // The two 10 by 10 squares share the 5 by 5 block from (5,5) to (10,10), so 200 - 25 = 175.
  EXPECT_EQ(area(r), 100 + 100 - 25);
  EXPECT_EQ(r.bounds(), (RECT{0, 0, 15, 15}));
  r.unite(RECT{2, 2, 4, 4});  // already covered
  EXPECT_EQ(area(r), 175);
}

TEST(Region, SubtractPunchesAHoleAndIntersectClips) {
  Region r(RECT{0, 0, 10, 10});
  r.subtract(RECT{3, 3, 6, 6});
  EXPECT_EQ(area(r), 91);
  EXPECT_FALSE(r.contains({4, 4}));
  EXPECT_TRUE(r.contains({0, 0}));
  EXPECT_FALSE(r.contains({10, 10})) << "right and bottom edges are outside";
  r.intersect(RECT{0, 0, 5, 5});
  // The 5 by 5 corner keeps only the hole's part from 3 to 5 on each axis, a 2 by 2 block: 25 - 4
  // = 21.
  EXPECT_EQ(area(r), 25 - 4);
  EXPECT_FALSE(r.intersects(RECT{3, 3, 5, 5}));
}

TEST(Region, EqualityComparesCoveredArea) {
  Region a(RECT{0, 0, 10, 10});
  Region b(RECT{0, 0, 10, 5});
  b.unite(RECT{0, 5, 10, 10});
  EXPECT_EQ(a, b);
  // Shifting one pixel right changes the covered pixels, so the equal regions become unequal.
  b.offset(1, 0);
  EXPECT_FALSE(a == b);
}

}  // namespace
