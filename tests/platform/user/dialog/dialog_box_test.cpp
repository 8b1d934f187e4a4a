// Modal dialogs: the owner disabled while the dialog's own loop keeps timers and posted
// messages flowing, EndDialog, WM_QUIT, the first show, the size in dialog units, and
// templates that cannot be made.
#include <gtest/gtest.h>

#include <functional>

#include "../recording_window.h"
#include "dialog_fixture.h"
#include "display/display.h"
#include "win16/kernel.h"

using namespace win16;

namespace quenzar::testing {
namespace {

// Steps run one per tick of a timer on the owner, which only ticks while the modal loop lets
// messages flow to other windows.
struct Script {
  // The steps and the cursor are static because Script::tick is passed to SetTimer as a plain
  // function and can carry no state of its own; SetUp empties them.
  static inline std::vector<std::function<void()>> steps;
  static inline std::size_t next = 0;
  static void tick(HWND, UINT, UINT, DWORD) {
    // Each tick runs at most one step, and ticks after the last step do nothing.
    if (next < steps.size()) steps[next++]();
  }
};

class ModalDialogs : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The recording windows are made after the base fixture is set up and dropped before it is
    // torn down.
    windows.emplace();
    owner = windows->topLevel("Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {0, 0, 400, 300});
    harness.runUntilIdle();
    Script::steps.clear();
    Script::next = 0;
  }
  void TearDown() override {
    windows.reset();
    DialogTest::TearDown();
  }
  // Events go straight into the headless display, so the dialog's own loop reads them while
  // DialogBox has not yet returned.
  void inject(InputEvent e) { static_cast<HeadlessDisplay&>(display().backend()).inject(std::move(e)); }
  void key(UINT vk) {
    inject(InputEvent::keyDown(vk));
    inject(InputEvent::keyUp(vk));
  }

  std::optional<RecordingWindows> windows;
  HWND owner;
};

TEST_F(ModalDialogs, TheOwnerIsDisabledWhileTimersFlowAndTheResultComesBack) {
  log.endOn = kSave;
  HWND seen;
  bool ownerEnabledDuring = true;
  WORD instanceWord = 0;
  // The first tick samples the active dialog and the owner, the second presses Tab, and the third
  // presses Alt+S for the &Save mnemonic, which ends the dialog because endOn is kSave.
  Script::steps = {
      [&] {
        seen = GetActiveWindow();
        ownerEnabledDuring = IsWindowEnabled(owner);
        instanceWord = GetWindowWord(seen, GWW_HINSTANCE);
        // A message posted to the owner checks that the modal loop still delivers posted messages
        // to other windows.
        PostMessage(owner, WM_USER + 7, 0, 0);
      },
      [&] { key(VK_TAB); },
      [&] {
        inject(InputEvent::keyDown(VK_MENU));
        key('S');
        inject(InputEvent::keyUp(VK_MENU));
      },
  };
  SetTimer(owner, 1, 100, Script::tick);
  EXPECT_EQ(DialogBox(instance, "TESTBOX", owner, testDialogProc), kSave);
  // All three steps ran, so the owner's timer kept ticking inside the modal loop.
  EXPECT_EQ(Script::next, 3u);
  EXPECT_FALSE(ownerEnabledDuring);
  EXPECT_EQ(instanceWord, instance.value());
  EXPECT_EQ(windows->count(owner, WM_USER + 7), 1u);
  EXPECT_FALSE(IsWindow(seen));
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_EQ((std::vector<int>{kSave}), log.commands);
  KillTimer(owner, 1);
}

TEST_F(ModalDialogs, ADialogEndedDuringItsInitialisationIsNeverShown) {
  log.endInInit = true;
  windows->clear();
  // 42 is the value testDialogProc passes to EndDialog during WM_INITDIALOG when endInInit is set.
  EXPECT_EQ(DialogBox(instance, "TESTBOX", owner, testDialogProc), 42);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
  // The dialog ended before its loop sent the owner any WM_ENTERIDLE.
  EXPECT_EQ(windows->count(owner, WM_ENTERIDLE), 0u);
}

TEST_F(ModalDialogs, AQuitEndsTheDialogAndIsPostedAgain) {
  Script::steps = {[] { PostQuitMessage(3); }};
  SetTimer(owner, 1, 100, Script::tick);
  // The quit ends DialogBox with 0 and is posted again, so the harness loop afterwards sees code
  // 3.
  EXPECT_EQ(DialogBox(instance, "TESTBOX", owner, testDialogProc), 0);
  EXPECT_TRUE(IsWindowEnabled(owner));
  harness.runUntilIdle();
  EXPECT_TRUE(harness.quitSeen());
  EXPECT_EQ(harness.quitCode(), 3);
}

constexpr DialogItemTemplate kSetupLikeItems[] = {
    DefPushButton("OK", IDOK, 175, 5, 50, 14),
    // Far outside the dialog: made and clipped, no harm.
    PushButton("Lost", 500, 400, 300, 50, 14),
};
// The template lacks WS_VISIBLE, yet the test below expects the dialog to be shown.
constexpr DialogTemplate kHidden = MakeDialogTemplate("Hidden", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0,
                                                      0, 228, 159, "MS Sans Serif", 8, kSetupLikeItems);

constexpr DialogItemTemplate kUnknownClassItems[] = {DialogControl("NoSuchClass", "", 10, 0, 5, 5, 20, 10)};
constexpr DialogTemplate kUnknownClass =
    MakeDialogTemplate("Bad", WS_POPUP | WS_CAPTION, 0, 0, 100, 50, "Helv", 8, kUnknownClassItems);

TEST_F(ModalDialogs, DialogUnitsFollowTheClassicFontCellAndAHiddenTemplateIsShown) {
  RegisterResource(instance, RT_DIALOG, "HIDDEN", kHidden);
  RECT client{};
  bool visible = false;
  Script::steps = {[&] {
    const HWND d = GetActiveWindow();
    GetClientRect(d, &client);
    visible = IsWindowVisible(d);
    EXPECT_EQ(SendMessage(d, DM_GETDEFID, 0, 0), static_cast<LRESULT>(MAKELONG(IDOK, DC_HASDEFID)));
    key(VK_RETURN);
  }};
  SetTimer(owner, 1, 100, Script::tick);
  log.endOn = IDOK;
  EXPECT_EQ(DialogBox(instance, "Hidden", owner, testDialogProc), IDOK);
  EXPECT_TRUE(visible);
  // 228 x 159 units of a 6 x 13 cell.
  EXPECT_EQ(client.right, 342);
  EXPECT_EQ(client.bottom, 258);
}

TEST_F(ModalDialogs, TemplatesThatCannotBeMadeAnswerMinusOne) {
  RegisterResource(instance, RT_DIALOG, "BAD", kUnknownClass);
  // A bare 7-byte integer registered as a dialog resource is not a usable template.
  const int bytes = 7;
  RegisterResource(instance, RT_DIALOG, "STRAY", bytes);
  EXPECT_EQ(DialogBox(instance, "NOSUCH", owner, testDialogProc), -1);
  EXPECT_EQ(DialogBox(instance, "BAD", owner, testDialogProc), -1);
  EXPECT_EQ(DialogBox(instance, "STRAY", owner, testDialogProc), -1);
  EXPECT_EQ(CreateDialog(instance, "BAD", owner, testDialogProc), HWND{});
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetWindow(owner, GW_HWNDFIRST), GetWindow(owner, GW_HWNDLAST));  // nothing left behind
}

}  // namespace
}  // namespace quenzar::testing
