// Accelerator tables from resources, and TranslateAccelerator in a program's message loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "menu_fixtures.h"
#include "recording_window.h"

using namespace win16;
using quenzar::testing::headless;
using quenzar::testing::Received;
using quenzar::testing::RecordingTest;
using quenzar::testing::RecordingWindows;

namespace {

// Each test gets a visible top-level frame and the "AppAccel" table from the registered app
// resources, injects key chords and reads the WM_COMMAND messages the recording windows logged.
class Accelerators : public RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    instance = CreateModuleInstance("quenzar");
    quenzar::testing::registerAppResources(instance);
    frame = windows->topLevel("Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {0, 0, 400, 300});
    accelerators = LoadAccelerators(instance, "AppAccel");
    // Creation messages are drained and the log emptied, so commands() sees only what the test
    // itself caused.
    harness.runUntilIdle();
    windows->clear();
  }
  // The program's loop: accelerators first, then translation and dispatch.
  void runProgramLoop() {
    MSG m;
    while (PeekMessage(&m, HWND{}, 0, 0, PM_REMOVE)) {
      // A nonzero answer means the key became a WM_COMMAND, so it is neither translated into
      // WM_CHAR nor dispatched; this is why no character is typed for a matched chord.
      if (TranslateAccelerator(frame, accelerators, &m)) continue;
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
  // Presses keys in order and releases them in reverse: {VK_CONTROL, 'F'} gives Ctrl down, F down,
  // F up, Ctrl up. Then it drains the queue through the program's loop.
  void chord(std::initializer_list<UINT> keys) {
    for (UINT k : keys) headless().inject(InputEvent::keyDown(k));
    for (auto it = std::rbegin(keys); it != std::rend(keys); ++it) headless().inject(InputEvent::keyUp(*it));
    runProgramLoop();
  }
  std::vector<Received> commands() const {
    std::vector<Received> out;
    for (const Received& r : windows->log)
      if (r.message == WM_COMMAND) out.push_back(r);
    return out;
  }
  HINSTANCE instance;
  HWND frame;
  HACCEL accelerators;
};

TEST_F(Accelerators, CtrlLettersArriveAsTheirCommands) {
  ASSERT_TRUE(accelerators);
  chord({VK_CONTROL, 'F'});
  chord({VK_CONTROL, 'P'});
  chord({VK_CONTROL, 'S'});
  chord({VK_CONTROL, 'C'});
  const auto got = commands();
  ASSERT_EQ(got.size(), 4u);
  // These are the ids the table gives Ctrl+F, Ctrl+P, Ctrl+S and Ctrl+C, in the order pressed.
  EXPECT_EQ(got[0].wParam, 17u);
  EXPECT_EQ(got[0].hwnd, frame);
  EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(got[0].lParam)), 1);  // from an accelerator
  EXPECT_EQ(got[1].wParam, 10u);
  EXPECT_EQ(got[2].wParam, 9u);
  EXPECT_EQ(got[3].wParam, 18u);
  // The key that was turned into a command is not also typed.
  EXPECT_EQ(windows->count(frame, WM_CHAR), 0u);
}

// Only the exact modifier state matches: plain F, Ctrl+Shift+F and Alt+F (VK_MENU) all pass
// through as keys.
TEST_F(Accelerators, OtherModifiersOrPlainKeysDoNotMatch) {
  chord({'F'});
  chord({VK_SHIFT, VK_CONTROL, 'F'});
  chord({VK_MENU, 'F'});
  EXPECT_TRUE(commands().empty());
  // They went on as keys: the plain F was typed.
  EXPECT_TRUE(std::any_of(windows->log.begin(), windows->log.end(),
                          [](const Received& r) { return r.message == WM_CHAR && r.wParam == 'f'; }));
}

TEST_F(Accelerators, AGrayedMenuCommandIsNotCarriedOut) {
  SetMenu(frame, LoadMenu(instance, "AppMenu"));
  // Command 10 is the one Ctrl+P produces, so graying it drops that chord while Ctrl+F's 17 still
  // arrives.
  EnableMenuItem(GetMenu(frame), 10, MF_BYCOMMAND | MF_GRAYED);
  chord({VK_CONTROL, 'P'});
  chord({VK_CONTROL, 'F'});
  const auto got = commands();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].wParam, 17u);
}

TEST_F(Accelerators, BadTablesAndHandlesAnswerNothing) {
  // A seven-byte resource is refused as a table, just as a name with no resource behind it is.
  static constexpr unsigned char kOdd[7] = {};
  RegisterResource(instance, RT_ACCELERATOR, "ODD", kOdd);
  EXPECT_FALSE(LoadAccelerators(instance, "ODD"));
  EXPECT_FALSE(LoadAccelerators(instance, "MISSING"));
  MSG m;
  m.hwnd = frame;
  m.message = WM_KEYDOWN;
  m.wParam = 'F';
  // A null table or a null message makes TranslateAccelerator answer 0 without translating.
  EXPECT_EQ(TranslateAccelerator(frame, HACCEL{}, &m), 0);
  EXPECT_EQ(TranslateAccelerator(frame, accelerators, nullptr), 0);
}

}  // namespace
