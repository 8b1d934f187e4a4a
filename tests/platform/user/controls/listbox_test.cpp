/*
 * Tests the LISTBOX control: sorted and unsorted item lists with their messages, LB_ERR for
 * out-of-range indices, keyboard and mouse selection with the notices sent to the parent, a scroll
 * bar that comes and goes with overflow, and LB_DIR directory listings. ListBox supplies helpers
 * to make a list, add and read items and find an item's screen point. ListDirectory builds a
 * temporary folder, maps it to drive D and then lists it through LB_DIR patterns.
 */
#include <fstream>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "kernel/dos_path.h"
#include "temp_dir.h"

using namespace win16;
using quenzar::testing::ControlTest;
using quenzar::testing::TempDir;

namespace {

class ListBox : public ControlTest {
 protected:
  // LBS_STANDARD is the default style, so lists sort and notify unless a test passes another
  // style.
  HWND list(DWORD style = LBS_STANDARD, RECT r = {10, 10, 160, 110}) { return make("LISTBOX", nullptr, style, r); }
  static LRESULT add(HWND h, const char* s) { return SendMessage(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s)); }
  static std::vector<std::string> items(HWND h) {
    std::vector<std::string> out;
    const int n = static_cast<int>(SendMessage(h, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      // Sizes the string from LB_GETTEXTLEN plus one for the terminator, then drops the terminator
      // after the copy.
      std::string s(static_cast<std::size_t>(SendMessage(h, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)) + 1, '\0');
      SendMessage(h, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
      s.pop_back();
      out.push_back(s);
    }
    return out;
  }
  static LRESULT cursel(HWND h) { return SendMessage(h, LB_GETCURSEL, 0, 0); }
  // The screen point in the middle of an item shown in the list.
  POINT itemPoint(HWND h, int index) {
    RECT r;
    SendMessage(h, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return at(h, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
};

TEST_F(ListBox, SortedAndUnsortedItemsWithTheirMessages) {
  const HWND sorted = list();
  for (const char* s : {"pear", "Apple", "[dir]", "banana", "apple2"}) add(sorted, s);
  // The expected order is not plain byte order, because '[' follows 'A' in ASCII yet "[dir]" comes
  // first.
  EXPECT_EQ(items(sorted), (std::vector<std::string>{"[dir]", "Apple", "apple2", "banana", "pear"}));
  // LB_FINDSTRING matches a prefix regardless of case. From -1 it searches from the top; from 1 it
  // starts after item 1 and finds "apple2"; from 2 it wraps round to "Apple".
  EXPECT_EQ(SendMessage(sorted, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("APP")), 1);
  EXPECT_EQ(SendMessage(sorted, LB_FINDSTRING, 1, reinterpret_cast<LPARAM>("app")), 2);  // after the start
  EXPECT_EQ(SendMessage(sorted, LB_FINDSTRING, 2, reinterpret_cast<LPARAM>("app")), 1);  // wraps round
  EXPECT_EQ(SendMessage(sorted, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("kiwi")), LB_ERR);

  const HWND plain = list(WS_BORDER | WS_VSCROLL);
  add(plain, "b");
  add(plain, "a");
  // Inserting at 1 puts "mid" between "b" and "a"; an index of -1 appends, giving index 3.
  EXPECT_EQ(SendMessage(plain, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("mid")), 1);
  EXPECT_EQ(SendMessage(plain, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("end")), 3);
  EXPECT_EQ(items(plain), (std::vector<std::string>{"b", "mid", "a", "end"}));
  EXPECT_EQ(SendMessage(plain, LB_SETCURSEL, 2, 0), 2);
  // LB_DELETESTRING returns the count left. Removing item 0 moves the selected "a" from 2 to 1,
  // and removing "a" itself clears the selection.
  EXPECT_EQ(SendMessage(plain, LB_DELETESTRING, 0, 0), 3);
  EXPECT_EQ(cursel(plain), 1);  // the selection stays on "a"
  EXPECT_EQ(SendMessage(plain, LB_DELETESTRING, 1, 0), 2);
  EXPECT_EQ(cursel(plain), LB_ERR);
  EXPECT_EQ(SendMessage(plain, LB_RESETCONTENT, 0, 0), LB_OKAY);
  EXPECT_EQ(SendMessage(plain, LB_GETCOUNT, 0, 0), 0);
}

TEST_F(ListBox, IndicesOutOfRangeAnswerLbErrAndChangeNothing) {
  const HWND h = list();
  add(h, "only");
  char buffer[8] = "#######";
  const struct {
    UINT message;
    WPARAM index;
  } cases[] = {{LB_GETTEXT, 1},    {LB_GETTEXT, static_cast<WPARAM>(-1)},
               {LB_GETTEXTLEN, 5}, {LB_DELETESTRING, 1},
               {LB_SETCURSEL, 3},  {LB_INSERTSTRING, 3},
               {LB_SETTOPINDEX, 2}};
  // Each case names an index past the single item (or -1 for LB_GETTEXT), so each must return
  // LB_ERR.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(SendMessage(h, c.message, c.index, reinterpret_cast<LPARAM>(buffer)), LB_ERR);
  }
  // The buffer and the items are unchanged, so nothing was written or removed.
  EXPECT_STREQ(buffer, "#######");
  EXPECT_EQ(items(h), std::vector<std::string>{"only"});
  EXPECT_EQ(SendMessage(h, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);  // -1 clears
  EXPECT_EQ(cursel(h), LB_ERR);
}

TEST_F(ListBox, KeysMoveTheSelectionAndTellTheParent) {
  const HWND h = list();
  for (const char* s : {"alpha", "bravo", "beta", "charlie", "delta", "echo", "foxtrot", "golf", "hotel", "india"})
    add(h, s);
  SetFocus(h);
  harness.runUntilIdle();
  windows->clear();
  struct Step {
    UINT vk;
    LRESULT selected;
  };
  // A page is one item less than the list shows.
  RECT client;
  GetClientRect(h, &client);
  // With a list ten items high the page is 9, so Page Up from 8 would land on -1; the test relies
  // on the list showing fewer items than that.
  const LRESULT page = client.bottom / SendMessage(h, LB_GETITEMHEIGHT, 0, 0) - 1;
  for (const Step& s :
       {Step{VK_DOWN, 0}, Step{VK_DOWN, 1}, Step{VK_UP, 0}, Step{VK_END, 9}, Step{VK_HOME, 0}, Step{'B', 1},
        Step{'B', 2}, Step{'B', 1}, Step{'H', 8}, Step{VK_PRIOR, 8 - page}, Step{VK_NEXT, 8}}) {
    harness.press(s.vk);
    EXPECT_EQ(cursel(h), s.selected) << "after key " << s.vk;
  }
  // Each of the 11 steps changed the selection and sent one LBN_SELCHANGE.
  EXPECT_EQ(countOf(h, LBN_SELCHANGE), 11u);
  harness.press(VK_UP);
  harness.press(VK_HOME);
  harness.press(VK_HOME);  // already there: no notice
  // Up to 7 and Home to 0 add two notices; the repeated Home does not move, so 13.
  EXPECT_EQ(countOf(h, LBN_SELCHANGE), 13u);
  EXPECT_EQ(SendMessage(h, WM_GETDLGCODE, 0, 0), 0x0001 | 0x0080);
}

TEST_F(ListBox, ClicksSelectAndADoubleClickIsReported) {
  const HWND h = list();
  for (const char* s : {"one", "three", "two"}) add(h, s);
  harness.click(itemPoint(h, 1));
  EXPECT_EQ(GetFocus(), h);
  EXPECT_EQ(cursel(h), 1);
  harness.click(itemPoint(h, 1));
  // The second click on the same item is reported as LBN_DBLCLK, with no second LBN_SELCHANGE.
  EXPECT_EQ(notifications(h), (std::vector<WORD>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_DBLCLK}));
  // Without LBS_NOTIFY the parent hears nothing.
  const HWND quiet = list(WS_BORDER, RECT{200, 10, 300, 80});
  add(quiet, "x");
  harness.click(itemPoint(quiet, 0));
  EXPECT_EQ(cursel(quiet), 0);
  EXPECT_TRUE(notifications(quiet).empty());
}

TEST_F(ListBox, TheScrollBarShowsOnlyWhileItemsOverflowAndScrollsTheList) {
  const HWND h = list();
  add(h, "a");
  EXPECT_FALSE(GetWindowLong(h, GWL_STYLE) & WS_VSCROLL);
  // Thirty more items overflow the list, so the style gains WS_VSCROLL.
  for (int i = 0; i < 30; ++i) add(h, ("item" + std::to_string(100 + i)).c_str());
  EXPECT_TRUE(GetWindowLong(h, GWL_STYLE) & WS_VSCROLL);
  RECT window, client;
  GetWindowRect(h, &window);
  GetClientRect(h, &client);
  // The client width is the window width less the 2 border pixels and the bar less one; a
  // 150-pixel window with a 17-pixel bar gives 150 - 2 - 16 = 132.
  EXPECT_EQ(client.right, (window.right - window.left) - 2 - (GetSystemMetrics(SM_CXVSCROLL) - 1));
  // A click on the bar's down arrow scrolls one item.
  harness.click(POINT{window.right - 8, window.bottom - 8});
  EXPECT_EQ(SendMessage(h, LB_GETTOPINDEX, 0, 0), 1);
  EXPECT_EQ(GetScrollPos(h, SB_VERT), 1);
  // Keys go to the focused window, and the list is not focused yet.
  harness.press(VK_END);  // no focus: nothing happens
  SetFocus(h);
  harness.press(VK_END);
  // After End the scroll position follows the top index, far enough down to show the last of the
  // 31 items.
  EXPECT_EQ(GetScrollPos(h, SB_VERT), SendMessage(h, LB_GETTOPINDEX, 0, 0));
  EXPECT_GT(GetScrollPos(h, SB_VERT), 20);
  SendMessage(h, LB_RESETCONTENT, 0, 0);
  EXPECT_FALSE(GetWindowLong(h, GWL_STYLE) & WS_VSCROLL);
}

class ListDirectory : public ListBox {
 protected:
  void SetUp() override {
    ListBox::SetUp();
    // Four files, one with a leading dot, and a clips directory; drive D is then mapped to this
    // folder.
    for (const char* name : {"a.avi", "B.AVI", "c.txt", ".hidden.avi"}) std::ofstream(fixture.file(name)) << "x";
    std::filesystem::create_directory(fixture.path() / "clips");
    dosPaths().setDriveDirectory('D', fixture.path().string());
  }
  TempDir fixture;
};

TEST_F(ListDirectory, FilesMatchingThePatternDirectoriesAndDrives) {
  const HWND h = list();
  EXPECT_NE(SendMessage(h, LB_DIR, DDL_DIRECTORY | DDL_DRIVES, reinterpret_cast<LPARAM>("D:\\*.avi")), LB_ERR);
  // Drives appear as [-c-] and [-d-]. Neither [..] nor [clips] matches *.avi, so directories go
  // through the pattern too; B.AVI matches regardless of case, and .hidden.avi is left out without
  // DDL_HIDDEN.
  EXPECT_EQ(items(h), (std::vector<std::string>{"[-c-]", "[-d-]", "a.avi", "B.AVI"}));
  SendMessage(h, LB_RESETCONTENT, 0, 0);
  // DDL_EXCLUSIVE lists only the directory kinds asked for, so no files appear.
  SendMessage(h, LB_DIR, DDL_DIRECTORY | DDL_EXCLUSIVE, reinterpret_cast<LPARAM>("D:\\*.*"));
  EXPECT_EQ(items(h), (std::vector<std::string>{"[..]", "[clips]"}));
  SendMessage(h, LB_RESETCONTENT, 0, 0);
  // A host path is accepted as well as a drive path, and DDL_HIDDEN brings in the dot file, which
  // sorts first.
  SendMessage(h, LB_DIR, DDL_HIDDEN, reinterpret_cast<LPARAM>((fixture.path().string() + "/*.avi").c_str()));
  EXPECT_EQ(items(h), (std::vector<std::string>{".hidden.avi", "a.avi", "B.AVI"}));
}

TEST_F(ListDirectory, ADirectoryThatCannotBeReadAnswersLbErrAndAddsNothing) {
  const HWND h = list();
  add(h, "kept");
  // A missing directory and a file used as a directory both answer LB_ERR, and the item already in
  // the list is kept.
  EXPECT_EQ(SendMessage(h, LB_DIR, DDL_DIRECTORY, reinterpret_cast<LPARAM>("D:\\missing\\*.*")), LB_ERR);
  EXPECT_EQ(SendMessage(h, LB_DIR, DDL_DIRECTORY, reinterpret_cast<LPARAM>("D:\\a.avi\\*.*")), LB_ERR);
  EXPECT_EQ(items(h), std::vector<std::string>{"kept"});
}

}  // namespace
