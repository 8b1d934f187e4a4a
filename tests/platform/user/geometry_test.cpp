/*
 * Tests window geometry. AdjustWindowRect's outer rectangle must yield the requested client area
 * of a real window, and child coordinates must follow their parent. SetWindowPos must report only
 * what changed, and the rectangle helpers must keep their edge rules. Windows are made through the
 * RecordingTest fixture's windows helper.
 */
#include <gtest/gtest.h>

#include <optional>

#include "harness.h"
#include "recording_window.h"

using namespace win16;
using quenzar::testing::RecordingTest;
using quenzar::testing::RecordingWindows;

namespace {

class Geometry : public RecordingTest {};

// For each style, a 200×100 client area at (50,60) is widened to a window rectangle and a window
// is created there. Its client area must come back at exactly that size and screen origin.
TEST_F(Geometry, AdjustWindowRectMatchesTheClientAreaOfARealWindow) {
  struct Case {
    DWORD style;
    bool menu;
  };
  for (const Case c : {Case{WS_OVERLAPPEDWINDOW, false}, Case{WS_POPUP | WS_BORDER, false},
                       Case{WS_POPUP | WS_CAPTION, false}, Case{WS_POPUP | WS_DLGFRAME, false}}) {
    RECT r{50, 60, 250, 160};
    AdjustWindowRect(&r, c.style, c.menu);
    const HWND w = windows->topLevel("W", c.style, r);
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client, (RECT{0, 0, 200, 100})) << std::hex << c.style;
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    EXPECT_EQ(origin, (POINT{50, 60}));
    // Destroyed each round so windows from earlier styles do not linger.
    DestroyWindow(w);
  }
  // The expected top is the negated sum of the frame height, the caption height less one, and the
  // menu height. For example, frame 4, caption 20 and menu 18 give -41.
  RECT caption{0, 0, 100, 100};
  AdjustWindowRect(&caption, WS_OVERLAPPEDWINDOW, TRUE);
  EXPECT_EQ(caption.top,
            -(GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) - 1 + GetSystemMetrics(SM_CYMENU)));
}

// The test expects the borderless popup frame's client area to be the whole window. The child's
// screen rectangle is then the frame origin plus its offset: (100+10, 100+20).
TEST_F(Geometry, ChildCoordinatesFollowTheParent) {
  const HWND frame = windows->topLevel("F", WS_POPUP | WS_VISIBLE, {100, 100, 300, 300});
  const HWND child = windows->child(frame, 1, WS_VISIBLE, {10, 20, 60, 70});
  RECT r;
  GetWindowRect(child, &r);
  EXPECT_EQ(r, (RECT{110, 120, 160, 170}));
  // Moving only the frame must carry the child with it.
  MoveWindow(frame, 0, 0, 200, 200, TRUE);
  GetWindowRect(child, &r);
  EXPECT_EQ(r, (RECT{10, 20, 60, 70}));
  POINT p{5, 5};
  MapWindowPoints(child, frame, &p, 1);
  EXPECT_EQ(p, (POINT{15, 25}));
  // WindowFromPoint picks the deepest window at the point: (15,25) lies in the child, while
  // (150,150) lies only in the frame.
  EXPECT_EQ(WindowFromPoint(POINT{15, 25}), child);
  EXPECT_EQ(WindowFromPoint(POINT{150, 150}), frame);
  EXPECT_EQ(ChildWindowFromPoint(frame, POINT{15, 25}), child);
}

// windows->clear() before each call empties the log, so messagesOf sees only that call's messages.
TEST_F(Geometry, SetWindowPosSendsMoveAndSizeOnlyForWhatChanged) {
  const HWND w = windows->topLevel("W", WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  windows->clear();
  SetWindowPos(w, HWND{}, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(windows->messagesOf(w, {WM_SIZE, WM_MOVE}), (std::vector<UINT>{WM_MOVE}));
  windows->clear();
  SetWindowPos(w, HWND{}, 0, 0, 50, 60, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(windows->messagesOf(w, {WM_SIZE, WM_MOVE}), (std::vector<UINT>{WM_SIZE}));
  RECT r;
  GetWindowRect(w, &r);
  // The position from the first call and the size from the second combine: (10,10) with 50×60
  // gives right 60 and bottom 70.
  EXPECT_EQ(r, (RECT{10, 10, 60, 70}));
}

// Right and bottom edges lie outside a rectangle. So (10,5) is not in a, and rectangles meeting at
// x=10 do not overlap.
TEST_F(Geometry, RectangleHelpers) {
  RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, out;
  EXPECT_TRUE(IntersectRect(&out, &a, &b));
  EXPECT_EQ(out, (RECT{5, 5, 10, 10}));
  RECT far{30, 30, 40, 40};
  EXPECT_FALSE(IntersectRect(&out, &a, &far));
  // A failed intersection leaves out empty.
  EXPECT_TRUE(IsRectEmpty(&out));
  RECT touching{10, 0, 20, 10};
  EXPECT_FALSE(IntersectRect(&out, &a, &touching)) << "edges that only touch do not intersect";
  EXPECT_TRUE(UnionRect(&out, &a, &b));
  EXPECT_EQ(out, (RECT{0, 0, 20, 20}));
  EXPECT_TRUE(PtInRect(&a, POINT{0, 0}));
  EXPECT_FALSE(PtInRect(&a, POINT{10, 5}));
  RECT cut{0, 0, 10, 4};
  // SubtractRect shrinks a only when cut spans a whole side. Here cut takes the top four rows
  // across the full width.
  SubtractRect(&out, &a, &cut);
  EXPECT_EQ(out, (RECT{0, 4, 10, 10}));
}

}  // namespace
