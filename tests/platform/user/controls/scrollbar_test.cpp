/*
 * Tests the SCROLLBAR control and a window's own scroll bars through the ControlTest fixture. Each
 * test makes a bar, drives it with harness clicks, held buttons, keys or direct calls, and then
 * reads back the WM_VSCROLL messages the recording windows logged. bar() builds a standard
 * vertical control and clears the log, so only the test's own traffic is counted. scrolls()
 * filters that log into (code, position) pairs, and count() tallies one code among them. Tests
 * that hold a button advance the harness clock so that repeat timers can fire.
 */
#include <utility>
#include <vector>

#include "control_fixture.h"
#include "win16/gdi.h"
#include "win16/scroll_codes.h"

using namespace win16;
using quenzar::testing::ControlTest;
using quenzar::testing::Received;

namespace {

class ScrollBar : public ControlTest {
 protected:
  // A vertical bar 17 x 200 at (300, 10) of the parent, range 0..100.
  HWND bar() {
    // The rectangle is left, top, right, bottom in parent coordinates, so the bar is 17 wide and
    // 200 high; the tests click at x = 8, its middle column.
    const HWND h = make("SCROLLBAR", nullptr, SBS_VERT, {300, 10, 317, 210});
    SetScrollRange(h, SB_CTL, 0, 100, TRUE);
    // Clearing here drops the creation and range messages, so the log starts empty for the test
    // that called bar().
    windows->clear();
    return h;
  }
  // (code, position) of each WM_VSCROLL one window received, with the bar it named.
  std::vector<std::pair<WPARAM, int>> scrolls(HWND to, HWND fromBar) const {
    std::vector<std::pair<WPARAM, int>> out;
    // The high word of lParam names the sending bar, and HWND{} matches the messages of a window's
    // own bars, as the test of those bars uses.
    for (const Received& r : windows->log)
      if (r.hwnd == to && r.message == WM_VSCROLL && HIWORD(static_cast<std::uintptr_t>(r.lParam)) == fromBar.value())
        out.emplace_back(r.wParam, static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(r.lParam))));
    return out;
  }
  std::size_t count(HWND to, HWND fromBar, WPARAM code) const {
    std::size_t n = 0;
    // The comparison adds as 0 or 1, so n counts the matching codes.
    for (const auto& s : scrolls(to, fromBar)) n += s.first == code;
    return n;
  }
};

using Steps = std::vector<std::pair<WPARAM, int>>;

TEST_F(ScrollBar, RangeAndPositionCalls) {
  const HWND h = make("SCROLLBAR", nullptr, SBS_HORZ, {10, 10, 210, 27});
  int lo = -1, hi = -1;
  GetScrollRange(h, SB_CTL, &lo, &hi);
  EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(0, 0));  // a new control's range is empty
  SetScrollRange(h, SB_CTL, -10, 10, TRUE);
  // SetScrollPos answers the previous position: 0 for a fresh control, then 4 on the second call.
  EXPECT_EQ(SetScrollPos(h, SB_CTL, 4, TRUE), 0);
  EXPECT_EQ(SetScrollPos(h, SB_CTL, 99, TRUE), 4);
  EXPECT_EQ(GetScrollPos(h, SB_CTL), 10);     // kept inside the range
  SetScrollRange(h, SB_CTL, 0, 40000, TRUE);  // wider than the original allows: refused
  GetScrollRange(h, SB_CTL, &lo, &hi);
  // The refused call left the earlier -10..10 range in place.
  EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(-10, 10));
  // The range packs its minimum 0 in the low word and its maximum 5 in the high word, and
  // SBM_GETRANGE answers in the same packing.
  SendMessage(h, SBM_SETRANGE, TRUE, MAKELPARAM(0, 5));
  EXPECT_EQ(SendMessage(h, SBM_GETRANGE, 0, 0), MAKELRESULT(0, 5));
  SendMessage(h, SBM_SETPOS, 3, TRUE);
  EXPECT_EQ(SendMessage(h, SBM_GETPOS, 0, 0), 3);
  EXPECT_EQ(SendMessage(h, WM_GETDLGCODE, 0, 0), 0x0001);
}

TEST_F(ScrollBar, ArrowsStepOnceOnAClickAndRepeatWhileHeld) {
  const HWND h = bar();
  // y = 195 and y = 5 lie at the bottom and top ends, on the down and up arrows; each click gives
  // one step and then SB_ENDSCROLL, with position 0 because nothing moves the bar.
  harness.click(at(h, 8, 195));
  harness.click(at(h, 8, 5));
  EXPECT_EQ(scrolls(parent, h), (Steps{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}, {SB_LINEUP, 0}, {SB_ENDSCROLL, 0}}));
  windows->clear();

  harness.mouseMove(at(h, 8, 195));
  harness.mouseDown(at(h, 8, 195));
  harness.runUntilIdle();
  // After only 200 ms no repeat has fired yet, so the press alone has produced exactly one step.
  harness.advance(200);  // before the first repeat
  EXPECT_EQ(count(parent, h, SB_LINEDOWN), 1u);
  harness.advance(800);
  const std::size_t held = count(parent, h, SB_LINEDOWN);
  // Holding the arrow for 800 ms more must give at least 11 repeated steps.
  EXPECT_GE(held, 12u);
  // Off the arrow the repeat pauses, and it ends with the button.
  harness.mouseMove(at(h, 8, 100));
  harness.runUntilIdle();
  harness.advance(300);
  // With the cursor at y = 100, off the arrow, at most one more step may arrive in 300 ms.
  EXPECT_LE(count(parent, h, SB_LINEDOWN), held + 1);
  harness.mouseUp(at(h, 8, 100));
  harness.runUntilIdle();
  harness.advance(500);
  const Steps s = scrolls(parent, h);
  EXPECT_EQ(s.back(), std::make_pair(SB_ENDSCROLL, 0));
  EXPECT_LE(count(parent, h, SB_LINEDOWN), held + 1);
  // The release also frees the mouse capture the press took.
  EXPECT_EQ(GetCapture(), HWND{});
}

TEST_F(ScrollBar, WithTheFocusTheKeysScrollAndTheirReleaseEndsTheScroll) {
  const HWND h = bar();
  SetFocus(h);
  harness.runUntilIdle();
  // press sends a key down and then a key up, so each key gives its scroll code followed by
  // SB_ENDSCROLL on release.
  for (UINT vk : {VK_DOWN, VK_UP, VK_NEXT, VK_PRIOR, VK_HOME, VK_END}) harness.press(vk);
  EXPECT_EQ(scrolls(parent, h), (Steps{{SB_LINEDOWN, 0},
                                       {SB_ENDSCROLL, 0},
                                       {SB_LINEUP, 0},
                                       {SB_ENDSCROLL, 0},
                                       {SB_PAGEDOWN, 0},
                                       {SB_ENDSCROLL, 0},
                                       {SB_PAGEUP, 0},
                                       {SB_ENDSCROLL, 0},
                                       {SB_TOP, 0},
                                       {SB_ENDSCROLL, 0},
                                       {SB_BOTTOM, 0},
                                       {SB_ENDSCROLL, 0}}));
}

TEST_F(ScrollBar, APageAreaRepeatsUntilTheThumbReachesTheCursor) {
  const HWND h = bar();
  windows->handler = [&](const Received& r) -> std::optional<LRESULT> {
    // The handler plays the program's part: each SB_PAGEDOWN moves the thumb 10 further; without
    // it the thumb would stay at 0 and never reach the cursor.
    if (r.message == WM_VSCROLL && r.wParam == SB_PAGEDOWN) SetScrollPos(h, SB_CTL, GetScrollPos(h, SB_CTL) + 10, TRUE);
    return std::nullopt;
  };
  harness.mouseMove(at(h, 8, 120));
  harness.mouseDown(at(h, 8, 120));
  harness.runUntilIdle();
  // Three seconds of held time leaves room for every page step needed to reach y = 120.
  harness.advance(3000);
  harness.mouseUp(at(h, 8, 120));
  harness.runUntilIdle();
  // The thumb, 17 high on a track of 200 - 2 * 16, stopped once it covered y = 120.
  const int pos = GetScrollPos(h, SB_CTL);
  // The track runs from y = 16 to 184, so y = 120 lies about 62% along its 168 pixels, near
  // position 60; 50..80 allows for the 10-unit jumps and for rounding.
  EXPECT_GE(pos, 50);
  EXPECT_LE(pos, 80);
  EXPECT_EQ(scrolls(parent, h).back(), std::make_pair(SB_ENDSCROLL, 0));
}

TEST_F(ScrollBar, DraggingTheThumbTracksAndLandsOnThePosition) {
  const HWND h = bar();
  // y = 24 is just below the 16-pixel up arrow, inside the thumb while it sits at position 0.
  harness.mouseMove(at(h, 8, 24));
  harness.mouseDown(at(h, 8, 24));
  harness.runUntilIdle();
  harness.mouseMove(at(h, 8, 80));
  harness.runUntilIdle();
  harness.mouseMove(at(h, 8, 400));  // far below: the thumb stops at the end
  harness.mouseUp(at(h, 8, 400));
  harness.runUntilIdle();
  const Steps s = scrolls(parent, h);
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].first, SB_THUMBTRACK);
  // A 56-pixel drag moves the thumb part way down the track, giving a tracked position between 20
  // and 60.
  EXPECT_GT(s[0].second, 20);
  EXPECT_LT(s[0].second, 60);
  // Dragging past the end clamps to the maximum of 100; the release then reports SB_THUMBPOSITION
  // at 100 and then SB_ENDSCROLL.
  EXPECT_EQ(s[1], std::make_pair(SB_THUMBTRACK, 100));
  EXPECT_EQ(s[2], std::make_pair(SB_THUMBPOSITION, 100));
  EXPECT_EQ(s[3], std::make_pair(SB_ENDSCROLL, 0));
  EXPECT_EQ(GetScrollPos(h, SB_CTL), 0);  // the program moves it, not the bar
}

TEST_F(ScrollBar, AWindowsOwnBarsTakeTheirPlaceFromTheClientArea) {
  const HWND w =
      windows->topLevel("Bars", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, {100, 100, 400, 300});
  harness.runUntilIdle();
  RECT client;
  GetClientRect(w, &client);
  const int frame = GetSystemMetrics(SM_CXFRAME), bar = GetSystemMetrics(SM_CXVSCROLL);
  // The width loses both frame edges and the bar's width less one pixel.
  EXPECT_EQ(client.right, 300 - 2 * frame - (bar - 1));
  EXPECT_EQ(client.bottom, 200 - 2 * frame - (GetSystemMetrics(SM_CYCAPTION) - 1) - (bar - 1));
  int lo = -1, hi = -1;
  GetScrollRange(w, SB_VERT, &lo, &hi);
  // A bar made by WS_VSCROLL starts with the range 0..100, unlike a new control's empty range.
  EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(0, 100));

  // corner is the client's bottom-right in screen coordinates, so +8 to the right falls in the
  // vertical bar and +8 below it falls in the horizontal one.
  const POINT corner = at(w, client.right, client.bottom);
  auto hit = [&](POINT p) {
    return SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
  };
  EXPECT_EQ(hit(POINT{corner.x + 8, corner.y - 30}), HTVSCROLL);
  EXPECT_EQ(hit(POINT{corner.x - 30, corner.y + 8}), HTHSCROLL);
  EXPECT_EQ(hit(POINT{corner.x - 30, corner.y - 30}), HTCLIENT);

  windows->clear();
  harness.click(POINT{corner.x + 8, corner.y - 5});  // the vertical bar's down arrow
  // A window's own bar names no control, so the message is matched with the null handle.
  EXPECT_EQ(scrolls(w, HWND{}), (Steps{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));

  // An empty range takes the bar away and gives its room back; ShowScrollBar brings it back.
  SetScrollRange(w, SB_VERT, 0, 0, TRUE);
  // The empty range also clears WS_VSCROLL from the style, and the client regains the bar's width
  // less one.
  EXPECT_FALSE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL);
  RECT wider;
  GetClientRect(w, &wider);
  EXPECT_EQ(wider.right, client.right + bar - 1);
  ShowScrollBar(w, SB_VERT, TRUE);
  GetClientRect(w, &wider);
  EXPECT_EQ(wider.right, client.right);
}

TEST_F(ScrollBar, DefaultControlColoursForEveryType) {
  const HDC dc = GetDC(parent);
  // The loop runs over every WM_CTLCOLOR type from CTLCOLOR_MSGBOX to CTLCOLOR_STATIC,
  // CTLCOLOR_SCROLLBAR among them.
  for (WORD type = CTLCOLOR_MSGBOX; type <= CTLCOLOR_STATIC; ++type) {
    SCOPED_TRACE(type);
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkColor(dc, RGB(4, 5, 6));
    // The colours set just before this call are not the ones expected, so the checks below show
    // that DefWindowProc set both; the brush comes back as a system colour index plus one.
    const auto brush =
        static_cast<WORD>(DefWindowProc(parent, WM_CTLCOLOR, dc.param(), MAKELPARAM(parent.value(), type)));
    const bool bar = type == CTLCOLOR_SCROLLBAR;
    EXPECT_EQ(brush, (bar ? COLOR_SCROLLBAR : COLOR_WINDOW) + 1);
    EXPECT_EQ(GetTextColor(dc), bar ? RGB(0, 0, 0) : GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(GetBkColor(dc), bar ? RGB(255, 255, 255) : GetSysColor(COLOR_WINDOW));
  }
  ReleaseDC(parent, dc);
}

}  // namespace
