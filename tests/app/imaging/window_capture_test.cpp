/*
 * Checks CaptureClientDib, on 8- and 24-bit screens, against packed DIBs rebuilt from the format's
 * own rules. Windows are painted in static colours, so on the palettised screen each pixel has a
 * known hardware slot. ExpectedDib writes the header, on 8 bits the hardware palette as the colour
 * table, and then padded bottom-up rows. ExpectDib compares the captured block with those bytes
 * and allows only zeros beyond them. Further tests cover windows partly or wholly off the screen,
 * windows covered by another, colours that a realised palette puts into the hardware, and the
 * texts of the error box.
 */
#include "imaging/window_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "imaging/packed_dib.h"
#include "screen_fixture.h"

namespace quenzar::testing {
namespace {

using namespace win16;

// Colours both screen modes show exactly: static colours of the 8-bit hardware palette.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

using ColourAt = std::function<COLORREF(int x, int y)>;

// Blue on the left, red on the right, three single pixels in the corners and the middle.
COLORREF PatternAt(int x, int y, int width, int height) {
  if (x == width - 1 && y == 0) return kGreen;
  if (x == 0 && y == height - 1) return kWhite;
  if (x == width / 2 && y == height / 2) return kYellow;
  // Columns 0..4 are blue whatever the width, which matches the 5-pixel strip that
  // MakePatternWindow paints.
  return x < 5 ? kBlue : kRed;
}

class Capture : public ScreenTest, public ::testing::WithParamInterface<int> {
 protected:
  // The test parameter, 8 or 24, becomes the screen depth that ScreenTest::SetUp hands to the
  // session.
  int ScreenBits() const override { return GetParam(); }
  bool palettised() const { return GetParam() == 8; }

  HWND MakePatternWindow(const RECT& clientOnScreen) {
    const HWND window = MakeWindow(clientOnScreen);
    const int width = clientOnScreen.right - clientOnScreen.left;
    const int height = clientOnScreen.bottom - clientOnScreen.top;
    // The order matters: red over the whole client area, then the blue strip, then the single
    // pixels on top, which reproduces PatternAt.
    Paint(window, RECT{0, 0, width, height}, kRed);
    Paint(window, RECT{0, 0, 5, height}, kBlue);
    PaintPixel(window, width - 1, 0, kGreen);
    PaintPixel(window, 0, height - 1, kWhite);
    PaintPixel(window, width / 2, height / 2, kYellow);
    return window;
  }

  std::vector<PALETTEENTRY> HardwarePalette() {
    std::vector<PALETTEENTRY> entries(256);
    const HDC screen = GetDC(HWND{});
    GetSystemPaletteEntries(screen, 0, 256, entries.data());
    ReleaseDC(HWND{}, screen);
    return entries;
  }

  // The hardware slot showing a static colour: slots 0..9 and 246..255 hold them.
  int StaticSlotOf(COLORREF colour) {
    const std::vector<PALETTEENTRY> hardware = HardwarePalette();
    for (int slot = 0; slot < 256; ++slot) {
      // Only static slots are searched, since every pattern colour is a static colour. Slots
      // 10..245 are skipped.
      if (slot >= 10 && slot < 246) continue;
      const PALETTEENTRY& e = hardware[static_cast<std::size_t>(slot)];
      if (RGB(e.peRed, e.peGreen, e.peBlue) == colour) return slot;
    }
    // Slot 0 is returned after the failure so the expected bytes can still be built to their full
    // length.
    ADD_FAILURE() << "no static slot shows colour " << std::hex << colour;
    return 0;
  }

  // The packed DIB a capture of width x height pixels showing colourAt must be, built from the
  // format's own rules.
  std::vector<std::uint8_t> ExpectedDib(int width, int height, const ColourAt& colourAt) {
    const int bits = palettised() ? 8 : 24;
    // Rows are padded to whole 4-byte words: 13 pixels at 24 bits are 39 bytes, and (312 + 31) /
    // 32 * 4 = 40.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    std::vector<std::uint8_t> bytes;
    auto put = [&bytes](std::uint32_t value, int size) {
      for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    // The header is 40 bytes: its size, the width, a positive height (bottom-up rows), 1 plane,
    // the bit count, compression 0 and the image size.
    put(40, 4);
    put(static_cast<std::uint32_t>(width), 4);
    put(static_cast<std::uint32_t>(height), 4);
    put(1, 2);
    put(static_cast<std::uint32_t>(bits), 2);
    put(0, 4);
    put(static_cast<std::uint32_t>(rowBytes * static_cast<std::size_t>(height)), 4);
    bytes.insert(bytes.end(), 16, 0);  // resolutions and colour counts
    if (palettised()) {
      // Each hardware entry is stored as blue, green, red and a zero byte: 256 entries make the
      // 1024-byte table.
      for (const PALETTEENTRY& e : HardwarePalette()) {
        bytes.insert(bytes.end(), {e.peBlue, e.peGreen, e.peRed, 0});
      }
    }
    // The bottom row of the picture comes first, as in the capture.
    for (int y = height - 1; y >= 0; --y) {
      const std::size_t rowStart = bytes.size();
      for (int x = 0; x < width; ++x) {
        const COLORREF colour = colourAt(x, y);
        if (palettised()) {
          bytes.push_back(static_cast<std::uint8_t>(StaticSlotOf(colour)));
        } else {
          bytes.insert(bytes.end(), {GetBValue(colour), GetGValue(colour), GetRValue(colour)});
        }
      }
      // Each row is padded with zeros up to rowBytes.
      bytes.resize(rowStart + rowBytes, 0);
    }
    return bytes;
  }

  // The block holds the expected bytes and nothing but zeros after them.
  void ExpectDib(HGLOBAL dib, const std::vector<std::uint8_t>& expected) {
    ASSERT_TRUE(dib);
    // The block must come back with its lock count at zero.
    EXPECT_EQ(GlobalFlags(dib) & GMEM_LOCKCOUNT, 0u) << "handed over unlocked";
    std::vector<std::uint8_t> actual = BlockBytes(dib);
    ASSERT_GE(actual.size(), expected.size());
    // The block may be larger than the DIB needs, but every byte past the expected ones must be
    // zero.
    for (std::size_t i = expected.size(); i < actual.size(); ++i) ASSERT_EQ(actual[i], 0) << "byte " << i;
    actual.resize(expected.size());
    EXPECT_EQ(actual, expected);
  }
};

TEST_P(Capture, CopiesTheClientAreaInTheScreensDepthByteForByte) {
  // Odd widths show the row padding: 13 pixels take 16 or 40 bytes, 321 take 324 or 964.
  for (const SIZE size : {SIZE{13, 7}, SIZE{321, 3}}) {
    const HWND window = MakePatternWindow(RECT{30, 40, 30 + size.cx, 40 + size.cy});
    const HGLOBAL dib = CaptureClientDib(window);
    ExpectDib(dib, ExpectedDib(size.cx, size.cy, [&](int x, int y) { return PatternAt(x, y, size.cx, size.cy); }));

    const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
    // At 321 pixels, 8 bits take 321 bytes padded to 324, and 24 bits take 963 bytes padded to
    // 964.
    const DWORD rowBytes = size.cx == 321 ? (palettised() ? 324u : 964u) : (palettised() ? 16u : 40u);
    EXPECT_EQ(header->biSizeImage, rowBytes * static_cast<DWORD>(size.cy));
    // On 8 bits the pixels follow the 40-byte header and the 1024-byte colour table.
    EXPECT_EQ(DibPixels(*header) - reinterpret_cast<const BYTE*>(header), palettised() ? 40 + 1024 : 40);
    GlobalUnlock(dib);
    // The test expects FreeDib to answer false for a captured block.
    EXPECT_FALSE(FreeDib(dib));
    DestroyWindow(window);
  }
}

TEST_P(Capture, TakesOnlyThePartOfAWindowOnTheScreen) {
  // A 13 x 7 client area at (-5, -3) has only its 8 x 4 lower-right part on screen. The expected
  // pattern is therefore shifted by 5 and 3.
  const HWND topLeft = MakePatternWindow(RECT{-5, -3, 8, 4});
  ExpectDib(CaptureClientDib(topLeft), ExpectedDib(8, 4, [](int x, int y) { return PatternAt(x + 5, y + 3, 13, 7); }));

  // The screen ends at x 800 and y 600, so a client area at (796, 598) keeps 4 columns and 2 rows,
  // both from the pattern's origin.
  const HWND bottomRight = MakePatternWindow(RECT{796, 598, 809, 605});
  ExpectDib(CaptureClientDib(bottomRight), ExpectedDib(4, 2, [](int x, int y) { return PatternAt(x, y, 13, 7); }));
}

TEST_P(Capture, AnswersZeroWhenNothingOfTheClientAreaIsOnTheScreen) {
  // A null window yields no block.
  EXPECT_FALSE(CaptureClientDib(HWND{}));
  EXPECT_FALSE(CaptureClientDib(MakeWindow(RECT{-100, -100, -87, -93}))) << "above and left";
  // A client area that starts at x 800 has no column on screen.
  EXPECT_FALSE(CaptureClientDib(MakeWindow(RECT{800, 10, 813, 17}))) << "touching the right edge";
  EXPECT_FALSE(CaptureClientDib(MakeWindow(RECT{10, 600, 23, 607}))) << "touching the bottom edge";
  EXPECT_FALSE(CaptureClientDib(MakeWindow(RECT{10, 10, 10, 17}))) << "no width";
  EXPECT_FALSE(CaptureClientDib(MakeWindow(RECT{10, 10, 23, 10}))) << "no height";
}

TEST_P(Capture, ShowsWhateverCoversTheClientArea) {
  const HWND below = MakePatternWindow(RECT{100, 100, 113, 107});
  // The covering window lies at client coordinates 8..11 by 2..4 of the window below (108 - 100,
  // 102 - 100), which is the covered test further down.
  const HWND above = MakeWindow(RECT{108, 102, 112, 105});
  Paint(above, RECT{0, 0, 4, 3}, kGreen);
  ExpectDib(CaptureClientDib(below), ExpectedDib(13, 7, [](int x, int y) {
              const bool covered = x >= 8 && x < 12 && y >= 2 && y < 5;
              return covered ? kGreen : PatternAt(x, y, 13, 7);
            }));
  DestroyWindow(above);
}

INSTANTIATE_TEST_SUITE_P(ScreenModes, Capture, ::testing::Values(8, 24),
                         [](const ::testing::TestParamInfo<int>& mode) { return std::to_string(mode.param) + "Bit"; });

class PalettisedCapture : public ScreenTest {
 protected:
  int ScreenBits() const override { return 8; }
};

// A video on a 256-colour screen realises its own palette; the frame shows those colours.
TEST_F(PalettisedCapture, TakesColoursARealisedPalettePutIntoTheHardware) {
  const HWND window = MakeWindow(RECT{10, 10, 20, 14});
  // A LOGPALETTE has a 4-byte head (version and count) followed by 2 entries of 4 bytes each.
  std::vector<BYTE> block(4 + 4 * 2);
  auto* logPalette = reinterpret_cast<LOGPALETTE*>(block.data());
  logPalette->palVersion = 0x300;
  logPalette->palNumEntries = 2;
  PALETTEENTRY* entries = logPalette->palPalEntry;
  entries[0] = PALETTEENTRY{10, 200, 30, 0};
  entries[1] = PALETTEENTRY{90, 20, 170, 0};
  const HPALETTE palette = CreatePalette(logPalette);
  const HDC dc = GetDC(window);
  // Selecting and realising the palette makes the PALETTEINDEX brushes paint its entries and puts
  // its colours into the hardware palette.
  const HPALETTE previous = SelectPalette(dc, palette, FALSE);
  RealizePalette(dc);
  const RECT left{0, 0, 5, 4};
  const RECT right{5, 0, 10, 4};
  const HBRUSH first = CreateSolidBrush(PALETTEINDEX(0));
  const HBRUSH second = CreateSolidBrush(PALETTEINDEX(1));
  FillRect(dc, &left, first);
  FillRect(dc, &right, second);
  // The previous palette is selected back before the DC is released.
  SelectPalette(dc, previous, FALSE);
  ReleaseDC(window, dc);
  DeleteObject(first);
  DeleteObject(second);

  const HGLOBAL dib = CaptureClientDib(window);
  ASSERT_TRUE(dib);
  const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
  // The colour table starts right after the 40-byte header.
  const auto* table = reinterpret_cast<const RGBQUAD*>(header + 1);
  const BYTE* bottomRow = DibPixels(*header);
  // The stored first row is the bottom row. Column 0 lies in the left fill and column 9 in the
  // right fill.
  const RGBQUAD leftColour = table[bottomRow[0]];
  const RGBQUAD rightColour = table[bottomRow[9]];
  EXPECT_EQ(RGB(leftColour.rgbRed, leftColour.rgbGreen, leftColour.rgbBlue), RGB(10, 200, 30));
  EXPECT_EQ(RGB(rightColour.rgbRed, rightColour.rgbGreen, rightColour.rgbBlue), RGB(90, 20, 170));
  GlobalUnlock(dib);
  FreeDib(dib);
  DeleteObject(palette);
}

TEST_F(PalettisedCapture, ShowsTheErrorBoxesTexts) {
  for (const auto& [code, text] : {std::pair{kDibErrorPaletteMemory, "Error creating palette!"},
                                   std::pair{kDibErrorNoDc, "Error getting a DC!"}}) {
    ::testing::internal::CaptureStderr();
    ShowDibError(code);
    const std::string shown = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find(text), std::string::npos) << shown;
  }
}

}  // namespace
}  // namespace quenzar::testing
