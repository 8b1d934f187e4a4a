// Device contexts: display DCs of the window system, clipping, saved states and origins.
#include "display/display.h"
#include "gdi/display_dc.h"
#include "gdi_test_support.h"

using namespace win16;

namespace {

// Adds two helpers to the platform fixture; both reach the screen around any DC under test, one by
// reading framebuffer bytes, the other through its own display DC.
class DeviceContexts : public quenzar::testing::PlatformTest {
 protected:
  // Pixels are four bytes, blue first, so p[2] is red: bytes {0x10, 0x20, 0x30} read as RGB(0x30,
  // 0x20, 0x10).
  COLORREF screenAt(int x, int y) {
    const BYTE* p = display().screen().row(y) + x * 4;
    return RGB(p[2], p[1], p[0]);
  }
  // Paints a fixed 800 by 600 rectangle through a separate display DC and frees the brush and DC
  // before returning.
  void fillScreen(COLORREF c) {
    const HDC s = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    const HBRUSH b = CreateSolidBrush(c);
    const RECT all{0, 0, 800, 600};
    FillRect(s, &all, b);
    DeleteObject(b);
    DeleteDC(s);
  }
};

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

TEST_F(DeviceContexts, DisplayDcDrawsAtItsOriginInsideItsVisibleRegion) {
  fillScreen(kBlack);
  // A window at (100, 50) whose right part is covered by a sibling from x 130 on.
  Region visible(RECT{100, 50, 200, 150});
  // The subtracted rectangle spans the full height, so what stays visible is the strip from
  // (100,50) to (130,150).
  visible.subtract(RECT{130, 0, 800, 600});
  const HDC dc = createDisplayDC(POINT{100, 50}, visible);
  const RECT client{0, 0, 100, 100};
  // Clears the dirty state so the check below sees only what the FillRect marked.
  display().screen().takeDirty();
  FillRect(dc, &client, HBRUSH(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(screenAt(100, 50), kWhite);
  // (129,149) is the last pixel inside the visible strip, since right and bottom edges are
  // exclusive.
  EXPECT_EQ(screenAt(129, 149), kWhite);
  EXPECT_EQ(screenAt(130, 50), kBlack) << "the sibling above is not painted over";
  EXPECT_EQ(screenAt(99, 50), kBlack);
  EXPECT_TRUE(display().screen().hasDirty());
  // GetPixel goes through the origin: logical (0,0) is screen (100,50).
  EXPECT_EQ(GetPixel(dc, 0, 0), kWhite);
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  // The clip box is in logical coordinates: screen x 100 to 130 less the origin's 100 gives 0 to
  // 30, and y 50 to 150 less 50 gives 0 to 100.
  EXPECT_EQ(box, (RECT{0, 0, 30, 100}));
  const RECT covered{40, 10, 50, 20};
  // The rectangle starts at x 40, past the clip box's right edge at 30.
  EXPECT_FALSE(RectVisible(dc, &covered));
  // The window moves; drawing follows.
  setDisplayDCOrigin(dc, POINT{300, 300});
  // The new region replaces the old one, so logical (0,0) now lands on screen (300,300), which
  // lies inside 300 to 310.
  setDisplayDCVisibleRegion(dc, Region(RECT{300, 300, 310, 310}));
  const RECT dot{0, 0, 1, 1};
  FillRect(dc, &dot, HBRUSH(GetStockObject(GRAY_BRUSH)));
  EXPECT_EQ(screenAt(300, 300), RGB(128, 128, 128));
  // A display DC refuses DeleteDC; only releaseDisplayDC frees it.
  EXPECT_FALSE(DeleteDC(dc)) << "the window system releases its own DCs";
  EXPECT_TRUE(releaseDisplayDC(dc));
}

TEST_F(DeviceContexts, ExcludeClipRectLastsUntilRestoreDC) {
  fillScreen(kBlack);
  const HDC dc = createDisplayDC(POINT{0, 0}, Region(RECT{0, 0, 800, 600}));
  const RECT all{0, 0, 20, 20};
  // The first save on a fresh DC is level 1.
  const int level = SaveDC(dc);
  EXPECT_EQ(level, 1);
  // A hole in a rectangular clip can no longer be one rectangle, hence COMPLEXREGION.
  EXPECT_EQ(ExcludeClipRect(dc, 5, 5, 10, 10), COMPLEXREGION);
  FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(screenAt(4, 4), kWhite);
  EXPECT_EQ(screenAt(5, 5), kBlack);
  EXPECT_EQ(screenAt(9, 9), kBlack);
  EXPECT_FALSE(PtVisible(dc, 7, 7));
  EXPECT_TRUE(RestoreDC(dc, -1));
  // The single saved state was popped by the first call, so the stack is empty.
  EXPECT_FALSE(RestoreDC(dc, -1)) << "nothing saved any more";
  FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  // With the exclusion undone by the restore, the former hole is painted too.
  EXPECT_EQ(screenAt(7, 7), kWhite);
  releaseDisplayDC(dc);
}

TEST_F(DeviceContexts, SavedStatesNestAndRestoreByLevel) {
  const HDC dc = CreateCompatibleDC(HDC{});
  SetTextColor(dc, RGB(1, 1, 1));
  EXPECT_EQ(SaveDC(dc), 1);
  SetTextColor(dc, RGB(2, 2, 2));
  SetWindowOrg(dc, 5, 6);
  EXPECT_EQ(SaveDC(dc), 2);
  SetTextColor(dc, RGB(3, 3, 3));
  EXPECT_EQ(SaveDC(dc), 3);
  // Restoring level 2 also discards level 3 and brings back the state at the second save: colour 2
  // and origin (5,6); afterwards only level 1 is left.
  EXPECT_TRUE(RestoreDC(dc, 2));
  EXPECT_EQ(GetTextColor(dc), RGB(2, 2, 2));
  // The origin packs x into the low word and y into the high word.
  EXPECT_EQ(GetWindowOrg(dc), MAKELONG(5, 6));
  EXPECT_FALSE(RestoreDC(dc, 2)) << "level 2 was used up";
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetTextColor(dc), RGB(1, 1, 1));
  DeleteDC(dc);
}

TEST_F(DeviceContexts, WindowOriginShiftsDrawingAndClipping) {
  quenzar::testing::MemoryCanvas c(20, 20);
  // With window origin (10,10), logical (10,10) maps to device (0,0), so the rectangle fills
  // device pixels 0 and 1 on each axis.
  SetWindowOrg(c.dc, 10, 10);
  const RECT r{10, 10, 12, 12};
  FillRect(c.dc, &r, HBRUSH(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(c.at(10, 10), kWhite) << "GetPixel takes logical coordinates too";
  SetWindowOrg(c.dc, 0, 0);
  EXPECT_EQ(c.at(0, 0), kWhite);
  EXPECT_EQ(c.at(2, 2), kBlack);
  IntersectClipRect(c.dc, 5, 5, 8, 8);
  RECT box;
  GetClipBox(c.dc, &box);
  EXPECT_EQ(box, (RECT{5, 5, 8, 8}));
  SetWindowOrg(c.dc, 5, 5);
  GetClipBox(c.dc, &box);
  // The clip stays on device pixels 5 to 8; with origin 5 each logical coordinate is the device
  // one plus 5, giving 10 to 13.
  EXPECT_EQ(box, (RECT{10, 10, 13, 13})) << "the clip region stays put on the device";
}

TEST_F(DeviceContexts, SelectClipRgnCopiesTheRegion) {
  quenzar::testing::MemoryCanvas c(10, 10);
  const HRGN rgn = CreateRectRgn(0, 0, 3, 3);
  // The region is copied into the DC, so deleting the handle next leaves the clip in force.
  EXPECT_EQ(SelectClipRgn(c.dc, rgn), SIMPLEREGION);
  DeleteObject(rgn);
  PatBlt(c.dc, 0, 0, 10, 10, WHITENESS);
  EXPECT_EQ(c.at(2, 2), kWhite);
  EXPECT_EQ(GetPixel(c.dc, 5, 5), 0xFFFFFFFFu) << "outside the clip region";
  // A null region removes the clip; (5,5) reads black because the clipped PatBlt never reached it.
  SelectClipRgn(c.dc, HRGN{});
  EXPECT_EQ(c.at(5, 5), kBlack);
}

TEST_F(DeviceContexts, LinesAndRectangles) {
  quenzar::testing::MemoryCanvas c(10, 10);
  SelectObject(c.dc, GetStockObject(WHITE_PEN));
  MoveTo(c.dc, 1, 1);
  LineTo(c.dc, 5, 1);
  EXPECT_EQ(c.at(1, 1), kWhite);
  EXPECT_EQ(c.at(4, 1), kWhite);
  EXPECT_EQ(c.at(5, 1), kBlack) << "the last point is not drawn";
  EXPECT_EQ(GetCurrentPosition(c.dc), MAKELONG(5, 1));
  // From (5,1) to (8,4) the line passes (6,2) and (7,3) and again leaves out its end point.
  LineTo(c.dc, 8, 4);  // diagonal
  EXPECT_EQ(c.at(6, 2), kWhite);
  EXPECT_EQ(c.at(8, 4), kBlack);
  SelectObject(c.dc, GetStockObject(GRAY_BRUSH));
  // The white pen draws the border and the grey brush fills inside it; with exclusive right and
  // bottom the border corners are (0,5) and (4,9).
  Rectangle(c.dc, 0, 5, 5, 10);
  EXPECT_EQ(c.at(0, 5), kWhite);
  EXPECT_EQ(c.at(4, 9), kWhite);
  EXPECT_EQ(c.at(2, 7), RGB(128, 128, 128));
  const RECT focus{0, 0, 4, 1};
  // Alternate pixels are inverted, so a second call at the same place restores the original
  // pixels.
  DrawFocusRect(c.dc, &focus);
  const COLORREF a = c.at(0, 0), b = c.at(1, 0);
  EXPECT_NE(a, b) << "every other pixel inverted";
  DrawFocusRect(c.dc, &focus);
  EXPECT_EQ(c.at(0, 0), kBlack);
  EXPECT_EQ(c.at(1, 0), kBlack);
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
}

TEST_F(DeviceContexts, HatchGapsFollowTheBackgroundMode) {
  quenzar::testing::MemoryCanvas c(8, 8);
  const HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(255, 0, 0));
  SelectObject(c.dc, hatch);
  SetBkColor(c.dc, RGB(0, 0, 255));
  SetBkMode(c.dc, TRANSPARENT);
  PatBlt(c.dc, 0, 0, 8, 8, PATCOPY);
  EXPECT_EQ(c.at(7, 0), RGB(255, 0, 0));
  // With a transparent background the gaps between hatch lines keep the destination; the opaque
  // pass below fills them with the background colour.
  EXPECT_EQ(c.at(0, 0), kBlack) << "transparent gaps keep the destination";
  SetBkMode(c.dc, OPAQUE);
  PatBlt(c.dc, 0, 0, 8, 8, PATCOPY);
  EXPECT_EQ(c.at(0, 0), RGB(0, 0, 255));
  // The hatch brush is deselected before it is deleted.
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(hatch);
}

TEST_F(DeviceContexts, SystemColoursAndTheirBrushes) {
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(128, 128, 128));
  EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), RGB(0, 0, 128));
  // An index beyond the known colours reads as 0.
  EXPECT_EQ(GetSysColor(99), 0u);
  int told = 0;
  setSysColorsChangedHook([&] { ++told; });
  const int index = COLOR_WINDOW;
  const COLORREF teal = RGB(0, 128, 128);
  SetSysColors(1, &index, &teal);
  // The hook runs once for one SetSysColors call.
  EXPECT_EQ(told, 1);
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), teal);
  // A class background of COLOR_WINDOW + 1 is a brush of the current colour.
  quenzar::testing::MemoryCanvas c(2, 2);
  const RECT r{0, 0, 2, 2};
  // A small number cast to a brush handle, a colour index plus one, fills with that system colour
  // as it is now; FillRect returns 1.
  EXPECT_EQ(FillRect(c.dc, &r, HBRUSH(static_cast<WORD>(COLOR_WINDOW + 1))), 1);
  EXPECT_EQ(c.at(1, 1), teal);
}

}  // namespace
