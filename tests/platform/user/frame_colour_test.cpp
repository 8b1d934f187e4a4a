/*
 * Checks how the frame follows system-wide state. SetSysColors sends WM_SYSCOLORCHANGE once to
 * each top-level window and repaints their captions and the desktop. The caret blinks by inverting
 * its rectangle on the harness's virtual clock and comes back after a repaint. Realising a palette
 * on an 8-bit screen sends WM_PALETTECHANGED naming the window that realised it. Each test builds
 * windows through FrameTest::make and reads the result back as screen pixels or from the fixture's
 * message log.
 */
#include "frame_fixture.h"
#include "user/event_loop.h"

using namespace win16;
using quenzar::testing::FrameTest;
using quenzar::testing::screenshotNote;

namespace {

constexpr DWORD kOverlapped = WS_OVERLAPPEDWINDOW | WS_VISIBLE;

using FrameColours = FrameTest;

TEST_F(FrameColours, ChangedSystemColoursReachEveryTopLevelWindowAndTheScreen) {
  const HWND a = make("A", kOverlapped, {20, 20, 220, 160});
  const HWND b = make("B", kOverlapped, {120, 80, 300, 200});
  SetActiveWindow(a);
  harness.runUntilIdle();
  const int indexes[] = {COLOR_ACTIVECAPTION, COLOR_BACKGROUND};
  const COLORREF colours[] = {RGB(128, 0, 0), RGB(0, 128, 128)};
  SetSysColors(2, indexes, colours);
  // The counts are checked before the loop runs, so the change message must already have reached
  // both windows by the time SetSysColors returns.
  EXPECT_EQ(count(a, WM_SYSCOLORCHANGE), 1u);
  EXPECT_EQ(count(b, WM_SYSCOLORCHANGE), 1u);
  harness.runUntilIdle();
  // Window a is active, so its caption at (45, 26) shows the new active caption colour; (5, 230)
  // lies outside both windows, on the desktop.
  EXPECT_EQ(pixel(45, 26), RGB(128, 0, 0)) << screenshotNote();
  EXPECT_EQ(pixel(5, 230), RGB(0, 128, 128)) << "the desktop repaints too";
}

class FrameCaret : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    w = make("Caret", kOverlapped, {20, 20, 220, 160});
    SetActiveWindow(w);
    harness.runUntilIdle();
    // With the client origin at (24, 43) and the caret at (10, 10), the 2 by 12 caret covers (34,
    // 53) to (35, 64).
    CreateCaret(w, HBITMAP{}, 2, 12);
    SetCaretPos(10, 10);
  }
  // The caret's top-left pixel: the client area starts at (24, 43).
  static COLORREF caretPixel() { return pixel(34, 53); }
  HWND w;
};

TEST_F(FrameCaret, BlinksByInvertingItsRectangle) {
  ShowCaret(w);
  harness.runUntilIdle();
  EXPECT_EQ(caretPixel(), RGB(0, 0, 0)) << screenshotNote();
  EXPECT_EQ(pixel(36, 53), RGB(255, 255, 255)) << "two pixels wide";
  EXPECT_FALSE(nextDueTime()) << "on virtual time the blink never keeps the loop busy";

  // Each advance of one blink time toggles the caret: black, then white, then black again.
  harness.advance(GetCaretBlinkTime());
  EXPECT_EQ(caretPixel(), RGB(255, 255, 255));
  harness.advance(GetCaretBlinkTime());
  EXPECT_EQ(caretPixel(), RGB(0, 0, 0));

  HideCaret(w);
  harness.runUntilIdle();
  EXPECT_EQ(caretPixel(), RGB(255, 255, 255));
}

TEST_F(FrameCaret, APaintOverTheCaretNeitherLeavesAHoleNorAStain) {
  ShowCaret(w);
  harness.runUntilIdle();
  InvalidateRect(w, nullptr, TRUE);
  harness.runUntilIdle();
  EXPECT_EQ(caretPixel(), RGB(0, 0, 0)) << "the caret comes back over the new paint";
  DestroyCaret();
  harness.runUntilIdle();
  EXPECT_EQ(caretPixel(), RGB(255, 255, 255));
  EXPECT_EQ(pixel(35, 64), RGB(255, 255, 255)) << screenshotNote();
}

class FramePalette : public FrameTest {
 protected:
  void SetUp() override {
    // Must be set before FrameTest::SetUp, which copies it into the harness options before the
    // screen is made.
    screenBits = 8;
    FrameTest::SetUp();
  }
};

TEST_F(FramePalette, ARealisationThatChangesTheSystemPaletteIsAnnouncedWithItsWindow) {
  const HWND a = make("A", kOverlapped, {20, 20, 220, 160});
  const HWND b = make("B", kOverlapped, {120, 80, 300, 200});
  // LOGPALETTE holds one entry inline; the extra member gives room for the second of the two
  // entries that palNumEntries declares.
  struct {
    LOGPALETTE head;
    PALETTEENTRY more[1];
  } lp;
  lp.head.palVersion = 0x300;
  lp.head.palNumEntries = 2;
  lp.head.palPalEntry[0] = PALETTEENTRY{10, 200, 30, 0};
  lp.more[0] = PALETTEENTRY{200, 10, 90, 0};
  const HPALETTE palette = CreatePalette(&lp.head);
  const HDC dc = GetDC(b);
  const HPALETTE old = SelectPalette(dc, palette, FALSE);
  // Cleared so that only messages caused by RealizePalette are searched below.
  seen.clear();
  EXPECT_GT(RealizePalette(dc), 0u);
  for (HWND h : {a, b}) {
    const auto it = std::find_if(seen.begin(), seen.end(),
                                 [h](const Seen& s) { return s.hwnd == h && s.message == WM_PALETTECHANGED; });
    ASSERT_NE(it, seen.end());
    // Both windows, including the one that realised the palette, must get b as wParam.
    EXPECT_EQ(HWND::fromParam(it->wParam), b);
  }
  SelectPalette(dc, old, FALSE);
  ReleaseDC(b, dc);
  DeleteObject(palette);
}

}  // namespace
