/*
 * Tests the EDIT control through real key presses and mouse drags: insertion at the caret,
 * selecting with Shift and the mouse, the delete keys, the clipboard keys and the rules of the
 * clipboard API, the text limit, WM_GETTEXT bounds, and EM_SETSEL with EM_REPLACESEL. Each test
 * makes its control with edit(), which focuses it and empties the log, so notifications() reports
 * only what the test caused. Text and the selection are read back through textOf and EM_GETSEL.
 */
#include <cstring>
#include <utility>

#include "control_fixture.h"
#include "win16/kernel.h"

using namespace win16;
using quenzar::testing::ControlTest;

namespace {

class Edit : public ControlTest {
 protected:
  // Focus is set and the log cleared after creation, so the EN_ notices from focusing do not
  // count.
  HWND edit(const char* text = "", DWORD style = WS_BORDER | ES_AUTOHSCROLL, RECT r = {10, 10, 210, 34}) {
    const HWND h = make("EDIT", text, style, r);
    SetFocus(h);
    harness.runUntilIdle();
    windows->clear();
    return h;
  }
  // EM_GETSEL packs the start into the low word and the end into the high word.
  static std::pair<int, int> selection(HWND h) {
    const auto s = static_cast<std::uintptr_t>(SendMessage(h, EM_GETSEL, 0, 0));
    return {LOWORD(s), HIWORD(s)};
  }
  // The block holds strlen + 1 bytes so the terminator is copied too, and it is unlocked before
  // being handed over. The ASSERT returns only from this helper, not from the calling test.
  static void setClipboardText(const char* text) {
    ASSERT_TRUE(OpenClipboard(HWND{}));
    EmptyClipboard();
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(std::strlen(text) + 1));
    std::memcpy(GlobalLock(block), text, std::strlen(text) + 1);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
  }
  static std::string clipboardText() {
    // "<busy>" makes a comparison fail visibly when the clipboard is held elsewhere.
    if (!OpenClipboard(HWND{})) return "<busy>";
    std::string s;
    if (const HGLOBAL block = GetClipboardData(CF_TEXT)) {
      s = static_cast<const char*>(GlobalLock(block));
      GlobalUnlock(block);
    }
    CloseClipboard();
    return s;
  }
};

TEST_F(Edit, TypingInsertsAtTheCaretAndReportsEachChangeAfterItsUpdate) {
  const HWND h = edit();
  type("abc");
  harness.press(VK_LEFT);
  harness.press(VK_LEFT);
  // Two Left presses from the end of "abc" leave the caret at 1, so X goes in there and the caret
  // ends at 2.
  type("X");
  EXPECT_EQ(textOf(h), "aXbc");
  EXPECT_EQ(selection(h), std::make_pair(2, 2));
  // Four keystrokes each give an EN_UPDATE followed by its EN_CHANGE, eight notices in all.
  const std::vector<WORD> expected{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE,
                                   EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE};
  EXPECT_EQ(notifications(h), expected);
  // These are the Windows DLGC_WANTARROWS, DLGC_HASSETSEL and DLGC_WANTCHARS bits.
  EXPECT_EQ(SendMessage(h, WM_GETDLGCODE, 0, 0), 0x0001 | 0x0008 | 0x0080);
}

TEST_F(Edit, ShiftArrowsHomeAndEndSelectAndTheDeletingKeysRemove) {
  const HWND h = edit("hello world");
  harness.press(VK_END);
  harness.keyDown(VK_SHIFT);
  // From the caret at 11, five Shift+Left presses select 6..11, "world".
  for (int i = 0; i < 5; ++i) harness.press(VK_LEFT);
  harness.keyUp(VK_SHIFT);
  EXPECT_EQ(selection(h), std::make_pair(6, 11));
  harness.press(VK_DELETE);
  EXPECT_EQ(textOf(h), "hello ");
  harness.press(VK_BACK);
  EXPECT_EQ(textOf(h), "hello");
  harness.pressWith(VK_SHIFT, VK_HOME);
  EXPECT_EQ(selection(h), std::make_pair(0, 5));
  harness.press(VK_RIGHT);  // a selection collapses to its end
  EXPECT_EQ(selection(h), std::make_pair(5, 5));
  harness.press(VK_HOME);
  harness.press(VK_DELETE);
  // Home then Delete removes the 'h'; Back at position 0 changes nothing.
  harness.press(VK_BACK);  // nothing before the caret: no change
  EXPECT_EQ(textOf(h), "ello");
}

TEST_F(Edit, ClipboardKeysCopyCutAndPaste) {
  const HWND h = edit("one two");
  SendMessage(h, EM_SETSEL, 0, MAKELPARAM(0, 3));
  harness.pressWith(VK_CONTROL, 'C');
  EXPECT_EQ(clipboardText(), "one");
  harness.press(VK_END);
  harness.pressWith(VK_CONTROL, 'V');
  EXPECT_EQ(textOf(h), "one twoone");
  // Positions 3..7 of "one twoone" are " two", which the cut removes and puts on the clipboard.
  SendMessage(h, EM_SETSEL, 0, MAKELPARAM(3, 7));
  harness.pressWith(VK_CONTROL, 'X');
  EXPECT_EQ(textOf(h), "oneone");
  EXPECT_EQ(clipboardText(), " two");

  // The older keys do the same.
  SendMessage(h, EM_SETSEL, 0, MAKELPARAM(0, 3));
  harness.pressWith(VK_CONTROL, VK_INSERT);
  EXPECT_EQ(clipboardText(), "one");
  // After Ctrl+Insert copied "one", Shift+Delete cuts it and Shift+Insert pastes it back at the
  // caret, which is left at 0.
  harness.pressWith(VK_SHIFT, VK_DELETE);
  EXPECT_EQ(textOf(h), "one");
  harness.pressWith(VK_SHIFT, VK_INSERT);
  EXPECT_EQ(textOf(h), "oneone");

  // Text from elsewhere: a single line takes it up to the first line break.
  setClipboardText("first\r\nsecond");
  harness.press(VK_HOME);
  harness.pressWith(VK_CONTROL, 'V');
  EXPECT_EQ(textOf(h), "firstoneone");
}

TEST_F(Edit, ClipboardCallsKeepOneOwnerAtATime) {
  // Opening twice fails even for the same window, and EmptyClipboard makes the opener the owner.
  ASSERT_TRUE(OpenClipboard(parent));
  EXPECT_FALSE(OpenClipboard(parent));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(GetClipboardOwner(), parent);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());
  EXPECT_FALSE(EmptyClipboard());  // only while open
  // Every call that needs the clipboard open fails once it is closed.
  EXPECT_FALSE(SetClipboardData(CF_TEXT, GlobalAlloc(GMEM_MOVEABLE, 4)));
  setClipboardText("x");
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(GetClipboardData(CF_TEXT));  // the clipboard is not open
}

TEST_F(Edit, DraggingTheMouseSelects) {
  const HWND h = edit("abcdef");
  RECT client;
  GetClientRect(h, &client);
  // Dragging from the right edge back to x = 0 selects all six characters, and the capture is
  // released when the button comes up.
  harness.drag(at(h, client.right - 2, 10), at(h, 0, 10));
  EXPECT_EQ(selection(h), std::make_pair(0, 6));
  EXPECT_EQ(GetCapture(), HWND{});
  harness.click(at(h, 1, 10));
  EXPECT_EQ(selection(h), std::make_pair(0, 0));
}

TEST_F(Edit, TheLimitHoldsAgainstTypingAndPastingButNotWmSettext) {
  const HWND h = edit();
  SendMessage(h, EM_LIMITTEXT, 5, 0);
  // Only five characters fit. 'f' and 'g' each find no room and each send EN_MAXTEXT, hence 2.
  type("abcdefg");
  EXPECT_EQ(textOf(h), "abcde");
  EXPECT_EQ(countOf(h, EN_MAXTEXT), 2u);
  SendMessage(h, EM_SETSEL, 0, MAKELPARAM(1, 2));
  // Replacing one character of the full text keeps only as much of "XYZ" as fits: the single "X".
  SendMessage(h, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("XYZ"));
  EXPECT_EQ(textOf(h), "aXcde");
  // WM_SETTEXT takes a longer text whole; typing then finds no room, deleting still works.
  SetWindowText(h, "0123456789");
  EXPECT_EQ(textOf(h), "0123456789");
  type("z");
  EXPECT_EQ(textOf(h), "0123456789");
  harness.press(VK_DELETE);
  EXPECT_EQ(textOf(h), "123456789");
}

TEST_F(Edit, WithoutAutoScrollTheTextStopsAtTheControlsWidth) {
  // A 40-pixel-wide field without ES_AUTOHSCROLL keeps some of the 16 wide letters but not all of
  // them.
  const HWND h = edit("", WS_BORDER, RECT{10, 10, 50, 34});
  type("wwwwwwwwwwwwwwww");
  const int kept = GetWindowTextLength(h);
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, 16);
}

TEST_F(Edit, GetTextNeverWritesPastTheBufferItIsGiven) {
  const HWND h = edit("abcdef");
  struct Case {
    WPARAM size;
    LRESULT copied;
    const char* text;
  };
  // A size of 0 writes nothing and returns 0; a size of 1 writes only the terminator; a size of 3
  // copies "ab" and its terminator. The text is copied whole only from size 7 up.
  for (const Case& c :
       {Case{0, 0, ""}, Case{1, 0, ""}, Case{3, 2, "ab"}, Case{7, 6, "abcdef"}, Case{100, 6, "abcdef"}}) {
    SCOPED_TRACE(c.size);
    char buffer[120];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(SendMessage(h, WM_GETTEXT, c.size, reinterpret_cast<LPARAM>(buffer)), c.copied);
    // Every byte past the copied text and its terminator must still hold '#'.
    const std::size_t written = c.size == 0 ? 0 : std::strlen(c.text) + 1;
    EXPECT_EQ(std::string(buffer, written), std::string(c.text, written));
    for (std::size_t i = written; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#') << "byte " << i;
  }
  // A null buffer returns 0 copied characters.
  EXPECT_EQ(SendMessage(h, WM_GETTEXT, 10, 0), 0);
  EXPECT_EQ(GetWindowTextLength(h), 6);
}

TEST_F(Edit, SetSelSelectsAllRemovesTheSelectionAndReplaceSelTypesOverIt) {
  const HWND h = edit("some text");
  // An end of 0xFFFF reaches the end of the 9-character text.
  SendMessage(h, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  EXPECT_EQ(selection(h), std::make_pair(0, 9));
  // This start and end leave no selection, with the caret at the end (9, 9).
  SendMessage(h, EM_SETSEL, 0, MAKELPARAM(0xFFFF, 0));
  EXPECT_EQ(selection(h), std::make_pair(9, 9));
  SendMessage(h, EM_SETSEL, 0, MAKELPARAM(5, 200));  // clamped to the text
  EXPECT_EQ(selection(h), std::make_pair(5, 9));
  // "text" at 5..9 is replaced by "words", and the caret ends after the insert at 10.
  SendMessage(h, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("words"));
  EXPECT_EQ(textOf(h), "some words");
  EXPECT_EQ(selection(h), std::make_pair(10, 10));
}

}  // namespace
