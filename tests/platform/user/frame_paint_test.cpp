#include <filesystem>

#include "frame_fixture.h"

using namespace win16;
using quenzar::testing::FrameTest;
using quenzar::testing::screenMatches;
using quenzar::testing::screenshotNote;

namespace {

constexpr DWORD kOverlapped = WS_OVERLAPPEDWINDOW | WS_VISIBLE;

LRESULT hitAt(HWND h, POINT p) {
  return SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

using FramePaint = FrameTest;

TEST_F(FramePaint, EachPartOfTheFrameIsPaintedWhereTheHitTestFindsIt) {
  // A sizing frame 4 wide at (20,20)-(220,160): caption rows 24..41, the line under it at 42.
  const HWND w = make("Frame", kOverlapped, {20, 20, 220, 160});
  SetActiveWindow(w);
  harness.runUntilIdle();
  struct Case {
    POINT at;
    LRESULT hit;
    int colour;
  };
  const Case cases[] = {
      {{20, 90}, HTLEFT, COLOR_WINDOWFRAME},          // outer line
      {{21, 90}, HTLEFT, COLOR_ACTIVEBORDER},         // band
      {{23, 90}, HTLEFT, COLOR_WINDOWFRAME},          // inner line
      {{39, 21}, HTTOPLEFT, COLOR_WINDOWFRAME},       // the notch where the corner zone ends
      {{40, 21}, HTTOP, COLOR_ACTIVEBORDER},
      {{100, 157}, HTBOTTOM, COLOR_ACTIVEBORDER},
      {{218, 158}, HTBOTTOMRIGHT, COLOR_ACTIVEBORDER},
      {{26, 25}, HTSYSMENU, COLOR_BTNFACE},
      {{45, 26}, HTCAPTION, COLOR_ACTIVECAPTION},
      {{184, 27}, HTMINBUTTON, COLOR_BTNFACE},
      {{202, 27}, HTMAXBUTTON, COLOR_BTNFACE},
      {{180, 30}, HTMINBUTTON, COLOR_WINDOWFRAME},     // the line before the boxes
      {{100, 42}, HTCAPTION, COLOR_WINDOWFRAME},      // the line under the caption
      {{100, 100}, HTCLIENT, COLOR_WINDOW},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "at (" << c.at.x << ", " << c.at.y << ")");
    EXPECT_EQ(hitAt(w, c.at), c.hit);
    EXPECT_EQ(pixel(c.at.x, c.at.y), sys(c.colour)) << screenshotNote();
  }
}

TEST_F(FramePaint, CaptionShowsWhetherItsWindowIsActive) {
  const HWND a = make("Alpha", kOverlapped, {20, 20, 220, 160});
  const HWND b = make("Beta", kOverlapped, {120, 80, 300, 200});
  const RECT aTitle{42, 24, 180, 42}, bTitle{220, 84, 260, 102};  // b's part that a does not cover

  SetActiveWindow(a);
  harness.runUntilIdle();
  EXPECT_EQ(pixel(45, 26), sys(COLOR_ACTIVECAPTION)) << screenshotNote();
  EXPECT_EQ(pixel(255, 85), sys(COLOR_INACTIVECAPTION));
  EXPECT_GT(countColour(aTitle, sys(COLOR_CAPTIONTEXT)), 20) << "the title is written in the caption text colour";

  SetActiveWindow(b);
  harness.runUntilIdle();
  EXPECT_EQ(pixel(45, 26), sys(COLOR_INACTIVECAPTION)) << screenshotNote();
  EXPECT_EQ(pixel(255, 85), sys(COLOR_ACTIVECAPTION));
  EXPECT_GT(countColour(aTitle, sys(COLOR_INACTIVECAPTIONTEXT)), 20);
  EXPECT_EQ(countColour(bTitle, sys(COLOR_INACTIVECAPTION)), 0);
}

TEST_F(FramePaint, BorderAndDialogFramesHaveTheirOwnLook) {
  const HWND thin = make("", WS_POPUP | WS_BORDER | WS_VISIBLE, {10, 10, 60, 60});
  const HWND dialog = make("", WS_POPUP | WS_DLGFRAME | WS_VISIBLE, {100, 10, 160, 60});
  SetActiveWindow(dialog);
  harness.runUntilIdle();
  EXPECT_EQ(pixel(10, 30), sys(COLOR_WINDOWFRAME));
  EXPECT_EQ(pixel(11, 30), sys(COLOR_WINDOW)) << "a thin border is one line";
  EXPECT_EQ(pixel(100, 30), sys(COLOR_WINDOWFRAME));
  EXPECT_EQ(pixel(101, 30), sys(COLOR_ACTIVECAPTION)) << "an active dialog frame wears the caption colour"
                                                      << screenshotNote();
  EXPECT_EQ(pixel(103, 30), sys(COLOR_WINDOWFRAME));
  EXPECT_EQ(pixel(104, 30), sys(COLOR_WINDOW));
  (void)thin;
}

TEST_F(FramePaint, DesktopWithTwoOverlappingWindowsAndAnIconLooksAsItShould) {
  const HWND icon = make("Icon", kOverlapped, {40, 60, 200, 150});
  ShowWindow(icon, SW_MINIMIZE);
  const HWND notes = make("Notes", kOverlapped, {120, 70, 300, 200});
  const HWND main = make("Quenzar", kOverlapped, {20, 20, 220, 160});
  SetActiveWindow(main);
  harness.runUntilIdle();
  ASSERT_TRUE(IsIconic(icon));
  (void)notes;
  EXPECT_TRUE(screenMatches(std::filesystem::path(__FILE__).parent_path() / "reference" / "two_windows.png"));
}

TEST_F(FramePaint, MinimisedWindowShowsItsIconAndTitleAndTheTitleGoesWithIt) {
  const HWND w = make("Tiny", kOverlapped, {40, 40, 200, 150});
  ShowWindow(w, SW_MINIMIZE);
  harness.runUntilIdle();
  const RECT r = windowRect(w);
  EXPECT_EQ(pixel(r.left + 2, r.top + 10), RGB(0, 0, 0)) << "the application icon's frame" << screenshotNote();
  const RECT title{r.left - 16, r.bottom, r.right + 16, GetSystemMetrics(SM_CYSCREEN)};
  EXPECT_GT(countColour(title, sys(COLOR_WINDOWTEXT)), 10) << screenshotNote();

  ShowWindow(w, SW_RESTORE);
  harness.runUntilIdle();
  EXPECT_EQ(countColour(title, sys(COLOR_WINDOWTEXT)), 0) << "no title left behind" << screenshotNote();
}

}  // namespace
