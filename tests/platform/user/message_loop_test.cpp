/*
 * Tests the message loop against virtual time: timer periods and catch-up, peeking and filtering,
 * the order of posted, paint and timer messages, quitting, reentrant sends, timer procedures, and
 * waiting on a started program. The fixture makes one visible frame and runs the harness until
 * idle, so creation and the first paint are spent. It then clears the log, so each test counts
 * only the messages it causes itself.
 */
#include <gtest/gtest.h>

#include <optional>

#include "harness.h"
#include "recording_window.h"
#include "win16/kernel.h"

using namespace win16;
using quenzar::testing::Received;
using quenzar::testing::RecordingTest;
using quenzar::testing::RecordingWindows;

namespace {

class MessageLoop : public RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    frame = windows->topLevel("Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {0, 0, 200, 150});
    // Draining here consumes the frame's first WM_PAINT, so a later test that invalidates sees
    // only its own paint.
    harness.runUntilIdle();
    windows->clear();
  }
  HWND frame;
};

TEST_F(MessageLoop, ATimerOf100MsFiresTenTimesInOneVirtualSecond) {
  EXPECT_TRUE(SetTimer(frame, 0, 100, nullptr));
  const Millis start = Session::current().clock().now();
  // One second at a 100 ms period gives 1000 / 100 = 10 WM_TIMER messages, and the clock must end
  // exactly 1000 ms later.
  harness.advance(1000);
  EXPECT_EQ(Session::current().clock().now() - start, 1000u);
  EXPECT_EQ(windows->count(frame, WM_TIMER), 10u);
}

TEST_F(MessageLoop, ATimerFiresOnceHoweverLongTheProgramWasBusy) {
  const UINT id = SetTimer(frame, 0, 100, nullptr);
  // Moving the clock 550 ms without running the loop stands for a busy program: five periods pass,
  // yet only one WM_TIMER is expected.
  Session::current().clock().advanceTo(Session::current().clock().now() + 550);
  harness.runUntilIdle();
  EXPECT_EQ(windows->count(frame, WM_TIMER), 1u);
  // The next period starts when it fired.
  harness.advance(99);
  EXPECT_EQ(windows->count(frame, WM_TIMER), 1u);
  harness.advance(1);
  EXPECT_EQ(windows->count(frame, WM_TIMER), 2u);
  // The answer for a timer with id 0 kills it.
  EXPECT_TRUE(KillTimer(frame, id));
  harness.advance(500);
  EXPECT_EQ(windows->count(frame, WM_TIMER), 2u);
}

TEST_F(MessageLoop, PeekWithNoRemoveLeavesTheMessage) {
  PostMessage(frame, WM_COMMAND, 17, 5);
  MSG m;
  // PM_NOREMOVE leaves the WM_COMMAND queued, so the following PM_REMOVE peek returns the same
  // message with its parameters.
  ASSERT_TRUE(PeekMessage(&m, HWND{}, 0, 0, PM_NOREMOVE | PM_NOYIELD));
  EXPECT_EQ(m.message, WM_COMMAND);
  ASSERT_TRUE(PeekMessage(&m, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.wParam, 17u);
  EXPECT_EQ(m.lParam, 5);
  EXPECT_FALSE(PeekMessage(&m, HWND{}, 0, 0, PM_REMOVE));
}

TEST_F(MessageLoop, PostedMessagesComeBeforePaintAndPaintBeforeTimers) {
  SetTimer(frame, 3, 0, nullptr);  // period 0: the shortest period
  // The clock jump makes the period-0 timer due before the paint and the post exist, so the order
  // checked below does not depend on when each became ready.
  Session::current().clock().advanceTo(Session::current().clock().now() + 1000);
  InvalidateRect(frame, nullptr, TRUE);
  PostMessage(frame, WM_USER, 0, 0);
  MSG m;
  std::vector<UINT> order;
  // Capped at three so that anything arriving after the timer does not lengthen the recorded
  // order.
  for (int i = 0; i < 3 && PeekMessage(&m, HWND{}, 0, 0, PM_REMOVE); ++i) {
    order.push_back(m.message);
    DispatchMessage(&m);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_PAINT, WM_TIMER}));
}

TEST_F(MessageLoop, QuitEndsGetMessageAndFiltersSelectMessages) {
  PostMessage(frame, WM_USER + 1, 0, 0);
  PostMessage(frame, WM_USER + 2, 0, 0);
  MSG m;
  // The filter range admits only WM_USER + 2, so the earlier WM_USER + 1 stays queued for
  // GetMessage below.
  ASSERT_TRUE(PeekMessage(&m, HWND{}, WM_USER + 2, WM_USER + 2, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 2);
  PostQuitMessage(3);
  EXPECT_TRUE(GetMessage(&m, HWND{}, 0, 0));
  EXPECT_EQ(m.message, WM_USER + 1);
  // After the quit, GetMessage answers FALSE and wParam carries the exit code given to
  // PostQuitMessage.
  EXPECT_FALSE(GetMessage(&m, HWND{}, 0, 0));
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(MessageLoop, GetMessageWaitsOnVirtualTimeForTheNextTimer) {
  SetTimer(frame, 9, 250, nullptr);
  MSG m;
  // Nothing is queued, so GetMessage must move virtual time on to the timer's due time of 250 ms
  // rather than block.
  ASSERT_TRUE(GetMessage(&m, HWND{}, 0, 0));
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(m.wParam, 9u);
  EXPECT_EQ(Session::current().clock().now() >= 250, true);
}

TEST_F(MessageLoop, AHeadlessWaitWithNothingToComeQuitsInsteadOfHanging) {
  MSG m;
  // Nothing is queued and no timer is set, so GetMessage returns FALSE with WM_QUIT instead of
  // waiting.
  EXPECT_FALSE(GetMessage(&m, HWND{}, 0, 0));
  EXPECT_EQ(m.message, WM_QUIT);
}

TEST_F(MessageLoop, SendMessageIsSynchronousAndReentrant) {
  int depth = 0;
  windows->handler = [&](const Received& r) -> std::optional<LRESULT> {
    if (r.message != WM_USER) return std::nullopt;
    // Each level adds one and sends with wParam one lower: starting at 4, the calls run 4, 3, 2,
    // 1, 0, and the answers sum to 4.
    if (r.wParam > 0) return 1 + SendMessage(r.hwnd, WM_USER, r.wParam - 1, 0);
    // The recorder logs a message before the handler runs, so the innermost call already sees all
    // five WM_USER entries.
    depth = static_cast<int>(windows->count(frame, WM_USER));
    return 0;
  };
  EXPECT_EQ(SendMessage(frame, WM_USER, 4, 0), 4);
  EXPECT_EQ(depth, 5);
  // Handle 999 names no window: SendMessage answers 0 and PostMessage fails.
  EXPECT_EQ(SendMessage(HWND{WORD{999}}, WM_USER, 0, 0), 0) << "no such window";
  EXPECT_FALSE(PostMessage(HWND{WORD{999}}, WM_USER, 0, 0));
}

TEST_F(MessageLoop, TimerProcedureIsCalledInsteadOfTheWindow) {
  // Static because a timer procedure must be a captureless lambda. It is reset because the value
  // would otherwise persist across runs.
  static int calls = 0;
  calls = 0;
  SetTimer(frame, 4, 100, [](HWND, UINT, UINT, DWORD) { ++calls; });
  // 300 ms at a 100 ms period gives three calls, all to the procedure and none to the window.
  harness.advance(300);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(windows->count(frame, WM_TIMER), 0u);
  // A destroyed window's timers die with it.
  DestroyWindow(frame);
  harness.advance(300);
  EXPECT_EQ(calls, 3);
}

}  // namespace

namespace {

class ProcessWait : public MessageLoop {};

TEST_F(ProcessWait, AStartedProgramHoldsVirtualTimeAndItsEndIsNotified) {
  // Statics let the captureless notification callback reach the frame and report which task was
  // current.
  static HWND notify;
  static HTASK currentDuringCall;
  notify = frame;
  currentDuringCall = HTASK{};
  auto callback = [](WORD id, DWORD) -> BOOL {
    if (id == NFY_EXITTASK) {
      currentDuringCall = GetCurrentTask();
      PostMessage(notify, WM_USER + 19, 0, 0);
    }
    return FALSE;
  };
  ASSERT_TRUE(NotifyRegister(HTASK{}, callback, NF_NORMAL));
  // A result of 32 or more from WinExec means the program started.
  const HINSTANCE started = WinExec("sleep 0.2", SW_SHOW);
  ASSERT_GE(started.value(), 32);
  SetTimer(frame, 1, 1000, nullptr);
  // The loop waits for the program for real; the one-second timer cannot fire before it ends.
  MSG m;
  // Looping until the notification's own message; any WM_TIMER first would mean the clock reached
  // one second before the program ended.
  do {
    ASSERT_TRUE(GetMessage(&m, HWND{}, 0, 0));
    ASSERT_NE(m.message, WM_TIMER);
  } while (m.message != WM_USER + 19);
  EXPECT_LT(Session::current().clock().now(), 1000u);
  EXPECT_TRUE(currentDuringCall) << "the ending task is current during the notification";
  // Unregistering keeps the callback from running in later tests.
  NotifyUnRegister(HTASK{});
}

}  // namespace
