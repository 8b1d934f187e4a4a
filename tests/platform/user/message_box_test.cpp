#include <gtest/gtest.h>

#include <optional>

#include "display/display.h"
#include "harness.h"
#include "recording_window.h"
#include "user/window_system.h"

using namespace win16;
using quenzar::testing::RecordingTest;
using quenzar::testing::RecordingWindows;

namespace {

class MessageBoxes : public RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    owner = windows->topLevel("Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {0, 0, 300, 200});
    harness.runUntilIdle();
  }
  HWND owner;
};

TEST_F(MessageBoxes, HeadlessBoxesAnswerTheirDefaultButtonAtOnce) {
  struct Case {
    UINT type;
    int answer;
  };
  for (const Case c : {Case{MB_OK, IDOK}, Case{MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
                       Case{MB_YESNO, IDYES}, Case{MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
                       Case{MB_RETRYCANCEL | MB_ICONHAND, IDRETRY}}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBox(owner, "Couldn't copy frame", "ERROR", c.type), c.answer);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: Couldn't copy frame\n");
  }
}

// Keys are fed to the box from a timer procedure, which only runs if the box keeps the loop
// going for other windows.
struct Script {
  static inline int ticks = 0;
  static inline UINT key = 0;
  static void tick(HWND, UINT, UINT, DWORD) {
    if (++ticks == 5) {
      auto& headless = static_cast<HeadlessDisplay&>(display().backend());
      headless.inject(InputEvent::keyDown(key));
      headless.inject(InputEvent::keyUp(key));
    }
  }
};

TEST_F(MessageBoxes, AModalBoxKeepsTimersRunningDisablesItsOwnerAndAnswersKeys) {
  windowSystem().messageBoxesOnScreen = true;
  struct Case {
    UINT type;
    UINT key;
    int answer;
  };
  for (const Case c : {Case{MB_OK, VK_RETURN, IDOK}, Case{MB_OKCANCEL, VK_ESCAPE, IDCANCEL},
                       Case{MB_YESNO | MB_ICONQUESTION, 'N', IDNO}}) {
    Script::ticks = 0;
    Script::key = c.key;
    SetTimer(owner, 1, 100, Script::tick);
    bool ownerDisabledDuring = false;
    windows->handler = [&](const quenzar::testing::Received& r) -> std::optional<LRESULT> {
      if (r.message == WM_ENABLE && r.wParam == FALSE) ownerDisabledDuring = true;
      return std::nullopt;
    };
    EXPECT_EQ(MessageBox(owner, "Save the settings?", "Quenzar", c.type), c.answer);
    EXPECT_GE(Script::ticks, 5);
    EXPECT_TRUE(ownerDisabledDuring);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    KillTimer(owner, 1);
  }
}

}  // namespace
