#include <gtest/gtest.h>

#include <optional>

#include "display/display.h"
#include "harness.h"
#include "recording_window.h"
#include "user/window_ops.h"
#include "win16/gdi.h"

using namespace win16;
using quenzar::testing::RecordingTest;
using quenzar::testing::RecordingWindows;

namespace {

class Painting : public RecordingTest {};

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

namespace {

using quenzar::testing::Received;

// The colour of a screen pixel on the 24-bit screen, as RGB.
COLORREF screenPixel(int x, int y) {
  const BYTE* p = display().screen().row(y) + static_cast<std::size_t>(x) * 4;
  return RGB(p[2], p[1], p[0]);
}

TEST_F(Painting, APaintIsClippedToTheUpdateRegionAndBySiblingsAbove) {
  const HWND frame = windows->topLevel("Frame", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, {0, 0, 200, 200});
  const HWND below = windows->child(frame, 1, WS_VISIBLE | WS_CLIPSIBLINGS, {0, 0, 100, 100});
  windows->child(frame, 2, WS_VISIBLE | WS_CLIPSIBLINGS, {50, 50, 150, 150});
  harness.runUntilIdle();
  const COLORREF before = screenPixel(60, 60);
  windows->handler = [&](const Received& r) -> std::optional<LRESULT> {
    if (r.hwnd != below || r.message != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(r.hwnd, &ps);
    const RECT all{0, 0, 100, 100};
    const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    EndPaint(r.hwnd, &ps);
    DeleteObject(red);
    return 0;
  };
  const RECT part{0, 0, 100, 80};
  InvalidateRect(below, &part, FALSE);
  harness.runUntilIdle();
  EXPECT_EQ(screenPixel(10, 10), RGB(255, 0, 0));
  EXPECT_EQ(screenPixel(10, 90), screenPixel(10, 95)) << "outside the update region nothing changes";
  EXPECT_NE(screenPixel(10, 90), RGB(255, 0, 0));
  EXPECT_EQ(screenPixel(60, 60), before) << "the sibling above is not painted over";
}

}  // namespace

namespace {

// A child may reach over its parent's frame (a control strip placed left of the client area), but
// it shows only inside the client area: the frame beside it is painted like the rest of the
// frame, over whatever the screen held there before.
TEST_F(Painting, AChildReachingOverItsParentsFrameLeavesTheFramePainted) {
  const HWND w = windows->topLevel("W", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, {300, 20, 500, 220});
  RECT client;
  GetClientRect(w, &client);
  const HWND strip = windows->child(w, 1, WS_VISIBLE, {-6, 60, client.right + 6, 86});
  harness.runUntilIdle();

  // Moved onto a part of the screen that holds something else, as windows are when tiled.
  const RECT place{20, 20, 220, 220};
  const HDC desktop = GetDC(HWND{});
  const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(desktop, &place, red);
  ReleaseDC(HWND{}, desktop);
  DeleteObject(red);
  MoveWindow(w, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
  harness.runUntilIdle();
  POINT origin{0, 0};
  ClientToScreen(w, &origin);
  const int reference = origin.y + 30;
  for (int x = place.left; x < origin.x; ++x)
    for (int y = origin.y + 60; y < origin.y + 86; ++y)
      ASSERT_EQ(screenPixel(x, y), screenPixel(x, reference)) << "frame column " << x << ", row " << y;

  // Moved down, the strip leaves the frame painted where it was and where it is now.
  MoveWindow(strip, -6, 100, client.right + 6, 26, TRUE);
  harness.runUntilIdle();
  for (int x = place.left; x < origin.x; ++x)
    for (int y = origin.y + 60; y < origin.y + 126; ++y)
      ASSERT_EQ(screenPixel(x, y), screenPixel(x, reference)) << "frame column " << x << ", row " << y;
}

}  // namespace
