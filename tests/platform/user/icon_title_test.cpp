// The titles under minimised MDI children: readable whether the icon is active or not, as wide as
// their text (to the width of an icon's cell, a longer one ending in "..."), centred under the
// icon, and drawn the same when the window is minimised as when the icons are arranged.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "frame_fixture.h"
#include "win16/mdi.h"

using namespace win16;

namespace {

HWND g_client;

LRESULT frameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_CREATE) {
    CLIENTCREATESTRUCT ccs;
    ccs.idFirstChild = 100;
    g_client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, h, HMENU{},
                            HINSTANCE{}, &ccs);
  }
  return DefFrameProc(h, g_client, m, w, l);
}

LRESULT childProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefMDIChildProc(h, m, w, l); }

// The band under an icon where its title goes: one icon cell wide, centred on the icon.
struct Band {
  RECT area;
  int iconCentreTwice;  // left + right of the icon, to compare centres without rounding
};

class IconTitles : public quenzar::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    WNDCLASS wc;
    wc.lpfnWndProc = frameProc;
    wc.lpszClassName = "IconFrame";
    RegisterClass(&wc);
    wc.lpfnWndProc = childProc;
    wc.hbrBackground = HBRUSH(static_cast<WORD>(COLOR_WINDOW + 1));
    wc.lpszClassName = "IconKid";
    RegisterClass(&wc);
    frame = CreateWindow("IconFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 320, 240,
                         HWND{}, HMENU{}, HINSTANCE{}, nullptr);
    client = g_client;
    harness.runUntilIdle();
  }
  HWND makeChild(const char* title) {
    MDICREATESTRUCT mcs;
    mcs.szClass = "IconKid";
    mcs.szTitle = title;
    mcs.style = 0;
    mcs.lParam = 0;
    return HWND::fromParam(
        static_cast<std::uintptr_t>(SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs))));
  }
  static Band bandUnder(HWND icon) {
    const RECT r = windowRect(icon);
    const int cell = GetSystemMetrics(SM_CXICONSPACING);
    const int left = (r.left + r.right - cell) / 2;
    return Band{RECT{left, r.bottom, left + cell, r.bottom + 16}, r.left + r.right};
  }
  // The bounding box of the band's pixels that are not the workspace.
  static RECT inkBox(const Band& b) {
    RECT box{b.area.right, b.area.bottom, b.area.left, b.area.top};
    for (int y = b.area.top; y < b.area.bottom; ++y)
      for (int x = b.area.left; x < b.area.right; ++x)
        if (pixel(x, y) != sys(COLOR_APPWORKSPACE)) {
          box.left = std::min<int>(box.left, x), box.top = std::min<int>(box.top, y);
          box.right = std::max<int>(box.right, x + 1), box.bottom = std::max<int>(box.bottom, y + 1);
        }
    return box;
  }
  static std::vector<COLORREF> bandPixels(const Band& b) {
    std::vector<COLORREF> out;
    for (int y = b.area.top; y < b.area.bottom; ++y)
      for (int x = b.area.left; x < b.area.right; ++x) out.push_back(pixel(x, y));
    return out;
  }
  HWND active() const {
    return HWND::fromParam(static_cast<std::uintptr_t>(SendMessage(client, WM_MDIGETACTIVE, 0, 0)));
  }
  void minimise(HWND h) {
    SendMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    harness.runUntilIdle();
  }

  HWND frame, client;
};

TEST_F(IconTitles, ActiveAndInactiveTitlesAreReadableFitTheirTextAndSitCentred) {
  const HWND longName = makeChild("a_sound_clip_with_a_long_name.wav");
  const HWND shortName = makeChild("b.avi");
  minimise(longName);
  EXPECT_GT(countColour(bandUnder(longName).area, sys(COLOR_WINDOWTEXT)), 0) << "the title is drawn on minimising";
  minimise(shortName);
  // The short one has been active, and wore the bar; the long one is active now.
  for (const HWND h : {shortName, longName}) {
    SendMessage(client, WM_MDIACTIVATE, h.param(), 0);
    harness.runUntilIdle();
    ASSERT_EQ(active(), h);
  }
  ASSERT_TRUE(IsIconic(longName) && IsIconic(shortName));

  const Band activeBand = bandUnder(longName), inactiveBand = bandUnder(shortName);
  const RECT bar = inkBox(activeBand), text = inkBox(inactiveBand);
  // The active title: caption text on the caption's colour, in a bar no wider than the cell.
  EXPECT_GT(countColour(bar, sys(COLOR_ACTIVECAPTION)), 0);
  EXPECT_GT(countColour(bar, sys(COLOR_CAPTIONTEXT)), 0);
  EXPECT_EQ(countColour(bar, sys(COLOR_ACTIVECAPTION)) + countColour(bar, sys(COLOR_CAPTIONTEXT)),
            (bar.right - bar.left) * (bar.bottom - bar.top))
      << "the bar is one block of the caption's two colours";
  EXPECT_GE(bar.left, activeBand.area.left) << "the long title ends inside the cell";
  EXPECT_LE(bar.right, activeBand.area.right);
  // Shortened, not cut: the text keeps clear of the bar's ends.
  EXPECT_EQ(countColour(RECT{bar.left, bar.top, bar.left + 1, bar.bottom}, sys(COLOR_CAPTIONTEXT)), 0);
  EXPECT_EQ(countColour(RECT{bar.right - 1, bar.top, bar.right, bar.bottom}, sys(COLOR_CAPTIONTEXT)), 0);
  EXPECT_LE(std::abs(bar.left + bar.right - activeBand.iconCentreTwice), 1) << "centred under the icon";

  // The inactive title: window text on the workspace, nothing of the bar it wore when active.
  EXPECT_EQ(countColour(inactiveBand.area, sys(COLOR_ACTIVECAPTION)), 0);
  EXPECT_GT(countColour(text, sys(COLOR_WINDOWTEXT)), 0);
  EXPECT_EQ(
      countColour(inactiveBand.area, sys(COLOR_WINDOWTEXT)) + countColour(inactiveBand.area, sys(COLOR_APPWORKSPACE)),
      (inactiveBand.area.right - inactiveBand.area.left) * (inactiveBand.area.bottom - inactiveBand.area.top));
  EXPECT_LE(std::abs(text.left + text.right - inactiveBand.iconCentreTwice), 2) << "centred under the icon";
  EXPECT_LT(text.right - text.left, bar.right - bar.left) << "a short title takes less room";

  // Arranging the icons draws each title as it was drawn on minimising.
  const std::vector<COLORREF> activeBefore = bandPixels(activeBand), inactiveBefore = bandPixels(inactiveBand);
  SendMessage(client, WM_MDIICONARRANGE, 0, 0);
  harness.runUntilIdle();
  EXPECT_EQ(bandPixels(bandUnder(longName)), activeBefore);
  EXPECT_EQ(bandPixels(bandUnder(shortName)), inactiveBefore);
}

}  // namespace
