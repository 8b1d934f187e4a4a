/*
 * Checks the painted frame against the hit test and the system colours: each zone of a sizing
 * frame, active and inactive captions, thin and dialog frames, a minimised window's icon and
 * title, and the whole desktop against a reference image. A second group registers icon resources
 * built in memory. It loads them by name, both directly and through a group icon, and checks that
 * DrawIcon paints their colour and lets the mask show the desktop through. Screen pixels are read
 * through FrameTest::pixel and compared with GetSysColor values.
 */
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "frame_fixture.h"
#include "user/icon_draw.h"
#include "win16/kernel.h"

using namespace win16;
using quenzar::testing::FrameTest;
using quenzar::testing::screenMatches;
using quenzar::testing::screenshotNote;

namespace {

constexpr DWORD kOverlapped = WS_OVERLAPPEDWINDOW | WS_VISIBLE;

// Packs the screen point into lParam as two 16-bit words, as WM_NCHITTEST expects; a negative
// coordinate keeps its low 16 bits.
LRESULT hitAt(HWND h, POINT p) {
  return SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

using FramePaint = FrameTest;

TEST_F(FramePaint, EachPartOfTheFrameIsPaintedWhereTheHitTestFindsIt) {
  // A sizing frame 4 wide at (20,20)-(220,160): caption rows 24..41, the line under it at 42.
  const HWND w = make("Frame", kOverlapped, {20, 20, 220, 160});
  SetActiveWindow(w);
  harness.runUntilIdle();
  // One screen point, the hit-test code expected there, and the system colour index expected on
  // screen at that point.
  struct Case {
    POINT at;
    LRESULT hit;
    int colour;
  };
  const Case cases[] = {
      {{20, 90}, HTLEFT, COLOR_WINDOWFRAME},     // outer line
      {{21, 90}, HTLEFT, COLOR_ACTIVEBORDER},    // band
      {{23, 90}, HTLEFT, COLOR_WINDOWFRAME},     // inner line
      {{39, 21}, HTTOPLEFT, COLOR_WINDOWFRAME},  // the notch where the corner zone ends
      {{40, 21}, HTTOP, COLOR_ACTIVEBORDER},
      {{100, 157}, HTBOTTOM, COLOR_ACTIVEBORDER},
      {{218, 158}, HTBOTTOMRIGHT, COLOR_ACTIVEBORDER},
      {{26, 25}, HTSYSMENU, COLOR_BTNFACE},
      {{45, 26}, HTCAPTION, COLOR_ACTIVECAPTION},
      {{184, 27}, HTMINBUTTON, COLOR_BTNFACE},
      {{202, 27}, HTMAXBUTTON, COLOR_BTNFACE},
      {{180, 30}, HTMINBUTTON, COLOR_WINDOWFRAME},  // the line before the boxes
      {{100, 42}, HTCAPTION, COLOR_WINDOWFRAME},    // the line under the caption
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
  // aTitle lies in a's caption between the system menu box and the minimise box; bTitle is the
  // part of b's caption to the right of a's frame, which ends at x 220.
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
  // b is now active, so none of its visible caption may still show the inactive caption colour.
  EXPECT_EQ(countColour(bTitle, sys(COLOR_INACTIVECAPTION)), 0);
}

TEST_F(FramePaint, BorderAndDialogFramesHaveTheirOwnLook) {
  const HWND thin = make("", WS_POPUP | WS_BORDER | WS_VISIBLE, {10, 10, 60, 60});
  const HWND dialog = make("", WS_POPUP | WS_DLGFRAME | WS_VISIBLE, {100, 10, 160, 60});
  SetActiveWindow(dialog);
  harness.runUntilIdle();
  // At x 10 and at x 100 lies the outer frame line. The thin border has the window colour right
  // inside it. The dialog frame has a band of caption colour from 101, an inner line at 103 and
  // the client at 104.
  EXPECT_EQ(pixel(10, 30), sys(COLOR_WINDOWFRAME));
  EXPECT_EQ(pixel(11, 30), sys(COLOR_WINDOW)) << "a thin border is one line";
  EXPECT_EQ(pixel(100, 30), sys(COLOR_WINDOWFRAME));
  EXPECT_EQ(pixel(101, 30), sys(COLOR_ACTIVECAPTION))
      << "an active dialog frame wears the caption colour" << screenshotNote();
  EXPECT_EQ(pixel(103, 30), sys(COLOR_WINDOWFRAME));
  EXPECT_EQ(pixel(104, 30), sys(COLOR_WINDOW));
  (void)thin;
}

TEST_F(FramePaint, DesktopWithTwoOverlappingWindowsAndAnIconLooksAsItShould) {
  const HWND icon = make("Icon", kOverlapped, {40, 60, 200, 150});
  // Minimised first; notes and then main are created after it, and main is made active, before the
  // whole screen is compared with the reference image.
  ShowWindow(icon, SW_MINIMIZE);
  const HWND notes = make("Notes", kOverlapped, {120, 70, 300, 200});
  const HWND main = make("Quenzar", kOverlapped, {20, 20, 220, 160});
  SetActiveWindow(main);
  harness.runUntilIdle();
  ASSERT_TRUE(IsIconic(icon));
  (void)notes;
  EXPECT_TRUE(screenMatches(std::filesystem::path(QUENZAR_USER_REFERENCE_DIR) / "two_windows.png"));
}

TEST_F(FramePaint, MinimisedWindowShowsItsIconAndTitleAndTheTitleGoesWithIt) {
  const HWND w = make("Tiny", kOverlapped, {40, 40, 200, 150});
  ShowWindow(w, SW_MINIMIZE);
  harness.runUntilIdle();
  const RECT r = windowRect(w);
  EXPECT_EQ(pixel(r.left + 2, r.top + 10), RGB(0, 0, 0)) << "the application icon's frame" << screenshotNote();
  // The title is drawn below the icon and may be wider than it, so the search runs from 16 pixels
  // either side down to the bottom of the screen.
  const RECT title{r.left - 16, r.bottom, r.right + 16, GetSystemMetrics(SM_CYSCREEN)};
  EXPECT_GT(countColour(title, sys(COLOR_WINDOWTEXT)), 10) << screenshotNote();

  ShowWindow(w, SW_RESTORE);
  harness.runUntilIdle();
  EXPECT_EQ(countColour(title, sys(COLOR_WINDOWTEXT)), 0) << "no title left behind" << screenshotNote();
}

}  // namespace

namespace {

// A 32x32 icon of 4 bits whose pixels are all colour 1 (red); the mask lets the left half show
// the screen through.
std::vector<std::byte> redIconWithClearLeftHalf() {
  // Sized for a 40-byte header, 16 palette entries of 4 bytes, 32 rows of 16 bytes of 4-bit
  // pixels, and a 1-bit mask of 32 rows of 4 bytes: 744 bytes in all.
  std::vector<std::byte> dib(40 + 16 * 4 + 16 * 32 + 4 * 32);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) dib[at + i] = std::byte(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  put32(0, 40);
  put32(4, 32);
  // The height is 64 because an icon DIB counts its colour rows and its mask rows together.
  put32(8, 64);
  dib[12] = std::byte{1};
  dib[14] = std::byte{4};
  // Palette entries are blue, green, red and reserved, so byte 2 of entry 1 holds its red.
  dib[40 + 4 + 2] = std::byte{255};  // colour 1: red
  // 0x11 puts colour 1 in both 4-bit pixels of each byte.
  for (std::size_t i = 0; i < 16 * 32; ++i) dib[40 + 64 + i] = std::byte{0x11};
  for (std::size_t row = 0; row < 32; ++row) {
    // Each mask row takes 4 bytes for 32 pixels; setting the first two bytes to 0xFF lets pixels 0
    // to 15 show the screen, and the zero bytes keep pixels 16 to 31 opaque.
    dib[40 + 64 + 512 + row * 4] = std::byte{0xFF};
    dib[40 + 64 + 512 + row * 4 + 1] = std::byte{0xFF};
  }
  return dib;
}

class FrameIcons : public FrameTest {
 protected:
  std::vector<std::byte> icon = redIconWithClearLeftHalf();
  // The first 200 of the 744 bytes; it is declared after icon, so icon is already built when it is
  // copied.
  std::vector<std::byte> truncated = std::vector<std::byte>(icon.begin(), icon.begin() + 200);
  // A group icon directory: a 6-byte header with its count at byte 4, then one 14-byte entry whose
  // icon ID sits 12 bytes in.
  std::array<std::byte, 20> group{};
};

TEST_F(FrameIcons, ProgramIconsDrawTheirColoursAndLetTheMaskShowThrough) {
  const HINSTANCE instance = CreateModuleInstance("ICONS");
  RegisterResource(instance, RT_ICON, "PLAIN", std::span<const std::byte>(icon));
  RegisterResource(instance, RT_ICON, 7, std::span<const std::byte>(icon));
  group[4] = std::byte{1};  // one entry, naming RT_ICON 7
  group[6 + 12] = std::byte{7};
  RegisterResource(instance, RT_GROUP_ICON, "GROUPED", std::span<const std::byte>(group));
  RegisterResource(instance, RT_ICON, "BROKEN", std::span<const std::byte>(truncated));

  // A truncated resource, an unknown name and a handle that no load returned must all fail.
  EXPECT_FALSE(loadIconResource(instance, "BROKEN"));
  EXPECT_FALSE(loadIconResource(instance, "MISSING"));
  EXPECT_FALSE(DrawIcon(GetDC(HWND{}), 0, 0, HICON(0x7777)));
  const COLORREF desktop = pixel(100, 100);
  int x = 100;
  for (const char* name : {"PLAIN", "GROUPED"}) {
    SCOPED_TRACE(name);
    const HICON h = loadIconResource(instance, name);
    ASSERT_TRUE(h);
    // Loading the same name a second time returns the same handle.
    EXPECT_EQ(loadIconResource(instance, name), h) << "loaded once";
    const HDC dc = GetDC(HWND{});
    EXPECT_TRUE(DrawIcon(dc, x, 100, h));
    ReleaseDC(HWND{}, dc);
    // Five pixels in falls in the masked left half and shows the desktop; twenty pixels in falls
    // in the opaque red half.
    EXPECT_EQ(pixel(x + 5, 110), desktop) << screenshotNote();
    EXPECT_EQ(pixel(x + 20, 110), RGB(255, 0, 0));
    // Each icon is drawn 40 pixels right of the last, so the 32-pixel icons do not overlap.
    x += 40;
  }
}

}  // namespace
