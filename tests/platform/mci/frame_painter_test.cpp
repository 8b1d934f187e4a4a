// The frame painter on a true-colour screen: a picture rendered straight into the screen's rows
// must leave exactly the pixels the decoder's own rows copied through the clip give, wherever
// the destination lies, and a picture drawn again is only skipped while the screen under it is
// untouched.
#include "mci/frame_painter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "display/display.h"
#include "harness.h"
#include "mci/video_decoder.h"
#include "media_fixtures.h"
#include "temp_dir.h"
#include "win16/gdi.h"
#include "win16/user.h"

using namespace win16;
using namespace quenzar::testing;

namespace {

constexpr POINT kWindowAt{100, 50};
constexpr int kClientWidth = 120;
constexpr int kClientHeight = 90;
constexpr std::size_t kScalerOverrunPixels = kRenderOverrunBytes / 4;  // as the painter leaves

HWND popup(int x, int y, int width, int height) {
  WNDCLASS wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "PainterTarget";
  RegisterClass(&wc);  // fails harmlessly when this session has it already
  return CreateWindow("PainterTarget", "", WS_POPUP | WS_VISIBLE, x, y, width, height, HWND{}, HMENU{}, HINSTANCE{},
                      nullptr);
}

// The screen's B,G,R,X pixel at a screen position.
std::uint32_t screenPixel(int x, int y) {
  std::uint32_t v;
  std::memcpy(&v, display().screen().row(y) + static_cast<std::size_t>(x) * 4, 4);
  return v;
}

// The decoder's pixel formats: planar YUV of two samplings, and palette indices.
struct Clip {
  const char* name;
  int rawBits;  // 0: encoded with `codec`
  VideoCodec codec;
};

class FramePainterTest : public HarnessTest, public ::testing::WithParamInterface<Clip> {
 protected:
  void SetUp() override {
    HarnessTest::SetUp();
    const std::string path = dir.file("clip.avi");
    const ClipShape shape{64, 48, 4, 25};
    if (GetParam().rawBits)
      writeRawAvi(path, shape, GetParam().rawBits);
    else if (!encodeClip(path, GetParam().codec, shape))
      GTEST_SKIP() << "no encoder on this machine";
    ASSERT_EQ(video.open(path), 0u);
    ASSERT_EQ(video.seek(1), 0u);
    painter->prepare(video);
    window = popup(kWindowAt.x, kWindowAt.y, kClientWidth, kClientHeight);
    harness.runUntilIdle();
  }

  // The decoder's rows for a destination: what the copying path puts on the screen. The scaler
  // may write up to a block of pixels past the last row's end: room is left for it.
  std::vector<std::uint32_t> plainRows(int width, int height) {
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(width) * height + kScalerOverrunPixels);
    EXPECT_TRUE(video.render(reinterpret_cast<BYTE*>(rows.data()), width, height, width * 4, FramePixels::Bgrx32));
    return rows;
  }

  // Fills the client area with a marker colour and draws the picture into `dest`.
  void paintMarkerThenDraw(const RECT& dest) {
    const HDC dc = GetDC(window);
    const RECT all{0, 0, kClientWidth, kClientHeight};
    const HBRUSH marker = CreateSolidBrush(RGB(1, 2, 3));
    FillRect(dc, &all, marker);
    DeleteObject(marker);
    EXPECT_TRUE(painter->draw(video, dc, dest));
    ReleaseDC(window, dc);
  }

  // Every client pixel is the plain rows' inside the destination and not under `cover` (screen
  // coordinates), the marker elsewhere inside the client area.
  void expectDrawn(const RECT& dest, const RECT& cover = {}) {
    const std::vector<std::uint32_t> rows = plainRows(dest.right, dest.bottom);
    int wrong = 0;
    for (int y = 0; y < kClientHeight; ++y)
      for (int x = 0; x < kClientWidth; ++x) {
        const int sx = kWindowAt.x + x, sy = kWindowAt.y + y;
        if (sx >= cover.left && sx < cover.right && sy >= cover.top && sy < cover.bottom) continue;
        const int dx = x - dest.left, dy = y - dest.top;
        const bool inside = dx >= 0 && dy >= 0 && dx < dest.right && dy < dest.bottom;
        const std::uint32_t want = inside ? rows[static_cast<std::size_t>(dy) * dest.right + dx] : 0x010203u;
        if (screenPixel(sx, sy) != want && ++wrong <= 3)
          ADD_FAILURE() << "pixel " << x << "," << y << " of destination " << dest.left << "," << dest.top << " "
                        << dest.right << "x" << dest.bottom;
      }
    EXPECT_EQ(wrong, 0);
  }

  void TearDown() override {
    painter.reset();  // its palette goes while the session is still there
    HarnessTest::TearDown();
  }

  TempDir dir;
  VideoDecoder video;
  std::optional<FramePainter> painter{std::in_place};
  HWND window;
};

// Odd and even sizes at every byte alignment of a 16-byte line, the picture's own size, and
// destinations running over the client area's right and bottom edges.
TEST_P(FramePainterTest, InPlaceAndCopiedDrawingsMatchTheDecodersRows) {
  std::vector<RECT> dests;
  for (int w = 1; w <= 17; ++w) dests.push_back(RECT{w % 4, 3, w, 18 - w});
  for (int left = 0; left < 4; ++left) dests.push_back(RECT{left, left + 1, 16 * (left + 1), 20 + left});
  dests.push_back(RECT{0, 0, 64, 48});
  dests.push_back(RECT{kClientWidth - 9, 5, 17, 11});
  dests.push_back(RECT{2, kClientHeight - 4, 13, 9});
  dests.push_back(RECT{-3, -2, 15, 7});
  for (const RECT& dest : dests) {
    paintMarkerThenDraw(dest);
    expectDrawn(dest);
  }
}

TEST_P(FramePainterTest, AWindowOverPartOfTheDestinationKeepsItsPixels) {
  const HWND above = popup(kWindowAt.x + 20, kWindowAt.y + 10, 30, 20);
  harness.runUntilIdle();
  const RECT cover{kWindowAt.x + 20, kWindowAt.y + 10, kWindowAt.x + 50, kWindowAt.y + 30};
  std::vector<std::uint32_t> before;
  for (int y = cover.top; y < cover.bottom; ++y)
    for (int x = cover.left; x < cover.right; ++x) before.push_back(screenPixel(x, y));
  for (const RECT& dest : {RECT{5, 3, 64, 48}, RECT{21, 11, 7, 5}, RECT{60, 40, 17, 13}}) {
    paintMarkerThenDraw(dest);
    expectDrawn(dest, cover);
  }
  std::vector<std::uint32_t> after;
  for (int y = cover.top; y < cover.bottom; ++y)
    for (int x = cover.left; x < cover.right; ++x) after.push_back(screenPixel(x, y));
  EXPECT_EQ(after, before);
  DestroyWindow(above);
}

TEST_P(FramePainterTest, DrawingAgainRestoresWhateverChangedTheScreen) {
  const RECT dest{4, 4, 64, 48};
  paintMarkerThenDraw(dest);
  const HDC dc = GetDC(window);
  Framebuffer& screen = display().screen();
  screen.takeDirty();
  // Nothing drew since: the screen keeps the picture, and the area is still reported changed.
  EXPECT_TRUE(painter->draw(video, dc, dest));
  expectDrawn(dest);
  EXPECT_TRUE(screen.hasDirty());

  // A fill over part of it, then a new frame, then a different size: each is drawn anew.
  const RECT part{10, 10, 30, 20};
  FillRect(dc, &part, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_TRUE(painter->draw(video, dc, dest));
  expectDrawn(dest);
  FillRect(dc, &part, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  const RECT grown{4, 4, 65, 48};
  EXPECT_TRUE(painter->draw(video, dc, grown));
  ReleaseDC(window, dc);
  // The grown picture covers the old one and the fill; compare it against a fresh copy.
  const std::vector<std::uint32_t> rows = plainRows(65, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 65; ++x)
      ASSERT_EQ(screenPixel(kWindowAt.x + 4 + x, kWindowAt.y + 4 + y), rows[static_cast<std::size_t>(y) * 65 + x])
          << x << "," << y;

  ASSERT_EQ(video.seek(2), 0u);
  paintMarkerThenDraw(dest);
  expectDrawn(dest);
  EXPECT_EQ(readFramePattern(reinterpret_cast<const BYTE*>(plainRows(64, 48).data()), 64, 48, 64 * 4), 2);
}

// On an 8-bit screen frames go through the painter's palette: a frame drawn again is skipped
// only while the picture, the palette's colours and slots and the screen are all as they were.
class EightBitScreen : public FramePainterTest {
 protected:
  void SetUp() override {
    options.screenBits = 8;
    FramePainterTest::SetUp();
  }

  std::vector<BYTE> screenBytes() const {
    std::vector<BYTE> out;
    const Framebuffer& fb = display().screen();
    for (int y = 0; y < kClientHeight; ++y)
      out.insert(out.end(), fb.row(kWindowAt.y + y) + kWindowAt.x,
                 fb.row(kWindowAt.y + y) + kWindowAt.x + kClientWidth);
    return out;
  }

  // Draws into `dest` after `change`, then checks the screen against the same drawing made
  // afresh over a cleared window.
  void expectFreshAfter(const RECT& dest, const std::function<void(HDC)>& change) {
    const HDC dc = GetDC(window);
    const RECT all{0, 0, kClientWidth, kClientHeight};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_TRUE(painter->draw(video, dc, RECT{4, 4, 64, 48}));
    change(dc);
    EXPECT_TRUE(painter->draw(video, dc, dest));
    const std::vector<BYTE> drawn = screenBytes();
    // Afresh: the window cleared, then the first drawing, which `dest` may not cover, and this one.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_TRUE(painter->draw(video, dc, RECT{4, 4, 64, 48}));
    EXPECT_TRUE(painter->draw(video, dc, dest));
    ReleaseDC(window, dc);
    EXPECT_EQ(drawn, screenBytes());
  }
};

TEST_P(EightBitScreen, AFrameIsDrawnAfreshWheneverAnythingItDependsOnChanged) {
  const RECT dest{4, 4, 64, 48};
  {
    SCOPED_TRACE("nothing changed");
    expectFreshAfter(dest, [](HDC) {});
  }
  {
    SCOPED_TRACE("a fill over part of it");
    expectFreshAfter(dest, [](HDC dc) {
      const RECT part{10, 10, 30, 20};
      FillRect(dc, &part, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    });
  }
  {
    SCOPED_TRACE("another frame");
    expectFreshAfter(dest, [&](HDC) { ASSERT_EQ(video.seek(2), 0u); });
  }
  {
    SCOPED_TRACE("another place");
    expectFreshAfter(RECT{5, 4, 64, 48}, [](HDC) {});
  }
  {
    SCOPED_TRACE("another palette realised in the foreground");
    expectFreshAfter(dest, [](HDC dc) {
      std::vector<BYTE> block(4 + 4 * 236);
      auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
      lp->palVersion = 0x300;
      lp->palNumEntries = 236;
      for (int i = 0; i < 236; ++i) lp->palPalEntry[i] = PALETTEENTRY{static_cast<BYTE>(i), 7, 200, PC_NOCOLLAPSE};
      const HPALETTE other = CreatePalette(lp);
      const HPALETTE old = SelectPalette(dc, other, FALSE);
      RealizePalette(dc);
      SelectPalette(dc, old, TRUE);
      DeleteObject(other);
    });
  }
  {
    SCOPED_TRACE("drawn in the background");
    const HDC dc = GetDC(window);
    EXPECT_TRUE(painter->draw(video, dc, dest, true));
    ReleaseDC(window, dc);
    expectFreshAfter(dest, [](HDC) {});
  }
}

INSTANTIATE_TEST_SUITE_P(Clips, EightBitScreen,
                         ::testing::Values(Clip{"Mpeg4", 0, VideoCodec::Mpeg4}, Clip{"Raw8", 8, VideoCodec::Mpeg4}),
                         [](const auto& clip) { return std::string(clip.param.name); });

INSTANTIATE_TEST_SUITE_P(Clips, FramePainterTest,
                         ::testing::Values(Clip{"Mpeg4", 0, VideoCodec::Mpeg4}, Clip{"Mjpeg", 0, VideoCodec::Mjpeg},
                                           Clip{"Raw8", 8, VideoCodec::Mpeg4}),
                         [](const auto& clip) { return std::string(clip.param.name); });

}  // namespace
