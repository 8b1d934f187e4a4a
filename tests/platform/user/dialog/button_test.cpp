// The BUTTON class under the mouse and the space bar: pressing with capture, no click on a
// release outside, how each kind changes its check, and the room around a focused text.
#include <gtest/gtest.h>

#include <algorithm>

#include "dialog_fixture.h"
#include "win16/gdi.h"

using namespace win16;

namespace quenzar::testing {
namespace {

using Buttons = DialogTest;

TEST_F(Buttons, APressHoldsTheMouseAndOnlyAReleaseInsideClicks) {
  openModeless();
  const POINT save = centreOf(kSave);
  harness.mouseMove(save);
  harness.mouseDown(save);
  harness.runUntilIdle();
  EXPECT_EQ(GetCapture(), item(kSave));
  EXPECT_EQ(GetFocus(), item(kSave));
  EXPECT_TRUE(stateOf(kSave) & BST_PUSHED);
  // Out of the button it springs back; released there, nothing is clicked.
  const POINT outside{save.x + 200, save.y};
  harness.mouseMove(outside);
  harness.runUntilIdle();
  EXPECT_FALSE(stateOf(kSave) & BST_PUSHED);
  harness.mouseUp(outside);
  harness.runUntilIdle();
  EXPECT_EQ(GetCapture(), HWND{});
  EXPECT_TRUE(log.commands.empty());
  // Back in before the release, it clicks.
  harness.mouseDown(save);
  harness.mouseMove(outside);
  harness.mouseMove(save);
  harness.mouseUp(save);
  harness.runUntilIdle();
  EXPECT_EQ((std::vector<int>{kSave}), log.commands);
  EXPECT_EQ(log.codes.back(), BN_CLICKED);
  EXPECT_EQ(stateOf(kSave), BST_FOCUS);
}

TEST_F(Buttons, EachKindChangesItsCheckAsItShouldWhenClicked) {
  openModeless();
  // Auto radio button: on, and the others of its group off.
  harness.click(centreOf(kBmp));
  EXPECT_EQ(IsDlgButtonChecked(dialog, kBmp), 1u);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kTga), 0u);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kGif), 0u);
  // Auto check box toggles; a plain check box only reports the click.
  harness.click(centreOf(kLoop));
  EXPECT_EQ(IsDlgButtonChecked(dialog, kLoop), 1u);
  harness.click(centreOf(kLoop));
  EXPECT_EQ(IsDlgButtonChecked(dialog, kLoop), 0u);
  harness.click(centreOf(kPlain));
  EXPECT_EQ(IsDlgButtonChecked(dialog, kPlain), 0u);
  // Auto 3-state goes on, indeterminate, off.
  for (UINT expected : {1u, 2u, 0u}) {
    harness.click(centreOf(kThree));
    EXPECT_EQ(IsDlgButtonChecked(dialog, kThree), expected);
  }
  // The space bar clicks the focused button when it is let go.
  SetFocus(item(kLoop));
  harness.keyDown(VK_SPACE);
  harness.runUntilIdle();
  EXPECT_TRUE(stateOf(kLoop) & BST_PUSHED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kLoop), 0u);
  harness.keyUp(VK_SPACE);
  harness.runUntilIdle();
  EXPECT_EQ(IsDlgButtonChecked(dialog, kLoop), 1u);
  EXPECT_EQ((std::vector<int>{kBmp, kLoop, kLoop, kPlain, kThree, kThree, kThree, kLoop}), log.commands);
  // A click on a group box's frame is no click at all.
  RECT g;
  GetWindowRect(item(kFormatGroup), &g);
  harness.click(POINT{g.left + 1, g.bottom - 2});
  EXPECT_EQ(log.commands.size(), 8u);
}

TEST_F(Buttons, ButtonMessagesSetAndReportTheState) {
  openModeless();
  const HWND three = item(kThree);
  EXPECT_EQ(SendMessage(three, BM_SETCHECK, 2, 0), 0);
  EXPECT_EQ(SendMessage(three, BM_GETCHECK, 0, 0), 2);
  SendMessage(item(kLoop), BM_SETCHECK, 2, 0);  // a two-state box is just on
  EXPECT_EQ(IsDlgButtonChecked(dialog, kLoop), 1u);
  SendMessage(three, BM_SETSTATE, TRUE, 0);
  EXPECT_EQ(stateOf(kThree), 2u | BST_PUSHED);
  SendMessage(three, BM_SETSTATE, FALSE, 0);
  EXPECT_EQ(stateOf(kThree), 2u);
  SendMessage(three, BM_SETSTYLE, BS_AUTOCHECKBOX, TRUE);
  EXPECT_EQ(GetWindowLong(three, GWL_STYLE) & BS_TYPEMASK, static_cast<LONG>(BS_AUTOCHECKBOX));
  EXPECT_EQ(SendMessage(item(kFormatGroup), WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  EXPECT_EQ(SendMessage(item(kBmp), WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_RADIOBUTTON);
  EXPECT_TRUE(log.commands.empty());
}

// The dotted focus rectangle around a push button's text keeps a clear pixel from its ink.
TEST_F(Buttons, TheFocusRectangleKeepsAClearPixelBesideTheText) {
  openModeless();
  for (int id : {IDOK, static_cast<int>(kSave), IDCANCEL}) {
    SetFocus(item(id));
    harness.runUntilIdle();
    RECT r;
    GetClientRect(item(id), &r);
    const HDC dc = GetDC(item(id));
    // Inside the outline and the bevel: the face, the text's ink and the rectangle's dots.
    constexpr int kEdge = 4;
    int dotsLeft = r.right, dotsRight = -1, inkLeft = r.right, inkRight = -1;
    for (int y = kEdge; y < r.bottom - kEdge; ++y)
      for (int x = kEdge; x < r.right - kEdge; ++x) {
        const COLORREF c = GetPixel(dc, x, y);
        if (c == GetSysColor(COLOR_BTNTEXT))
          inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
        else if (c != GetSysColor(COLOR_BTNFACE))
          dotsLeft = std::min(dotsLeft, x), dotsRight = std::max(dotsRight, x);
      }
    ReleaseDC(item(id), dc);
    ASSERT_LE(inkLeft, inkRight) << id;
    ASSERT_LE(dotsLeft, dotsRight) << id << ": no focus rectangle";
    EXPECT_GE(inkLeft - dotsLeft, 2) << id;
    EXPECT_GE(dotsRight - inkRight, 2) << id;
  }
}

}  // namespace
}  // namespace quenzar::testing
