/*
 * Checks the framebuffer's pixel sizes and its dirty-area bookkeeping: areas given to markDirty
 * are clipped to the screen, overlapping ones are merged, off-screen ones are dropped, and
 * takeDirty hands them out once and leaves none behind.
 */
#include "display/framebuffer.h"

#include <gtest/gtest.h>

using namespace win16;

namespace {

TEST(Framebuffer, ModesChooseTheirPixelSize) {
  EXPECT_EQ(Framebuffer(10, 10, 8).bytesPerPixel(), 1);
  // A 24-bit mode takes four bytes a pixel, so a 10-pixel row is 40 bytes wide.
  EXPECT_EQ(Framebuffer(10, 10, 24).bytesPerPixel(), 4);
  EXPECT_EQ(Framebuffer(10, 10, 24).stride(), 40u);
}

TEST(Framebuffer, DirtyAreasAreClippedMergedAndTakenOnce) {
  Framebuffer fb(100, 100, 24);
  fb.markDirty({-10, -10, 10, 10});
  fb.markDirty({5, 5, 20, 20});        // overlaps the first: merged
  fb.markDirty({50, 50, 60, 60});      // apart: kept separate
  fb.markDirty({200, 200, 300, 300});  // off screen: dropped
  auto dirty = fb.takeDirty();
  ASSERT_EQ(dirty.size(), 2u);
  EXPECT_EQ(dirty[0], (RECT{0, 0, 20, 20}));
  EXPECT_EQ(dirty[1], (RECT{50, 50, 60, 60}));
  EXPECT_FALSE(fb.hasDirty());
}

TEST(Framebuffer, ManySmallAreasCollapseToTheirBounds) {
  Framebuffer fb(1000, 10, 8);
  // Gives 33 one-pixel areas 20 apart, at x = 0, 20, ..., 640, so the single area expected is
  // their bound, right edge 640 + 1 = 641.
  for (int x = 0; x < 33 * 20; x += 20) fb.markDirty({x, 0, x + 1, 1});
  auto dirty = fb.takeDirty();
  ASSERT_EQ(dirty.size(), 1u);
  EXPECT_EQ(dirty[0], (RECT{0, 0, 32 * 20 + 1, 1}));
}

}  // namespace
