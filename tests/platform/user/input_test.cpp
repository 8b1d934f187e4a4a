/*
 * Tests how user input reaches windows: clicks in client coordinates, hit tests on the frame,
 * double clicks, capture, keyboard focus and character translation, activation by click, and the
 * host's close request. The Input fixture opens a visible overlapped frame, pumps until idle and
 * clears the recording log. Each test therefore sees only the messages its own input causes, and
 * last() finds the newest of a kind. Most input goes through the harness. Two tests inject raw
 * events straight into the headless display backend and then pump the harness themselves.
 */
#include <gtest/gtest.h>

#include <optional>

#include "display/display.h"
#include "display/headless_display.h"
#include "harness.h"
#include "recording_window.h"

using namespace win16;
using quenzar::testing::Received;
using quenzar::testing::RecordingTest;
using quenzar::testing::RecordingWindows;

namespace {

class Input : public RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    frame = windows->topLevel("Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 400, 300});
    // Pumped before clearing, so creation and activation messages of the frame stay out of the
    // tests' logs.
    harness.runUntilIdle();
    windows->clear();
  }
  // Searches from the newest entry, so when a message repeats the latest is returned. Gives
  // nullopt if the message never arrived.
  std::optional<Received> last(UINT message) const {
    for (auto it = windows->log.rbegin(); it != windows->log.rend(); ++it)
      if (it->message == message) return *it;
    return std::nullopt;
  }
  HWND frame;
};

// A screen point 10 right and 20 below the client origin must arrive as client (10,20). The button
// flag is set in wParam while the button is down.
TEST_F(Input, AClickInTheClientAreaArrivesInClientCoordinates) {
  POINT origin{0, 0};
  ClientToScreen(frame, &origin);
  harness.click(POINT{origin.x + 10, origin.y + 20});
  const auto down = last(WM_LBUTTONDOWN);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->hwnd, frame);
  EXPECT_EQ(GET_X_LPARAM(down->lParam), 10);
  EXPECT_EQ(GET_Y_LPARAM(down->lParam), 20);
  EXPECT_EQ(down->wParam & MK_LBUTTON, MK_LBUTTON);
  EXPECT_TRUE(last(WM_LBUTTONUP));
  EXPECT_TRUE(last(WM_SETCURSOR));
}

// Screen points are packed into lParam as 16-bit words. The offsets rely on this frame's part
// sizes: 8 pixels in from the right at caption height is the maximise box, and 26 is the minimise
// box.
TEST_F(Input, HitTestsNameThePartsOfTheFrame) {
  RECT r;
  GetWindowRect(frame, &r);
  auto hit = [&](int x, int y) {
    return SendMessage(frame, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
  };
  EXPECT_EQ(hit(r.left + 50, r.top + 10), HTCAPTION);
  EXPECT_EQ(hit(r.left + 6, r.top + 10), HTSYSMENU);
  EXPECT_EQ(hit(r.right - 8, r.top + 10), HTMAXBUTTON);
  EXPECT_EQ(hit(r.right - 26, r.top + 10), HTMINBUTTON);
  EXPECT_EQ(hit(r.left + 1, r.top + 100), HTLEFT);
  EXPECT_EQ(hit(r.right - 1, r.bottom - 1), HTBOTTOMRIGHT);
  EXPECT_EQ(hit(r.left + 100, r.top + 100), HTCLIENT);
  // Five pixels left of the window is outside it entirely.
  EXPECT_EQ(hit(r.left - 5, r.top), HTNOWHERE);
}

// Two quick clicks at one point give one WM_LBUTTONDBLCLK in the DblRecorder window.
TEST_F(Input, DoubleClicksOnlyForClassesThatAskForThem) {
  const HWND dbl = CreateWindow("DblRecorder", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 50, frame, HMENU(WORD{1}),
                                HINSTANCE{}, nullptr);
  const HWND plain = windows->child(frame, 2, WS_VISIBLE, {0, 60, 100, 110});
  POINT p{10, 10};
  ClientToScreen(dbl, &p);
  harness.click(p);
  harness.click(p);
  EXPECT_EQ(windows->count(dbl, WM_LBUTTONDBLCLK), 1u);
  POINT q{10, 10};
  ClientToScreen(plain, &q);
  // Time moves on so that the plain window's clicks do not fall within the double-click interval
  // of the clicks before.
  harness.advance(1000);
  harness.click(q);
  harness.click(q);
  EXPECT_EQ(windows->count(plain, WM_LBUTTONDBLCLK), 0u);
  // Without double clicks, both clicks stay plain button-downs.
  EXPECT_EQ(windows->count(plain, WM_LBUTTONDOWN), 2u);
  // The parent hears of clicks in its children.
  EXPECT_GE(windows->count(frame, WM_PARENTNOTIFY), 3u);
}

// The drag ends at (500,500), outside both the 50×50 child and the frame. Capture still sends the
// button-up to the child, in its client coordinates.
TEST_F(Input, CaptureTakesEveryMouseMessage) {
  const HWND child = windows->child(frame, 1, WS_VISIBLE, {0, 0, 50, 50});
  SetCapture(child);
  EXPECT_EQ(GetCapture(), child);
  harness.drag(POINT{10, 10}, POINT{500, 500});  // far outside the window
  const auto up = last(WM_LBUTTONUP);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->hwnd, child);
  POINT expect{500, 500};
  ScreenToClient(child, &expect);
  EXPECT_EQ(GET_X_LPARAM(up->lParam), expect.x);
  ReleaseCapture();
  EXPECT_FALSE(GetCapture());
}

// 'A' pressed alone becomes 'a', and Shift+'1' becomes '!'. Control letters map to their position
// in the alphabet, and P is the sixteenth letter.
TEST_F(Input, KeysGoToTheFocusAndTranslateIntoCharacters) {
  const HWND child = windows->child(frame, 1, WS_VISIBLE, {0, 0, 50, 50});
  SetFocus(child);
  harness.press('A');
  auto ch = last(WM_CHAR);
  ASSERT_TRUE(ch);
  EXPECT_EQ(ch->hwnd, child);
  EXPECT_EQ(ch->wParam, static_cast<WPARAM>('a'));
  harness.pressWith(VK_SHIFT, '1');
  EXPECT_EQ(last(WM_CHAR)->wParam, static_cast<WPARAM>('!'));
  harness.pressWith(VK_CONTROL, 'P');
  EXPECT_EQ(last(WM_CHAR)->wParam, 16u) << "Ctrl+P is character 16";
  EXPECT_EQ(last(WM_KEYDOWN)->wParam, static_cast<WPARAM>('P'));
  harness.keyDown(VK_CONTROL);
  harness.runUntilIdle();
  // GetKeyState is negative while the key is down, so its sign shows the state after each pump.
  EXPECT_LT(GetKeyState(VK_CONTROL), 0);
  harness.keyUp(VK_CONTROL);
  harness.runUntilIdle();
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
  // Alt makes system keys, and Alt+F4 closes the frame.
  harness.pressWith(VK_MENU, VK_F4);
  EXPECT_TRUE(last(WM_SYSKEYDOWN));
  EXPECT_FALSE(IsWindow(frame));
}

// Keys typed ahead (a burst the host hands over at once) go to the window that has the focus
// when each is taken, so a key that moves the focus sends the next ones on.
TEST_F(Input, KeysTypedAheadFollowTheFocusEarlierKeysMoved) {
  const HWND first = windows->child(frame, 1, WS_VISIBLE, {0, 0, 50, 50});
  const HWND second = windows->child(frame, 2, WS_VISIBLE, {60, 0, 50, 50});
  windows->handler = [&](const Received& r) -> std::optional<LRESULT> {
    if (r.hwnd == first && r.message == WM_KEYDOWN && r.wParam == VK_TAB) SetFocus(second);
    return std::nullopt;
  };
  SetFocus(first);
  // Tab and X are queued in the backend together before any is dispatched. The handler's SetFocus
  // on Tab must therefore redirect the X that is already waiting.
  auto& backend = static_cast<HeadlessDisplay&>(display().backend());
  for (UINT vk : {UINT{VK_TAB}, UINT{'X'}}) {
    backend.inject(InputEvent::keyDown(vk));
    backend.inject(InputEvent::keyUp(vk));
  }
  harness.runUntilIdle();
  const std::optional<Received> typed = last(WM_CHAR);
  ASSERT_TRUE(typed);
  EXPECT_EQ(typed->hwnd, second);
  EXPECT_EQ(typed->wParam, static_cast<WPARAM>('x'));
}

// Creating Other activates it. A click at (200,200), inside the frame, must activate the frame,
// put it first in the z-order and report WA_CLICKACTIVE.
TEST_F(Input, AClickActivatesAnInactiveWindow) {
  const HWND other = windows->topLevel("Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {500, 100, 700, 300});
  EXPECT_EQ(GetActiveWindow(), other);
  harness.click(POINT{200, 200});
  EXPECT_EQ(GetActiveWindow(), frame);
  EXPECT_EQ(GetWindow(frame, GW_HWNDPREV), HWND{});
  const auto act = last(WM_ACTIVATE);
  ASSERT_TRUE(act);
  EXPECT_EQ(act->wParam, WA_CLICKACTIVE);
}

// The host's close request reaches the main window and destroys it once the harness has pumped.
TEST_F(Input, TheHostCloseButtonClosesTheMainWindow) {
  static_cast<HeadlessDisplay&>(display().backend()).inject(InputEvent::closeRequest());
  harness.runUntilIdle();
  EXPECT_FALSE(IsWindow(frame));
}

}  // namespace
