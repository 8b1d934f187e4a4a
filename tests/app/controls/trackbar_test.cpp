// The trackbar: position and pixel mapping, dragging, page steps that repeat while held, keys,
// its message set and its thumb images.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "controls/control_messages.h"
#include "controls/shared/control_shared.h"
#include "controls_fixture.h"
#include "win16/gdi.h"
#include "win16/user.h"

namespace quenzar::testing {
namespace {

using namespace win16;

constexpr LPARAM kRange0To100 = 0x00640000;

Report Scroll(HWND trackbar, WPARAM code, int value) {
  return Report{WM_HSCROLL, code, MAKELPARAM(static_cast<WORD>(value), trackbar.value())};
}

class Trackbar : public ControlsTest {
 protected:
  // 108 pixels wide, so the channel runs from x 4 to x 104 (100 pixels); range 0..100.
  void SetUp() override {
    ControlsTest::SetUp();
    trackbar = child(kTrackbarClass, TRKS_AUTOTICKS, 10, 10, 108, 26);
    ASSERT_TRUE(trackbar);
    send(trackbar, TRKM_SETRANGE, 1, kRange0To100);
    harness.runUntilIdle();
  }
  POINT at(int x, int y) { return onScreen(trackbar, POINT{x, y}); }
  void press(int x, int y) {
    harness.mouseMove(at(x, y));
    harness.mouseDown(at(x, y));
    harness.runUntilIdle();
  }
  void moveTo(int x, int y) {
    harness.mouseMove(at(x, y));
    harness.runUntilIdle();
  }
  void release(int x, int y) {
    harness.mouseUp(at(x, y));
    harness.runUntilIdle();
  }
  // The reports since the last call.
  std::vector<Report> taken() { return std::exchange(reports, {}); }

  HWND trackbar;
};

TEST_F(Trackbar, MapsPositionsToPixelsAndClicksBack) {
  EXPECT_EQ(send(trackbar, TRKM_GETMIN), 0);
  EXPECT_EQ(send(trackbar, TRKM_GETMAX), 100);
  ASSERT_EQ(send(trackbar, TRKM_GETTICKCOUNT), 99) << "automatic ticks 1..99";
  EXPECT_EQ(send(trackbar, TRKM_GETTICK, 0), 1);
  EXPECT_EQ(send(trackbar, TRKM_GETTICK, 98), 99);
  EXPECT_EQ(send(trackbar, TRKM_GETTICK, 99), -1) << "an index equal to the count";
  EXPECT_EQ(send(trackbar, TRKM_GETTICK, static_cast<WPARAM>(-1)), -1);
  // Position 50 lies at 4 + 49.5, the half taken upward.
  EXPECT_EQ(send(trackbar, TRKM_GETTICKPIXEL, 49), 54);
  EXPECT_EQ(send(trackbar, TRKM_GETTICKPIXEL, 0), 5);

  send(trackbar, TRKM_SETPOSITION, 1, 50);
  harness.runUntilIdle();
  taken();
  // A press at x 54 takes the thumb; that pixel reads as position 51.
  press(54, 10);
  EXPECT_EQ(taken(), (std::vector<Report>{Scroll(trackbar, SB_THUMBTRACK, 51)}));
  release(54, 10);
  EXPECT_EQ(taken(), (std::vector<Report>{Scroll(trackbar, SB_THUMBPOSITION, 51), Scroll(trackbar, SB_ENDSCROLL, 0)}));
  EXPECT_EQ(send(trackbar, TRKM_GETPOSITION), 51);
}

TEST_F(Trackbar, AnEmptyRangeKeepsTheThumbAtTheLeftAndEveryDragAtTheMinimum) {
  send(trackbar, TRKM_SETMIN, 1, 7);
  send(trackbar, TRKM_SETMAX, 1, 7);
  harness.runUntilIdle();
  EXPECT_EQ(send(trackbar, TRKM_GETPOSITION), 7);
  taken();
  press(4, 10);  // the thumb, centred on the channel's left end
  moveTo(90, 10);
  release(90, 10);
  EXPECT_EQ(taken(), (std::vector<Report>{Scroll(trackbar, SB_THUMBTRACK, 7), Scroll(trackbar, SB_THUMBPOSITION, 7),
                                          Scroll(trackbar, SB_ENDSCROLL, 0)}));
}

// Sums of the mapping wrap at 32 bits where a product saturates or the range spans all of them:
// the results stay what they always were, and nothing overflows.
TEST_F(Trackbar, ExtremeRangesAndPositionsMapWithoutOverflow) {
  // Range 0..1 and a tick far outside it: the product saturates at 2^31 - 1, and 4 plus that,
  // taken to 16 bits, is pixel 3.
  send(trackbar, TRKM_SETMAX, 1, 1);
  send(trackbar, TRKM_CLEARTICKS, 1);
  send(trackbar, TRKM_ADDTICK, 0, INT32_MAX);
  EXPECT_EQ(send(trackbar, TRKM_GETTICKPIXEL, 0), 3);
  // A selection that far out is painted the same way.
  send(trackbar, TRKM_SETSELEND, 1, INT32_MAX);
  harness.runUntilIdle();

  // The whole 32-bit range: position 0 lies 2^31 into it, pixel 3 again.
  send(trackbar, TRKM_SETMIN, 1, INT32_MIN);
  send(trackbar, TRKM_SETMAX, 1, INT32_MAX);
  harness.runUntilIdle();
  send(trackbar, TRKM_CLEARTICKS, 1);
  send(trackbar, TRKM_ADDTICK, 0, 0);
  EXPECT_EQ(send(trackbar, TRKM_GETTICKPIXEL, 0), 3);
  taken();
  // Dragged from the channel's left end (the minimum) to the middle: the range's width wraps to
  // -1, so the position is the minimum minus 1, which wraps to the maximum.
  press(4, 10);
  moveTo(54, 10);
  release(54, 10);
  EXPECT_EQ(taken(),
            (std::vector<Report>{Scroll(trackbar, SB_THUMBTRACK, 0), Scroll(trackbar, SB_THUMBTRACK, 0xFFFF),
                                 Scroll(trackbar, SB_THUMBPOSITION, 0xFFFF), Scroll(trackbar, SB_ENDSCROLL, 0)}));
  EXPECT_EQ(send(trackbar, TRKM_GETPOSITION), INT32_MAX);
}

TEST_F(Trackbar, ADragReportsOnlyPositionsThatChange) {
  send(trackbar, TRKM_SETPOSITION, 1, 50);
  harness.runUntilIdle();
  taken();
  press(54, 10);
  moveTo(54, 14);  // the same pixel
  moveTo(70, 10);
  moveTo(70, 40);  // off the trackbar, same column: still the same position
  moveTo(54, 10);  // back: reported again
  release(54, 10);
  EXPECT_EQ(taken(), (std::vector<Report>{Scroll(trackbar, SB_THUMBTRACK, 51), Scroll(trackbar, SB_THUMBTRACK, 67),
                                          Scroll(trackbar, SB_THUMBTRACK, 51), Scroll(trackbar, SB_THUMBPOSITION, 51),
                                          Scroll(trackbar, SB_ENDSCROLL, 0)}));
}

TEST_F(Trackbar, APageStepRepeatsEvery500MsWhileHeldAndEndsWithEndScroll) {
  send(trackbar, TRKM_SETPOSITION, 1, 80);
  harness.runUntilIdle();
  taken();
  press(20, 10);
  EXPECT_EQ(taken(), (std::vector<Report>{Scroll(trackbar, SB_PAGEUP, 0)})) << "at once";
  harness.advance(499);
  EXPECT_TRUE(taken().empty());
  harness.advance(1);
  EXPECT_EQ(taken(), (std::vector<Report>{Scroll(trackbar, SB_PAGEUP, 0)}));
  harness.advance(500);
  EXPECT_EQ(taken(), (std::vector<Report>{Scroll(trackbar, SB_PAGEUP, 0)}));
  // Once the thumb (moved by the parent) passes under the pointer, the steps stop.
  send(trackbar, TRKM_SETPOSITION, 1, 10);
  harness.advance(500);
  EXPECT_TRUE(taken().empty());
  release(20, 10);
  EXPECT_EQ(taken(), (std::vector<Report>{Scroll(trackbar, SB_ENDSCROLL, 0)})) << "no SB_THUMBPOSITION";
  harness.advance(2000);
  EXPECT_TRUE(taken().empty()) << "the repeat timer is gone";

  // The right-hand side pages down.
  press(100, 10);
  release(100, 10);
  EXPECT_EQ(taken(), (std::vector<Report>{Scroll(trackbar, SB_PAGEDOWN, 0), Scroll(trackbar, SB_ENDSCROLL, 0)}));
}

TEST_F(Trackbar, PressesOutsideTheChannelAndSecondClicksOfADoubleClickDoNothing) {
  send(trackbar, TRKM_SETPOSITION, 1, 80);
  harness.runUntilIdle();
  taken();
  press(20, 1);  // above the channel band, beside the thumb
  release(20, 1);
  press(20, 19);  // below it
  release(20, 19);
  EXPECT_TRUE(taken().empty());
  EXPECT_NE(GetCapture(), trackbar);

  harness.click(at(20, 10));
  harness.click(at(20, 10));  // arrives as WM_LBUTTONDBLCLK
  harness.runUntilIdle();
  EXPECT_EQ(taken(), (std::vector<Report>{Scroll(trackbar, SB_PAGEUP, 0), Scroll(trackbar, SB_ENDSCROLL, 0)}));
}

TEST_F(Trackbar, KeysStepAndTheirReleaseEndsTheScroll) {
  SetFocus(trackbar);
  const struct {
    UINT key;
    WPARAM code;
  } keys[] = {{VK_PRIOR, SB_PAGEUP}, {VK_NEXT, SB_PAGEDOWN}, {VK_END, SB_BOTTOM},     {VK_HOME, SB_TOP},
              {VK_LEFT, SB_LINEUP},  {VK_UP, SB_LINEUP},     {VK_RIGHT, SB_LINEDOWN}, {VK_DOWN, SB_LINEDOWN}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.key);
    harness.press(k.key);
    harness.runUntilIdle();
    EXPECT_EQ(taken(), (std::vector<Report>{Scroll(trackbar, k.code, 0), Scroll(trackbar, SB_ENDSCROLL, 0)}));
  }
  harness.press('A');
  harness.runUntilIdle();
  EXPECT_TRUE(taken().empty());
  EXPECT_EQ(send(trackbar, WM_GETDLGCODE), 1);
}

TEST_F(Trackbar, MessagesSetTheSelectionTicksAndPosition) {
  send(trackbar, TRKM_SETSELECTION, 1, MAKELPARAM(40, 30));
  EXPECT_EQ(send(trackbar, TRKM_GETSELSTART), 40);
  EXPECT_EQ(send(trackbar, TRKM_GETSELEND), 40) << "an end below the start makes an empty selection";
  send(trackbar, TRKM_SETSELEND, 1, 20);
  EXPECT_EQ(send(trackbar, TRKM_GETSELSTART), 20);
  send(trackbar, TRKM_CLEARSELECTION, 1);
  EXPECT_EQ(send(trackbar, TRKM_GETSELSTART), -1);
  EXPECT_EQ(send(trackbar, TRKM_GETSELEND), -1);
  send(trackbar, TRKM_SETSELSTART, 1, 60);
  EXPECT_EQ(send(trackbar, TRKM_GETSELEND), 60);

  send(trackbar, TRKM_CLEARTICKS, 1);
  EXPECT_EQ(send(trackbar, TRKM_GETTICKCOUNT), 0);
  EXPECT_EQ(send(trackbar, TRKM_GETTICKARRAY), 0);
  EXPECT_EQ(send(trackbar, TRKM_ADDTICK, 0, -5), 0) << "a negative tick is ignored";
  EXPECT_EQ(send(trackbar, TRKM_ADDTICK, 0, 25), 1);
  EXPECT_EQ(send(trackbar, TRKM_GETTICK, 0), 25);
  EXPECT_EQ(send(trackbar, WM_USER + 13), 0) << "not a trackbar message";

  // A position on the pixel the thumb already shows is stored without drawing.
  send(trackbar, TRKM_SETPOSITION, 1, 50);
  harness.runUntilIdle();
  send(trackbar, TRKM_SETPOSITION, 1, 49);  // 4 + 48.51: pixel 53; 50 is on 54
  send(trackbar, TRKM_SETPOSITION, 1, 50);
  harness.runUntilIdle();
  send(trackbar, TRKM_SETPOSITION, 1, 51);  // 4 + 50.49: pixel 54 too
  EXPECT_FALSE(GetUpdateRect(trackbar, nullptr, FALSE));
  EXPECT_EQ(send(trackbar, TRKM_GETPOSITION), 51);
  send(trackbar, TRKM_SETPOSITION, 0, 500);
  EXPECT_EQ(send(trackbar, TRKM_GETPOSITION), 100) << "kept within the range";
  send(trackbar, TRKM_SETMAX, 0, 30);
  EXPECT_EQ(send(trackbar, TRKM_GETPOSITION), 30);
}

TEST_F(Trackbar, ADisabledTrackbarShowsTheGreyedThumbAndMagentaIsTransparent) {
  // Magenta pixels stand for COLOR_WINDOW in the colour map; the mask must hide them anyway.
  const int index = COLOR_WINDOW;
  const COLORREF red = RGB(255, 0, 0);
  SetSysColors(1, &index, &red);
  send(trackbar, TRKM_SETPOSITION, 1, 50);
  InvalidateRect(trackbar, nullptr, TRUE);
  harness.runUntilIdle();
  // The thumb spans x 50..58, y 0..19; its column 1 is white in the normal image.
  EXPECT_EQ(pixel(trackbar, 51, 2), RGB(255, 255, 255));
  EXPECT_EQ(pixel(trackbar, 50, 0), RGB(192, 192, 192)) << "a transparent corner shows the background";
  EXPECT_EQ(pixel(trackbar, 54, 19), RGB(192, 192, 192)) << "the last row is transparent";
  EXPECT_EQ(pixel(trackbar, 50, 5), RGB(0, 0, 0)) << "the outline";
  shot(trackbar, "trackbar_enabled");
  EnableWindow(trackbar, FALSE);
  harness.runUntilIdle();
  EXPECT_EQ(pixel(trackbar, 51, 2), RGB(128, 128, 128));
  EXPECT_EQ(pixel(trackbar, 50, 0), RGB(192, 192, 192));
  shot(trackbar, "trackbar_disabled");
}

}  // namespace
}  // namespace quenzar::testing
