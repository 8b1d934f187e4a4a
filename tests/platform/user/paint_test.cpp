#include <gtest/gtest.h>

#include <optional>

#include "harness.h"
#include "recording_window.h"
#include "user/window_ops.h"

using namespace win16;
using quenzar::testing::HarnessTest;
using quenzar::testing::RecordingWindows;

namespace {

class Painting : public HarnessTest {
 protected:
  void SetUp() override {
    HarnessTest::SetUp();
    windows.emplace();
  }
  void TearDown() override {
    windows.reset();
    HarnessTest::TearDown();
  }
  std::optional<RecordingWindows> windows;
};

TEST_F(Painting, PaintComesWhenTheQueueIsEmptyAndStopsOnceValidated) {
  const HWND w = windows->topLevel("W", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {0, 0, 200, 100});
  harness.runUntilIdle();
  EXPECT_EQ(windows->count(w, WM_PAINT), 1u);
  EXPECT_EQ(windows->count(w, WM_ERASEBKGND), 1u);
  RECT update;
  EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));

  InvalidateRect(w, nullptr, FALSE);
  RECT part{5, 5, 20, 20};
  ValidateRect(w, nullptr);
  InvalidateRect(w, &part, TRUE);
  EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
  EXPECT_EQ(update, part);
  harness.runUntilIdle();
  EXPECT_EQ(windows->count(w, WM_PAINT), 2u);
  UpdateWindow(w);
  EXPECT_EQ(windows->count(w, WM_PAINT), 2u) << "nothing left to paint";
}

TEST_F(Painting, VisibleRegionHonoursSiblingsAboveAndClipChildren) {
  const HWND frame = windows->topLevel("Frame", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, {0, 0, 200, 200});
  const HWND lower = windows->child(frame, 1, WS_VISIBLE | WS_CLIPSIBLINGS, {0, 0, 100, 100});
  const HWND upper = windows->child(frame, 2, WS_VISIBLE | WS_CLIPSIBLINGS, {50, 50, 150, 150});
  const HWND loose = windows->child(frame, 3, WS_VISIBLE, {0, 150, 100, 200});
  const HWND over = windows->child(frame, 4, WS_VISIBLE, {0, 140, 10, 160});
  const Window* lw = windowOf(lower);
  Region expect(RECT{0, 0, 100, 100});
  expect.subtract(RECT{50, 50, 150, 150});
  EXPECT_EQ(visibleRegion(*lw, true, false), expect);
  EXPECT_EQ(visibleRegion(*windowOf(upper), true, false), Region(RECT{50, 50, 150, 150}));
  // Without WS_CLIPSIBLINGS a child draws over the siblings above it.
  EXPECT_EQ(visibleRegion(*windowOf(loose), true, false), Region(RECT{0, 150, 100, 200}));
  (void)over;
  // The frame clips its children away from its own client area.
  const Region frameClient = visibleRegion(*windowOf(frame), true, true);
  EXPECT_FALSE(frameClient.contains(POINT{60, 60}));
  EXPECT_TRUE(frameClient.contains(POINT{160, 10}));
}

TEST_F(Painting, HidingAWindowRepaintsWhatItCovered) {
  const HWND below = windows->topLevel("Below", WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
  const HWND above = windows->topLevel("Above", WS_POPUP | WS_VISIBLE, {50, 50, 100, 100});
  harness.runUntilIdle();
  windows->clear();
  ShowWindow(above, SW_HIDE);
  RECT update;
  ASSERT_TRUE(GetUpdateRect(below, &update, FALSE));
  EXPECT_EQ(update, (RECT{50, 50, 100, 100}));
  harness.runUntilIdle();
  EXPECT_EQ(windows->count(below, WM_PAINT), 1u);
  EXPECT_EQ(windows->count(above, WM_PAINT), 0u);

  // Moving the window over the other repaints the moved window and what it uncovered.
  // Hiding it activated the window below, which came to the top; put the small one back above.
  SetWindowPos(above, HWND_TOP, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  harness.runUntilIdle();
  windows->clear();
  MoveWindow(above, 120, 120, 50, 50, TRUE);
  ASSERT_TRUE(GetUpdateRect(below, &update, FALSE));
  EXPECT_EQ(update, (RECT{50, 50, 100, 100}));
  EXPECT_TRUE(GetUpdateRect(above, &update, FALSE));
}

}  // namespace
