// The toolbar: its message set, layout and hit test, the group rule and the mouse protocol.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "controls/control_messages.h"
#include "controls/toolbar/toolbar_data.h"
#include "controls/toolbar/toolbar_layout.h"
#include "controls_fixture.h"
#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/user.h"

namespace quenzar::testing {
namespace {

using namespace win16;

constexpr WORD kToolbarId = 747;
constexpr WORD kImages = 959;

class Toolbar : public ControlsTest {
 protected:
  HWND make(std::vector<ToolbarButton> buttons, WPARAM recordSize = sizeof(ToolbarButton)) {
    const HWND toolbar = child(kToolbarClass, 0, 0, 0, 300, 30, kToolbarId);
    EXPECT_TRUE(toolbar);
    send(toolbar, TOOLBAR_SETRECORDSIZE, recordSize);
    EXPECT_EQ(send(toolbar, TOOLBAR_ADDBITMAP, 3, MAKELPARAM(instance.value(), kImages)), 0);
    if (!buttons.empty()) {
      EXPECT_EQ(send(toolbar, TOOLBAR_ADDBUTTONS, buttons.size(), reinterpret_cast<LPARAM>(buttons.data())), 1);
    }
    harness.runUntilIdle();
    return toolbar;
  }
  RECT rect(HWND toolbar, WPARAM position) {
    RECT r{-1, -1, -1, -1};
    send(toolbar, TOOLBAR_GETBUTTONRECT, position, reinterpret_cast<LPARAM>(&r));
    return r;
  }
  // A click of its own: later than a double click's second press could be.
  void clickAt(HWND toolbar, int x, int y) {
    harness.advance(GetDoubleClickTime() + 1);
    quickClick(toolbar, x, y);
  }
  void quickClick(HWND toolbar, int x, int y) {
    harness.click(onScreen(toolbar, POINT{x, y}));
    harness.runUntilIdle();
  }
  std::vector<Report> taken() { return std::exchange(reports, {}); }
  // What the screen shows of the button, row by row.
  std::vector<COLORREF> pixels(HWND toolbar, WPARAM position) {
    const RECT r = rect(toolbar, position);
    std::vector<COLORREF> shown;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) shown.push_back(pixel(toolbar, x, y));
    return shown;
  }
  static Report Down(WORD command) { return {WM_COMMAND, kToolbarId, MAKELPARAM(command, TOOLBAR_BUTTONDOWN)}; }
  static Report Up(WORD command) { return {WM_COMMAND, kToolbarId, MAKELPARAM(command, TOOLBAR_BUTTONUP)}; }
  static Report Command(WORD command) { return {WM_COMMAND, command, 0}; }
};

// The label font, measured as a person's program would: from the icon-title font.
struct LabelFont {
  LabelFont() {
    LOGFONT logFont{};
    SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof logFont, &logFont, 0);
    font = CreateFontIndirect(&logFont);
    dc = CreateCompatibleDC(HDC{});
    old = SelectObject(dc, font);
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    height = metrics.tmHeight;
  }
  ~LabelFont() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
  }
  int width(const char* text) const { return LOWORD(GetTextExtent(dc, text, static_cast<int>(std::strlen(text)))); }

  HFONT font;
  HDC dc;
  HGDIOBJ old;
  int height = 0;
};

ToolbarButton Push(std::int16_t image, std::uint16_t command, std::uint8_t state = BUTTON_ENABLED,
                   std::uint8_t style = 0) {
  return ToolbarButton{image, command, state, style, 0, -1};
}

TEST_F(Toolbar, ACommandNoButtonHasChangesNothingAndAnswersBySet) {
  const HWND toolbar = make({Push(0, 10), Push(1, 11, BUTTON_ENABLED | BUTTON_CHECKED), Push(2, 10, 0)});
  for (const UINT set :
       {TOOLBAR_ENABLE, TOOLBAR_CHECK, TOOLBAR_PRESS, TOOLBAR_HIDE, TOOLBAR_INDETERMINATE, TOOLBAR_SETSTATE}) {
    SCOPED_TRACE(set);
    EXPECT_EQ(send(toolbar, set, 99, 1), 0);
  }
  for (const UINT query : {TOOLBAR_ISENABLED, TOOLBAR_ISCHECKED, TOOLBAR_ISPRESSED, TOOLBAR_ISHIDDEN,
                           TOOLBAR_ISINDETERMINATE, TOOLBAR_GETSTATE, TOOLBAR_FINDCOMMAND}) {
    SCOPED_TRACE(query);
    EXPECT_EQ(send(toolbar, query, 99), -1);
  }
  // Answers are the bits themselves; a command shared by two buttons means the first.
  EXPECT_EQ(send(toolbar, TOOLBAR_ISENABLED, 10), 4);
  EXPECT_EQ(send(toolbar, TOOLBAR_ISCHECKED, 11), 1);
  EXPECT_EQ(send(toolbar, TOOLBAR_GETSTATE, 11), BUTTON_ENABLED | BUTTON_CHECKED);
  EXPECT_EQ(send(toolbar, TOOLBAR_FINDCOMMAND, 10), 0);
  EXPECT_EQ(send(toolbar, TOOLBAR_ENABLE, 10, 0), 1);
  EXPECT_EQ(send(toolbar, TOOLBAR_ISENABLED, 10), 0);
  ToolbarButton third{};
  send(toolbar, TOOLBAR_GETBUTTON, 2, reinterpret_cast<LPARAM>(&third));
  EXPECT_EQ(third.state, 0) << "the second button with the command is left alone";
  EXPECT_EQ(send(toolbar, TOOLBAR_SETSTATE, 10, BUTTON_ENABLED | BUTTON_INDETERMINATE), 1);
  EXPECT_EQ(send(toolbar, TOOLBAR_ISINDETERMINATE, 10), BUTTON_INDETERMINATE);
  EXPECT_EQ(send(toolbar, TOOLBAR_RESERVED, 1, 1), 0);

  // A state message that changes nothing redraws nothing.
  harness.runUntilIdle();
  EXPECT_EQ(send(toolbar, TOOLBAR_ENABLE, 11, 1), 1);
  EXPECT_FALSE(GetUpdateRect(toolbar, nullptr, FALSE));
}

TEST_F(Toolbar, ButtonsOverlapByOnePixelAndTheSharedColumnBelongsToTheRightHandButton) {
  const HWND toolbar = make({Push(0, 10), Push(1, 11)});
  EXPECT_EQ(rect(toolbar, 0), (RECT{8, 2, 31, 24}));
  EXPECT_EQ(rect(toolbar, 1), (RECT{30, 2, 53, 24}));
  const ToolbarData& data = *ToolbarDataOf(toolbar);
  const struct {
    POINT point;
    int hit;
  } cases[] = {
      {{7, 10}, -1}, {{8, 10}, 0},   {{29, 10}, 0},
      {{30, 10}, 1}, {{51, 10}, 1},  {{52, 10}, -3},  // the last button's rightmost column hits nothing
      {{10, 1}, -1}, {{10, 24}, -1}, {{31, 23}, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(HitTest(data, c.point), c.hit) << c.point.x << "," << c.point.y;

  clickAt(toolbar, 30, 10);
  EXPECT_EQ(taken(), (std::vector<Report>{Down(11), Up(11), Command(11)}));

  // Hiding the first button moves the next to x 8 at once.
  EXPECT_EQ(send(toolbar, TOOLBAR_HIDE, 10, 1), 1);
  EXPECT_EQ(send(toolbar, TOOLBAR_ISHIDDEN, 10), BUTTON_HIDDEN);
  EXPECT_EQ(send(toolbar, TOOLBAR_GETBUTTONRECT, 0, reinterpret_cast<LPARAM>(&cases)), 0);
  EXPECT_EQ(rect(toolbar, 1), (RECT{8, 2, 31, 24}));
  clickAt(toolbar, 10, 10);
  EXPECT_EQ(taken(), (std::vector<Report>{Down(11), Up(11), Command(11)}));
}

TEST_F(Toolbar, PressMoveOffMoveBackAndReleaseGiveOneCommand) {
  const HWND toolbar = make({Push(0, 10), Push(1, 11, 0)});
  harness.mouseMove(onScreen(toolbar, {12, 10}));
  harness.mouseDown(onScreen(toolbar, {12, 10}));
  harness.runUntilIdle();
  EXPECT_EQ(send(toolbar, TOOLBAR_ISPRESSED, 10), BUTTON_PRESSED);
  harness.mouseMove(onScreen(toolbar, {12, 40}));
  harness.runUntilIdle();
  EXPECT_EQ(send(toolbar, TOOLBAR_ISPRESSED, 10), 0) << "off the button it pops up";
  harness.mouseMove(onScreen(toolbar, {14, 12}));
  harness.runUntilIdle();
  EXPECT_EQ(send(toolbar, TOOLBAR_ISPRESSED, 10), BUTTON_PRESSED);
  harness.mouseUp(onScreen(toolbar, {14, 12}));
  harness.runUntilIdle();
  EXPECT_EQ(taken(), (std::vector<Report>{Down(10), Up(10), Command(10)}));
  EXPECT_EQ(send(toolbar, TOOLBAR_ISPRESSED, 10), 0);

  // Released off the button: no command.
  harness.advance(GetDoubleClickTime() + 1);
  harness.mouseMove(onScreen(toolbar, {12, 10}));
  harness.mouseDown(onScreen(toolbar, {12, 10}));
  harness.mouseMove(onScreen(toolbar, {200, 10}));
  harness.mouseUp(onScreen(toolbar, {200, 10}));
  harness.runUntilIdle();
  EXPECT_EQ(taken(), (std::vector<Report>{Down(10), Up(10)}));

  // A disabled button takes the press but is never drawn down and sends no command.
  harness.advance(GetDoubleClickTime() + 1);
  harness.mouseMove(onScreen(toolbar, {40, 10}));
  harness.mouseDown(onScreen(toolbar, {40, 10}));
  harness.runUntilIdle();
  EXPECT_EQ(GetCapture(), toolbar);
  EXPECT_EQ(send(toolbar, TOOLBAR_ISPRESSED, 11), 0);
  harness.mouseUp(onScreen(toolbar, {40, 10}));
  harness.runUntilIdle();
  EXPECT_EQ(taken(), (std::vector<Report>{Down(11), Up(11)}));

  // A double click sends one command: the second press is a WM_LBUTTONDBLCLK.
  clickAt(toolbar, 12, 10);
  quickClick(toolbar, 12, 10);
  EXPECT_EQ(taken(), (std::vector<Report>{Down(10), Up(10), Command(10)}));
}

TEST_F(Toolbar, AGroupClickChecksTheButtonAndUnchecksOnlyTheCheckedOneOfItsRun) {
  constexpr std::uint8_t kGroup = STYLE_CHECK | STYLE_GROUP;
  constexpr std::uint8_t kOn = BUTTON_ENABLED | BUTTON_CHECKED;
  const HWND toolbar = make({Push(0, 1, kOn, STYLE_CHECK), Push(1, 2, BUTTON_ENABLED, kGroup), Push(2, 3, kOn, kGroup),
                             Push(0, 4, BUTTON_ENABLED, kGroup)});
  const int x4 = rect(toolbar, 3).left + 4;
  clickAt(toolbar, x4, 10);
  EXPECT_EQ(taken(), (std::vector<Report>{Down(4), Up(4), Command(4)}));
  EXPECT_EQ(send(toolbar, TOOLBAR_ISCHECKED, 4), 1);
  EXPECT_EQ(send(toolbar, TOOLBAR_ISCHECKED, 3), 0);
  EXPECT_EQ(send(toolbar, TOOLBAR_ISCHECKED, 1), 1) << "a check button outside the run keeps its state";

  // A click on the checked group button changes nothing and sends no command.
  clickAt(toolbar, x4, 10);
  EXPECT_EQ(taken(), (std::vector<Report>{Down(4), Up(4)}));
  EXPECT_EQ(send(toolbar, TOOLBAR_ISCHECKED, 4), 1);

  // TOOLBAR_CHECK applies the same rule; a plain check button toggles.
  EXPECT_EQ(send(toolbar, TOOLBAR_CHECK, 2, 1), 1);
  EXPECT_EQ(send(toolbar, TOOLBAR_ISCHECKED, 4), 0);
  clickAt(toolbar, 12, 10);
  EXPECT_EQ(send(toolbar, TOOLBAR_ISCHECKED, 1), 0);
  EXPECT_EQ(send(toolbar, TOOLBAR_ISCHECKED, 2), 1);
}

TEST_F(Toolbar, ButtonsAreInsertedDeletedAndReadBackByPosition) {
  const HWND toolbar = make({Push(0, 10)}, 16);
  // Positions past the end, -1 included, append.
  const ToolbarButton separator{0, 0, 0, STYLE_SEPARATOR, 0, -1};
  const ToolbarButton negative{-5, 0, 0, STYLE_SEPARATOR, 0, -1};
  std::uint8_t record[16] = {};
  std::memcpy(record, &separator, sizeof separator);
  EXPECT_EQ(send(toolbar, TOOLBAR_INSERTBUTTON, 0xFFFF, reinterpret_cast<LPARAM>(record)), 1);
  std::memcpy(record, &negative, sizeof negative);
  EXPECT_EQ(send(toolbar, TOOLBAR_INSERTBUTTON, 7, reinterpret_cast<LPARAM>(record)), 1);
  ToolbarButton play = Push(0, 12);
  std::memcpy(record, &play, sizeof play);
  EXPECT_EQ(send(toolbar, TOOLBAR_INSERTBUTTON, 0, reinterpret_cast<LPARAM>(record)), 1);
  EXPECT_EQ(send(toolbar, TOOLBAR_GETCOUNT), 4);
  EXPECT_EQ(send(toolbar, TOOLBAR_FINDCOMMAND, 10), 1);
  EXPECT_EQ(rect(toolbar, 2), (RECT{52, 2, 60, 24})) << "a separator of width 0 is 8 wide";
  EXPECT_EQ(rect(toolbar, 3), (RECT{60, 2, 68, 24})) << "and of width -5 too";

  // Reading back with a 16-byte record zeroes its last 4 bytes.
  std::uint8_t out[16];
  std::memset(out, 0xAB, sizeof out);
  EXPECT_EQ(send(toolbar, TOOLBAR_GETBUTTON, 1, reinterpret_cast<LPARAM>(out)), 1);
  EXPECT_EQ(reinterpret_cast<ToolbarButton*>(out)->command, 10);
  for (int i = 12; i < 16; ++i) EXPECT_EQ(out[i], 0) << i;
  EXPECT_EQ(send(toolbar, TOOLBAR_GETBUTTON, 4, reinterpret_cast<LPARAM>(out)), 0);

  send(toolbar, TOOLBAR_SETRECORDSIZE, 8);  // ignored once buttons exist
  std::memset(out, 0xAB, sizeof out);
  send(toolbar, TOOLBAR_GETBUTTON, 0, reinterpret_cast<LPARAM>(out));
  EXPECT_EQ(out[15], 0);

  EXPECT_EQ(send(toolbar, TOOLBAR_DELETEBUTTON, 4), 0);
  EXPECT_EQ(send(toolbar, TOOLBAR_DELETEBUTTON, 0), 1);
  EXPECT_EQ(send(toolbar, TOOLBAR_FINDCOMMAND, 10), 0);
}

TEST_F(Toolbar, RecordsAreNeededBeforeButtonsAndShortRecordsHaveNoLabel) {
  const HWND toolbar = child(kToolbarClass, 0, 0, 0, 300, 30, kToolbarId);
  const ToolbarButton play = Push(0, 10);
  EXPECT_EQ(send(toolbar, TOOLBAR_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&play)), 0);
  EXPECT_EQ(send(toolbar, TOOLBAR_GETCOUNT), 0);
  send(toolbar, TOOLBAR_SETRECORDSIZE, 8);
  const ToolbarButton labelled{0, 10, BUTTON_ENABLED, 0, 0x12345678, 3};
  EXPECT_EQ(send(toolbar, TOOLBAR_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&labelled)), 1);
  send(toolbar, TOOLBAR_SETRECORDSIZE, 12);
  ToolbarButton out{};
  send(toolbar, TOOLBAR_GETBUTTON, 0, reinterpret_cast<LPARAM>(&out));
  EXPECT_EQ(out.command, 10);
  EXPECT_EQ(out.label, 0) << "8 bytes go out to an 8-byte record";
  EXPECT_EQ(ToolbarDataOf(toolbar)->buttons()[0].label, -1);
  EXPECT_EQ(ToolbarDataOf(toolbar)->buttons()[0].data, 0x5678u);
}

TEST_F(Toolbar, BitmapsAreSharedByInstanceAndResourceAndButtonsOnlyGrow) {
  const HWND toolbar = make({Push(0, 10)});
  const LPARAM strip = MAKELPARAM(instance.value(), kImages);
  EXPECT_EQ(send(toolbar, TOOLBAR_ADDBITMAP, 3, strip), 0);
  EXPECT_EQ(send(toolbar, TOOLBAR_ADDBITMAP, 2, strip), 0);
  EXPECT_EQ(send(toolbar, TOOLBAR_ADDBITMAP, 5, strip), 0) << "the last entry grows";
  EXPECT_EQ(send(toolbar, TOOLBAR_ADDBITMAP, 2, MAKELPARAM(instance.value(), 960)), 5);
  EXPECT_EQ(send(toolbar, TOOLBAR_ADDBITMAP, 9, strip), 7) << "not the last entry: a new one";
  EXPECT_EQ(ToolbarDataOf(toolbar)->bitmapCount, 3);

  EXPECT_EQ(send(toolbar, TOOLBAR_SETBUTTONSIZE, 0, MAKELPARAM(10, 10)), 1);
  EXPECT_EQ(rect(toolbar, 0), (RECT{8, 2, 31, 24})) << "buttons never shrink";
  EXPECT_EQ(send(toolbar, TOOLBAR_SETBUTTONSIZE, 0, 0), 1);
  EXPECT_EQ(rect(toolbar, 0), (RECT{8, 2, 32, 24})) << "0 means 24 x 22";
  EXPECT_EQ(send(toolbar, TOOLBAR_SETBITMAPSIZE, 0, MAKELPARAM(20, 20)), 1);
  EXPECT_EQ(rect(toolbar, 0), (RECT{8, 2, 35, 28}));

  // Labels make room for a line of text under the images: as wide as the widest label (or the
  // image), and one line of the label font taller, each with the button's margins.
  const LabelFont font;
  const char labels[] = "Play\0A much longer label\0";
  EXPECT_EQ(send(toolbar, TOOLBAR_ADDLABELS, 0, reinterpret_cast<LPARAM>(labels)), 0);
  const RECT wide = RECT{8, 2, 8 + font.width("A much longer label") + 7, 2 + 20 + font.height + 1 + 6};
  EXPECT_EQ(rect(toolbar, 0), wide);
  // Narrower labels added later keep the width.
  EXPECT_EQ(send(toolbar, TOOLBAR_ADDLABELS, 0, reinterpret_cast<LPARAM>("Stop\0")), 2);
  EXPECT_EQ(rect(toolbar, 0), wide);
}

TEST_F(Toolbar, LabelsThatYieldNoLabelStillSizeTheButtonsForALabelLine) {
  const HWND toolbar = make({Push(0, 10)});
  const LabelFont font;
  // The first character separates the labels; text after the last separator is no label.
  for (const char* text : {"|", "|no separator after"}) {
    SCOPED_TRACE(text);
    RegisterString(instance, 40, text);
    EXPECT_EQ(send(toolbar, TOOLBAR_ADDLABELS, instance.value(), 40), 0);
    EXPECT_EQ(rect(toolbar, 0), (RECT{8, 2, 8 + 16 + 7, 2 + 16 + font.height + 1 + 6}));
  }
  EXPECT_EQ(ToolbarDataOf(toolbar)->labelCount, 0);
  RegisterString(instance, 41, "|Play|");
  EXPECT_EQ(send(toolbar, TOOLBAR_ADDLABELS, instance.value(), 41), 0) << "the first real label";
  EXPECT_EQ(send(toolbar, TOOLBAR_ADDLABELS, instance.value(), 42), -1) << "no such string";
}

// No buttons to add is no failure: the strip is dropped and the toolbar repainted all the same.
TEST_F(Toolbar, AddingNoButtonsSucceedsOnceTheRecordSizeIsKnown) {
  const HWND toolbar = child(kToolbarClass, 0, 0, 0, 300, 30, kToolbarId);
  EXPECT_EQ(send(toolbar, TOOLBAR_ADDBUTTONS, 0, 0), 0) << "before TOOLBAR_SETRECORDSIZE";
  send(toolbar, TOOLBAR_SETRECORDSIZE, sizeof(ToolbarButton));
  harness.runUntilIdle();
  EXPECT_EQ(send(toolbar, TOOLBAR_ADDBUTTONS, 0, 0), 1);
  EXPECT_TRUE(GetUpdateRect(toolbar, nullptr, FALSE));
  EXPECT_EQ(send(toolbar, TOOLBAR_GETCOUNT), 0);
}

// A press that ends without a click leaves the button up, as freshly drawn, even when the strip
// of pre-drawn buttons was rebuilt, or the button disabled, while it was held (as when the clip
// ends while Stop is held).
TEST_F(Toolbar, AButtonChangedWhileHeldLooksUpOnceReleased) {
  struct Case {
    const char* what;
    UINT message;
    WPARAM command;
    LPARAM value;
    std::vector<Report> reports;
  };
  const Case cases[] = {
      {"another button greyed", TOOLBAR_ENABLE, 11, 0, {Down(10), Up(10), Command(10)}},
      {"another button hidden", TOOLBAR_HIDE, 11, 1, {Down(10), Up(10), Command(10)}},
      {"the held button greyed", TOOLBAR_ENABLE, 10, 0, {Down(10), Up(10)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HWND toolbar = make({Push(0, 10), Push(1, 11), Push(2, 12)});
    taken();
    harness.advance(GetDoubleClickTime() + 1);
    harness.mouseMove(onScreen(toolbar, {12, 10}));
    harness.mouseDown(onScreen(toolbar, {12, 10}));
    harness.runUntilIdle();
    send(toolbar, c.message, c.command, c.value);
    harness.runUntilIdle();  // the strip is rebuilt with the button held
    harness.mouseUp(onScreen(toolbar, {12, 10}));
    harness.runUntilIdle();
    EXPECT_EQ(taken(), c.reports);
    EXPECT_EQ(send(toolbar, TOOLBAR_ISPRESSED, 10), 0);
    const std::vector<COLORREF> released = pixels(toolbar, 0);
    EXPECT_EQ(pixel(toolbar, 9, 3), GetSysColor(COLOR_BTNHIGHLIGHT)) << "the up face's highlight";
    // Drawn afresh: a state change drops the strip.
    send(toolbar, TOOLBAR_INDETERMINATE, 10, 1);
    send(toolbar, TOOLBAR_INDETERMINATE, 10, 0);
    harness.runUntilIdle();
    EXPECT_EQ(released, pixels(toolbar, 0));
    DestroyWindow(toolbar);
  }
}

}  // namespace
}  // namespace quenzar::testing
