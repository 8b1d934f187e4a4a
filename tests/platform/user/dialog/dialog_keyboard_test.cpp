// The dialog's keyboard interface with real keys: the tab order, the group rule, Enter, Esc
// and access keys.
#include <gtest/gtest.h>

#include "dialog_fixture.h"

using namespace win16;

namespace quenzar::testing {
namespace {

using DialogKeyboard = DialogTest;

TEST_F(DialogKeyboard, TabVisitsTheTabStopsInTemplateOrderAndShiftTabGoesBack) {
  openModeless();
  // WM_INITDIALOG answered TRUE: the first tab stop has the focus, its text all selected.
  EXPECT_EQ(GetFocus(), item(kNameField));
  // Only the chosen radio button of a group is a tab stop; labels and group boxes are skipped.
  const int forward[] = {kTga, kLoop, kPlain, kThree, IDOK, kSave, IDCANCEL, kNameField};
  for (int id : forward) {
    harness.press(VK_TAB);
    EXPECT_EQ(GetFocus(), item(id)) << "Tab to " << id;
  }
  EXPECT_GE(log.selectAll, 1);
  for (auto it = std::rbegin(forward) + 1; it != std::rend(forward); ++it) {
    harness.pressWith(VK_SHIFT, VK_TAB);
    EXPECT_EQ(GetFocus(), item(*it)) << "Shift+Tab to " << *it;
  }
  harness.pressWith(VK_SHIFT, VK_TAB);
  EXPECT_EQ(GetFocus(), item(kNameField));
  EXPECT_TRUE(log.commands.empty());
}

TEST_F(DialogKeyboard, ArrowsMoveInsideAGroupAndChooseTheRadioButtonTheyReach) {
  openModeless();
  harness.press(VK_TAB);
  ASSERT_EQ(GetFocus(), item(kTga));
  harness.press(VK_DOWN);
  EXPECT_EQ(GetFocus(), item(kGif));
  EXPECT_EQ(IsDlgButtonChecked(dialog, kGif), 1u);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kTga), 0u);
  harness.press(VK_DOWN);  // wraps to the first of the group, never into the check boxes
  EXPECT_EQ(GetFocus(), item(kBmp));
  harness.press(VK_UP);
  EXPECT_EQ(GetFocus(), item(kGif));
  EXPECT_EQ(IsDlgButtonChecked(dialog, kBmp), 0u);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kGif), 1u);
  // Tab then lands on the chosen radio button.
  harness.pressWith(VK_SHIFT, VK_TAB);
  harness.press(VK_TAB);
  EXPECT_EQ(GetFocus(), item(kGif));
  EXPECT_EQ((std::vector<int>{kGif, kBmp, kGif}), log.commands);
  // Arrows in a field that wants them stay there.
  SetFocus(item(kNameField));
  harness.press(VK_DOWN);
  EXPECT_EQ(GetFocus(), item(kNameField));
}

TEST_F(DialogKeyboard, EnterPressesTheDefaultButtonOrTheFocusedPushButtonWhoseBorderFollowsTheFocus) {
  openModeless();
  const auto isDefault = [&](int id) { return (SendMessage(item(id), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0; };
  EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), static_cast<LRESULT>(MAKELONG(IDOK, DC_HASDEFID)));
  harness.press(VK_RETURN);
  SetFocus(item(kSave));
  harness.runUntilIdle();
  EXPECT_TRUE(isDefault(kSave));
  EXPECT_FALSE(isDefault(IDOK));
  harness.press(VK_RETURN);
  harness.press(VK_TAB);  // to Cancel: the border goes with it
  EXPECT_TRUE(isDefault(IDCANCEL));
  EXPECT_FALSE(isDefault(kSave));
  harness.press(VK_TAB);  // to the field: back to the dialog's default button
  EXPECT_TRUE(isDefault(IDOK));
  EXPECT_FALSE(isDefault(IDCANCEL));
  // DM_SETDEFID makes another button the default.
  SendMessage(dialog, DM_SETDEFID, kSave, 0);
  EXPECT_TRUE(isDefault(kSave));
  EXPECT_FALSE(isDefault(IDOK));
  harness.press(VK_RETURN);
  EXPECT_EQ((std::vector<int>{IDOK, kSave, kSave}), log.commands);
  EXPECT_EQ(log.codes[0], BN_CLICKED);
}

TEST_F(DialogKeyboard, EscAndTheSystemMenusCloseAreCancel) {
  openModeless();
  harness.press(VK_ESCAPE);
  SendMessage(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
  harness.runUntilIdle();
  EXPECT_EQ((std::vector<int>{IDCANCEL, IDCANCEL}), log.commands);
  // A disabled Cancel button takes neither.
  EnableWindow(item(IDCANCEL), FALSE);
  harness.press(VK_ESCAPE);
  SendMessage(dialog, WM_CLOSE, 0, 0);
  harness.runUntilIdle();
  EXPECT_EQ(log.commands.size(), 2u);
}

TEST_F(DialogKeyboard, AccessKeysWorkWithAltAnywhereAndBareWhereTheFocusTakesNoCharacters) {
  openModeless();
  // The field takes characters: a bare letter is typed, Alt+letter is an access key.
  harness.press('S');
  EXPECT_EQ(log.typed, "s");
  harness.pressWith(VK_MENU, 'S');
  EXPECT_EQ((std::vector<int>{kSave}), log.commands);
  EXPECT_EQ(GetFocus(), item(kNameField));  // a push button is pressed without taking the focus
  // From a radio button, a bare letter works: a check box takes the focus and changes.
  harness.press(VK_TAB);
  harness.press('L');
  EXPECT_EQ(GetFocus(), item(kLoop));
  EXPECT_EQ(IsDlgButtonChecked(dialog, kLoop), 1u);
  // A label's access key gives the focus to the control after it.
  harness.press('N');
  EXPECT_EQ(GetFocus(), item(kNameField));
  harness.pressWith(VK_MENU, 'B');
  EXPECT_EQ(GetFocus(), item(kBmp));
  EXPECT_EQ(IsDlgButtonChecked(dialog, kBmp), 1u);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kTga), 0u);
  // A letter no control carries does nothing.
  harness.press('Q');
  EXPECT_EQ(GetFocus(), item(kBmp));
}

}  // namespace
}  // namespace quenzar::testing
