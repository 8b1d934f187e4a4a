/*
 * Drives the frame of one active window with synthetic mouse and key input. Dragging the caption
 * moves the window, Escape cancels a move, and dragging a corner resizes it within the minimum
 * track size. The minimise and maximise boxes act only when released over them, and a double click
 * on the caption maximises. The system menu's Move and Size work from arrow keys, and timers keep
 * firing during a move. Each test starts from FrameInput::SetUp's window at kStart and checks the
 * window rectangle, capture, the message log or screen pixels.
 */
#include <algorithm>

#include "frame_fixture.h"

using namespace win16;
using quenzar::testing::FrameTest;
using quenzar::testing::screenshotNote;

namespace {

constexpr DWORD kOverlapped = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
// The window every test starts with: a sizing frame at (20,20)-(220,160).
constexpr RECT kStart{20, 20, 220, 160};
// Points on the caption, on the minimise and maximise boxes, and inside the bottom-right sizing
// corner of the window at kStart.
constexpr POINT kCaption{100, 30};
constexpr POINT kMinimizeBox{184, 27};
constexpr POINT kMaximizeBox{202, 27};
constexpr POINT kBottomRight{218, 158};

class FrameInput : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    w = make("Moving", kOverlapped, kStart);
    SetActiveWindow(w);
    harness.runUntilIdle();
  }
  HWND w;
};

TEST_F(FrameInput, DraggingTheCaptionMovesTheWindowByTheDragDistance) {
  harness.drag(kCaption, POINT{kCaption.x + 30, kCaption.y + 25});
  // Every edge moves by the drag distance: (20, 20, 220, 160) plus (30, 25).
  EXPECT_EQ(windowRect(w), (RECT{50, 45, 250, 185})) << screenshotNote();
  EXPECT_EQ(GetCapture(), HWND{});
  EXPECT_EQ(count(w, WM_ENTERSIZEMOVE), 1u);
  EXPECT_EQ(count(w, WM_EXITSIZEMOVE), 1u);
  EXPECT_EQ(pixel(80, 50), sys(COLOR_ACTIVECAPTION)) << "the caption is painted at its new place";
}

TEST_F(FrameInput, EscapePutsAMovedWindowBack) {
  harness.mouseMove(kCaption);
  harness.mouseDown(kCaption);
  harness.runUntilIdle();
  harness.mouseMove(POINT{150, 80});
  harness.runUntilIdle();
  EXPECT_EQ(windowRect(w), (RECT{70, 70, 270, 210})) << "the window follows the mouse";
  // Escape, pressed while the button is still down, ends the move and restores kStart; the later
  // button release must not move the window again.
  harness.press(VK_ESCAPE);
  EXPECT_EQ(windowRect(w), kStart);
  EXPECT_EQ(GetCapture(), HWND{});
  harness.mouseUp(POINT{150, 80});
  harness.runUntilIdle();
  EXPECT_EQ(windowRect(w), kStart);
}

TEST_F(FrameInput, DraggingTheCornerResizesWithinTheMinimumTrackSize) {
  harness.drag(kBottomRight, POINT{kBottomRight.x + 40, kBottomRight.y + 30});
  // Only the bottom-right corner moves, by (40, 30); the client is 240 - 8 = 232 wide and 190 - 43
  // - 4 = 143 high, below the caption and its line.
  EXPECT_EQ(windowRect(w), (RECT{20, 20, 260, 190}));
  RECT client;
  GetClientRect(w, &client);
  EXPECT_EQ(client, (RECT{0, 0, 232, 143})) << "the client area follows the frame";

  // With the minimum set to 150 by 120, dragging the corner to (0, 0) stops at 20 + 150 = 170 and
  // 20 + 120 = 140.
  minTrack = POINT{150, 120};
  harness.drag(POINT{258, 188}, POINT{0, 0});
  EXPECT_EQ(windowRect(w), (RECT{20, 20, 170, 140})) << screenshotNote();
}

TEST_F(FrameInput, DraggingTheTopLeftCornerHoldsTheOppositeCorner) {
  minTrack = POINT{150, 120};
  harness.drag(POINT{21, 21}, POINT{200, 200});
  // The bottom-right corner stays at (220, 160), and the top-left stops where the minimum allows:
  // 220 - 150 = 70 and 160 - 120 = 40.
  EXPECT_EQ(windowRect(w), (RECT{70, 40, 220, 160}));
}

TEST_F(FrameInput, ClickingTheMinimizeBoxMinimizes) {
  harness.click(kMinimizeBox);
  EXPECT_TRUE(IsIconic(w)) << screenshotNote();
}

TEST_F(FrameInput, ABoxLetGoElsewhereDoesNothing) {
  harness.mouseMove(kMinimizeBox);
  harness.mouseDown(kMinimizeBox);
  harness.runUntilIdle();
  // While the button is held over the box, this edge pixel turns to the shadow colour; it returns
  // to the highlight once the mouse leaves, and a release elsewhere neither minimises the window
  // nor leaves capture set.
  EXPECT_EQ(pixel(kMinimizeBox.x - 2, 24), sys(COLOR_BTNSHADOW)) << "the box is pushed in" << screenshotNote();
  harness.mouseMove(POINT{100, 100});
  harness.runUntilIdle();
  EXPECT_EQ(pixel(kMinimizeBox.x - 2, 24), sys(COLOR_BTNHIGHLIGHT)) << "and comes out when the mouse leaves";
  harness.mouseUp(POINT{100, 100});
  harness.runUntilIdle();
  EXPECT_FALSE(IsIconic(w));
  EXPECT_EQ(GetCapture(), HWND{});
}

TEST_F(FrameInput, TheMaximizeBoxMaximizes) {
  harness.click(kMaximizeBox);
  EXPECT_TRUE(IsZoomed(w)) << screenshotNote();
}

// A maximised window the program sizes to anything but its maximised size is a normal window
// again: it says so in WM_SIZE, its caption drags it, its box maximises it, and its system menu
// offers Maximize rather than Restore. Calls that keep its size leave it maximised.
TEST_F(FrameInput, AMaximisedWindowSizedByTheProgramIsMaximisedNoLonger) {
  auto offered = [&](UINT command) {
    GetSystemMenu(w, TRUE);  // a fresh copy, whose states follow the window's
    return !(GetMenuState(GetSystemMenu(w, FALSE), command, MF_BYCOMMAND) & MF_GRAYED);
  };
  ShowWindow(w, SW_SHOWMAXIMIZED);
  const RECT maximised = windowRect(w);
  // A move to the window's own place and a resize to its own size must both keep it maximised.
  SetWindowPos(w, HWND{}, maximised.left, maximised.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  MoveWindow(w, maximised.left, maximised.top, maximised.right - maximised.left, maximised.bottom - maximised.top,
             TRUE);
  EXPECT_TRUE(IsZoomed(w)) << "its own size keeps it maximised";
  EXPECT_TRUE(offered(SC_RESTORE));

  seen.clear();
  MoveWindow(w, kStart.left, kStart.top, kStart.right - kStart.left, kStart.bottom - kStart.top, TRUE);
  harness.runUntilIdle();
  EXPECT_FALSE(IsZoomed(w));
  EXPECT_EQ(windowRect(w), kStart);
  // Exactly one WM_SIZE with SIZE_RESTORED is expected, from the resize to kStart.
  const auto sizes = std::count_if(seen.begin(), seen.end(), [&](const Seen& r) {
    return r.hwnd == w && r.message == WM_SIZE && r.wParam == SIZE_RESTORED;
  });
  EXPECT_EQ(sizes, 1);
  EXPECT_FALSE(offered(SC_RESTORE));
  EXPECT_TRUE(offered(SC_MAXIMIZE));
  EXPECT_TRUE(offered(SC_MOVE));

  harness.drag(kCaption, POINT{kCaption.x + 30, kCaption.y + 25});
  EXPECT_EQ(windowRect(w), (RECT{50, 45, 250, 185})) << "the caption drags it" << screenshotNote();
  // The window has moved by (30, 25), so its maximise box has moved with it.
  harness.click(POINT{kMaximizeBox.x + 30, kMaximizeBox.y + 25});
  EXPECT_TRUE(IsZoomed(w)) << "its box maximises it again";
  ShowWindow(w, SW_RESTORE);
  // Restore returns to the rectangle the window had when it was maximised again, not to kStart.
  EXPECT_EQ(windowRect(w), (RECT{50, 45, 250, 185})) << "and Restore brings it back where it was put";
}

TEST_F(FrameInput, DoubleClickOnTheCaptionMaximizes) {
  harness.click(kCaption);
  harness.click(kCaption);
  EXPECT_TRUE(IsZoomed(w));
}

TEST_F(FrameInput, MoveAndSizeFromTheKeyboard) {
  SendMessage(w, WM_SYSCOMMAND, SC_MOVE, 0);
  harness.press(VK_RIGHT);
  harness.press(VK_DOWN);
  harness.press(VK_RETURN);
  // Each arrow step moves the window 8 pixels: one step right and one down take (20, 20) to (28,
  // 28).
  EXPECT_EQ(windowRect(w), (RECT{28, 28, 228, 168}));
  EXPECT_EQ(GetCapture(), HWND{});

  SendMessage(w, WM_SYSCOMMAND, SC_SIZE, 0);
  harness.press(VK_LEFT);
  harness.press(VK_RETURN);
  // One left step in size mode takes the right edge from 228 to 220 and leaves the other edges
  // alone.
  EXPECT_EQ(windowRect(w), (RECT{28, 28, 220, 168})) << "the bottom-right corner follows the keys";
}

TEST_F(FrameInput, TimersGoOnWhileTheWindowMoves) {
  SetTimer(w, 7, 100, nullptr);
  harness.mouseMove(kCaption);
  harness.mouseDown(kCaption);
  harness.runUntilIdle();
  // 250 ms at a 100 ms period gives two WM_TIMER messages while the button is held on the caption.
  harness.advance(250);
  EXPECT_EQ(count(w, WM_TIMER), 2u);
  harness.mouseMove(POINT{110, 30});
  harness.mouseUp(POINT{110, 30});
  harness.runUntilIdle();
  // The 10-pixel mouse move shifts the window right by 10.
  EXPECT_EQ(windowRect(w), (RECT{30, 20, 230, 160}));
}

}  // namespace
