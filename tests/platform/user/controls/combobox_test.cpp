#include <string>

#include "control_fixture.h"

using namespace win16;
using quenzar::testing::ControlTest;

namespace {

class ComboBox : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    combo = make("COMBOBOX", nullptr, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, {10, 10, 160, 130});
    for (const char* s : {"Bitmap", "Targa", "GIF"}) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    windows->clear();
  }
  LRESULT choice() const { return SendMessage(combo, CB_GETCURSEL, 0, 0); }
  bool dropped() const { return SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }
  // The list that drops down: the popup window just below the combo box.
  static POINT belowField(HWND h, int itemsDown) {
    RECT r;
    GetWindowRect(h, &r);
    const int itemHeight = (r.bottom - r.top) - 6;  // the field is a line and its padding
    return POINT{r.left + 20, r.bottom + 1 + itemHeight * itemsDown + itemHeight / 2};
  }
  HWND combo;
};

TEST_F(ComboBox, TheFieldKeepsOneLineAndTheMessagesReachTheItems) {
  RECT r;
  GetWindowRect(combo, &r);
  EXPECT_LT(r.bottom - r.top, 40);  // the height asked for is the dropped list's
  EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 3);
  char text[16] = {};
  EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text)), 5);
  EXPECT_STREQ(text, "Targa");
  EXPECT_EQ(SendMessage(combo, CB_GETLBTEXTLEN, 2, 0), 3);
  EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 7, 0), CB_ERR);
  EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 3, reinterpret_cast<LPARAM>(text)), CB_ERR);
  EXPECT_EQ(choice(), 0);
  EXPECT_EQ(textOf(combo), "Bitmap");
  EXPECT_EQ(SendMessage(combo, WM_GETDLGCODE, 0, 0), 0x0001);
  EXPECT_EQ(SendMessage(combo, CB_RESETCONTENT, 0, 0), CB_OKAY);
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(textOf(combo), "");
  EXPECT_NE(SendMessage(combo, CB_DIR, DDL_DRIVES | DDL_EXCLUSIVE, reinterpret_cast<LPARAM>("*.*")), CB_ERR);
  EXPECT_EQ(textOf(combo), "");
  EXPECT_GE(SendMessage(combo, CB_GETCOUNT, 0, 0), 1);
}

TEST_F(ComboBox, ArrowsChangeTheChoiceWhileClosedAndTheDropKeysOpenIt) {
  SetFocus(combo);
  harness.runUntilIdle();
  windows->clear();
  harness.press(VK_DOWN);
  harness.press(VK_DOWN);
  harness.press(VK_DOWN);  // already the last
  EXPECT_EQ(choice(), 2);
  harness.press(VK_UP);
  EXPECT_EQ(choice(), 1);
  EXPECT_EQ(countOf(combo, CBN_SELCHANGE), 3u);
  EXPECT_FALSE(dropped());

  harness.press(VK_F4);
  EXPECT_TRUE(dropped());
  EXPECT_EQ(SendMessage(combo, WM_GETDLGCODE, 0, 0) & 0x0004, 0x0004);  // Enter and Esc are its own now
  harness.press(VK_UP);
  harness.press(VK_RETURN);
  EXPECT_FALSE(dropped());
  EXPECT_EQ(choice(), 0);

  harness.pressWith(VK_MENU, VK_DOWN);
  EXPECT_TRUE(dropped());
  EXPECT_EQ(GetActiveWindow(), parent);  // the dropped list takes neither activation nor focus
  EXPECT_EQ(GetFocus(), combo);
  harness.press(VK_DOWN);
  harness.press(VK_ESCAPE);  // Esc closes and goes back to the choice made before
  EXPECT_FALSE(dropped());
  EXPECT_EQ(choice(), 0);
  EXPECT_TRUE(IsWindowVisible(combo));
}

TEST_F(ComboBox, AClickDropsTheListAndAClickOnAnItemChoosesIt) {
  RECT r;
  GetWindowRect(combo, &r);
  harness.click(POINT{r.right - 5, r.top + 5});
  EXPECT_TRUE(dropped());
  EXPECT_EQ(GetFocus(), combo);
  windows->clear();
  harness.click(belowField(combo, 2));
  EXPECT_FALSE(dropped());
  EXPECT_EQ(choice(), 2);
  EXPECT_EQ(countOf(combo, CBN_SELCHANGE), 1u);

  // A click outside the list closes it and keeps the choice.
  harness.click(POINT{r.right - 5, r.top + 5});
  EXPECT_TRUE(dropped());
  harness.mouseMove(belowField(combo, 0));  // the hovered item is shown, not chosen
  harness.click(POINT{r.right + 200, r.top + 200});
  EXPECT_FALSE(dropped());
  EXPECT_EQ(choice(), 2);
  EXPECT_EQ(countOf(combo, CBN_SELCHANGE), 1u);
  EXPECT_EQ(GetCapture(), HWND{});
}

TEST_F(ComboBox, TheDroppedListScrollsWithItsBarAndStaysOpen) {
  for (const char* s : {"PCX", "JPEG", "PNG", "TIFF", "ICO", "CUR", "WMF", "EPS"})
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
  harness.runUntilIdle();
  ASSERT_TRUE(dropped());
  RECT field;
  GetWindowRect(combo, &field);
  // The list hangs from the field, as wide as it; its bar's down arrow is at its bottom right.
  const HWND list = WindowFromPoint(belowField(combo, 0));
  ASSERT_NE(list, combo);
  RECT r;
  GetWindowRect(list, &r);
  EXPECT_EQ(r.left, field.left);
  EXPECT_EQ(r.top, field.bottom);
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 0);
  harness.click(POINT{r.right - 8, r.bottom - 8});
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 1);
  EXPECT_TRUE(dropped());
  EXPECT_EQ(GetCapture(), combo);  // the mouse comes back to the combo box
  harness.click(belowField(combo, 0));
  EXPECT_FALSE(dropped());
  EXPECT_EQ(choice(), 1);  // the first item shown is now the second
}

}  // namespace
