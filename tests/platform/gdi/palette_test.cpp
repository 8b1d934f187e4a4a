// The 8-bit screen: static colours, realisation into the hardware palette, colour matching and
// the capture of palette indices.
#include "gdi/palette.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "display/display.h"
#include "gdi/display_dc.h"
#include "gdi/gdi_state.h"
#include "gdi_test_support.h"

using namespace win16;

namespace {

class PalettisedScreen : public quenzar::testing::PlatformTest {
 protected:
  void SetUp() override {
    options.screenBits = 8;
    PlatformTest::SetUp();
    screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    DeleteDC(screen);
    PlatformTest::TearDown();
  }

  // A logical palette of `count` entries filled by `entry(i)`.
  template <class F>
  HPALETTE makePalette(int count, F entry) {
    std::vector<BYTE> block(4 + 4 * static_cast<std::size_t>(count));
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = static_cast<WORD>(count);
    for (int i = 0; i < count; ++i) lp->palPalEntry[i] = entry(i);
    return CreatePalette(lp);
  }

  HDC screen;
};

TEST_F(PalettisedScreen, DeviceCapsAndStaticColours) {
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 8);
  EXPECT_EQ(GetDeviceCaps(screen, SIZEPALETTE), 256);
  EXPECT_EQ(GetDeviceCaps(screen, NUMCOLORS), 20);
  EXPECT_EQ(GetDeviceCaps(screen, NUMRESERVED), 20);
  EXPECT_TRUE(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE);
  PALETTEENTRY sys[256];
  ASSERT_EQ(GetSystemPaletteEntries(screen, 0, 256, sys), 256u);
  EXPECT_EQ(sys[7].peRed, 192);
  EXPECT_EQ(sys[248].peRed, 128);
  EXPECT_EQ(sys[255].peGreen, 255);
  EXPECT_EQ(sys[249].peRed, 255);
  EXPECT_EQ(sys[249].peGreen, 0);
  // Plain RGB colours draw with the nearest static colour.
  EXPECT_EQ(GetNearestColor(screen, RGB(250, 5, 5)), RGB(255, 0, 0));
  SetPixel(screen, 0, 0, RGB(250, 5, 5));
  EXPECT_EQ(display().screen().row(0)[0], 249);
}

TEST_F(PalettisedScreen, RealisationClaimsSlotsAndTellsTheWindowSystem) {
  int told = 0;
  setSystemPaletteChangedHook([&](HDC) { ++told; });
  const HPALETTE pal = makePalette(3, [](int i) { return PALETTEENTRY{static_cast<BYTE>(10 + i), 20, 30, 0}; });
  ASSERT_TRUE(pal);
  const HPALETTE old = SelectPalette(screen, pal, FALSE);
  EXPECT_EQ(old, HPALETTE(GetStockObject(DEFAULT_PALETTE)));
  EXPECT_EQ(RealizePalette(screen), 3u);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(RealizePalette(screen), 0u) << "a second realisation maps nothing anew";
  EXPECT_EQ(told, 1);
  // PALETTEINDEX draws with the slot the entry was given.
  SetPixel(screen, 5, 5, PALETTEINDEX(1));
  const BYTE slot = display().screen().row(5)[5];
  PALETTEENTRY e;
  GetSystemPaletteEntries(screen, slot, 1, &e);
  EXPECT_EQ(e.peRed, 11);
  EXPECT_FALSE(slot < 10 || slot >= 246) << "not a static slot";
  EXPECT_EQ(GetNearestColor(screen, PALETTERGB(11, 21, 29)), RGB(11, 20, 30));
  EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(12, 20, 30)), 2u);
  // A selected palette cannot be deleted; after deselecting it can.
  EXPECT_FALSE(DeleteObject(pal));
  SelectPalette(screen, old, FALSE);
  EXPECT_TRUE(DeleteObject(pal));
}

TEST_F(PalettisedScreen, CaptureWithAnExplicitPaletteGivesHardwareColoursAndIndices) {
  // Put a custom colour into the hardware palette and draw with it and with static colours.
  const HPALETTE custom = makePalette(1, [](int) { return PALETTEENTRY{1, 2, 3, 0}; });
  const HPALETTE oldPal = SelectPalette(screen, custom, FALSE);
  RealizePalette(screen);
  SetPixel(screen, 100, 100, PALETTEINDEX(0));
  SetPixel(screen, 101, 100, RGB(255, 255, 0));
  SelectPalette(screen, oldPal, FALSE);
  const BYTE customSlot = display().screen().row(100)[100];

  // The capture: screen to bitmap, then GetDIBits through a palette whose entry i names slot i.
  const HDC mem = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, 3, 2);
  const HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
  BitBlt(mem, 0, 0, 3, 2, screen, 100, 99, SRCCOPY);
  SelectObject(mem, oldBitmap);
  const HPALETTE mirror = makePalette(GetDeviceCaps(screen, SIZEPALETTE), [](int i) {
    return PALETTEENTRY{static_cast<BYTE>(i & 0xFF), static_cast<BYTE>(i >> 8), 0, PC_EXPLICIT};
  });
  SelectPalette(screen, mirror, FALSE);
  RealizePalette(screen);
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
  } info{};
  info.header.biSize = 40;
  info.header.biWidth = 3;
  info.header.biHeight = 2;
  info.header.biPlanes = 1;
  info.header.biBitCount = 8;
  std::vector<BYTE> bits(4 * 2);
  ASSERT_EQ(GetDIBits(screen, bitmap, 0, 2, bits.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 2);
  PALETTEENTRY sys[256];
  GetSystemPaletteEntries(screen, 0, 256, sys);
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(info.colors[i].rgbRed, sys[i].peRed) << i;
    ASSERT_EQ(info.colors[i].rgbGreen, sys[i].peGreen) << i;
    ASSERT_EQ(info.colors[i].rgbBlue, sys[i].peBlue) << i;
  }
  // The top image row (screen y 99) is stored last; y 100 first.
  EXPECT_EQ(bits[0], customSlot);
  EXPECT_EQ(bits[1], 251) << "yellow's static slot";
  EXPECT_EQ(info.colors[customSlot].rgbBlue, 3);
  SelectPalette(screen, oldPal, FALSE);
  DeleteObject(mirror);
  DeleteObject(custom);
  DeleteObject(bitmap);
  DeleteDC(mem);
}

// The capture through a palette naming every slot gives each screen byte back as its index, at
// widths around the eight bytes the conversion takes at once.
TEST_F(PalettisedScreen, CaptureOfEveryWidthGivesTheSlotsOnScreen) {
  const HPALETTE mirror = makePalette(256, [](int i) { return PALETTEENTRY{static_cast<BYTE>(i), 0, 0, PC_EXPLICIT}; });
  SelectPalette(screen, mirror, FALSE);
  RealizePalette(screen);
  Framebuffer& fb = display().screen();
  std::uint32_t seed = 7;
  for (int w : {1, 2, 7, 8, 9, 15, 16, 17, 33, 64}) {
    SCOPED_TRACE(w);
    constexpr int H = 3;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < w; ++x)
        fb.row(200 + y)[100 + x] = static_cast<BYTE>((seed = seed * 1103515245u + 12345u) >> 16);
    const HDC mem = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, w, H);
    const HGDIOBJ old = SelectObject(mem, bitmap);
    BitBlt(mem, 0, 0, w, H, screen, 100, 200, SRCCOPY);
    SelectObject(mem, old);
    struct {
      BITMAPINFOHEADER header;
      RGBQUAD colors[256];
    } info{};
    info.header = BITMAPINFOHEADER{40, w, -H, 1, 8, 0, 0, 0, 0, 0, 0};
    const std::size_t row = (static_cast<std::size_t>(w) + 3) / 4 * 4;
    std::vector<BYTE> bits(row * H, 0xEE);
    ASSERT_EQ(GetDIBits(screen, bitmap, 0, H, bits.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), H);
    std::vector<BYTE> want(row * H, 0);
    for (int y = 0; y < H; ++y)
      std::copy_n(fb.row(200 + y) + 100, w, want.begin() + static_cast<std::ptrdiff_t>(row * y));
    EXPECT_EQ(bits, want);
    DeleteObject(bitmap);
    DeleteDC(mem);
  }
  SelectPalette(screen, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
  DeleteObject(mirror);
}

TEST_F(PalettisedScreen, DibWithPaletteIndicesRoundTrips) {
  const HPALETTE pal = makePalette(4, [](int i) { return PALETTEENTRY{static_cast<BYTE>(40 * i + 5), 7, 9, 0}; });
  const HPALETTE old = SelectPalette(screen, pal, FALSE);
  RealizePalette(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 1);
  struct {
    BITMAPINFOHEADER header;
    WORD indexes[256];
  } info{};
  info.header.biSize = 40;
  info.header.biWidth = 4;
  info.header.biHeight = 1;
  info.header.biPlanes = 1;
  info.header.biBitCount = 8;
  info.header.biClrUsed = 4;
  for (WORD i = 0; i < 4; ++i) info.indexes[i] = static_cast<WORD>(3 - i);
  const BYTE in[4] = {0, 1, 2, 3};
  auto* bmi = reinterpret_cast<BITMAPINFO*>(&info);
  ASSERT_EQ(SetDIBits(screen, bitmap, 0, 1, in, bmi, DIB_PAL_COLORS), 1);
  BYTE out[4] = {};
  ASSERT_EQ(GetDIBits(screen, bitmap, 0, 1, out, bmi, DIB_PAL_COLORS), 1);
  // Table entry k named palette entry 3 - k; read back, indices name palette entries directly.
  EXPECT_EQ(out[0], 3);
  EXPECT_EQ(out[3], 0);
  EXPECT_EQ(info.indexes[1], 1) << "the table read back is the identity";
  SelectPalette(screen, old, FALSE);
  DeleteObject(bitmap);
  DeleteObject(pal);
}

TEST_F(PalettisedScreen, RasterOperationsCombinePaletteIndices) {
  // Inverting black (slot 0) gives white (slot 255): the static colours are laid out for it.
  const RECT r{0, 0, 2, 2};
  FillRect(screen, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
  InvertRect(screen, &r);
  EXPECT_EQ(display().screen().row(1)[1], 255);
  EXPECT_EQ(GetPixel(screen, 1, 1), RGB(255, 255, 255));
}

// What each realisation gives, step by step: its answer, the hardware palette and the slots.
struct Realised {
  UINT mapped;
  std::vector<BYTE> hardware;
  std::vector<BYTE> slots;
  bool operator==(const Realised&) const = default;
};

// Realisations of three palettes in the foreground and background, many repeating the one
// before, some after an entry changed: the outcome of each is the same whether or not the
// palette remembers its last search. The colours come from a small set, so entries collapse
// onto each other's slots, and together the palettes need more slots than are free.
std::vector<Realised> realiseInTurn(bool forgetSearches) {
  const HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  std::uint32_t seed = 2024;
  const auto next = [&seed](std::uint32_t n) { return ((seed = seed * 1103515245u + 12345u) >> 16) % n; };
  const auto entry = [&] {
    const BYTE flags[] = {0, 0, 0, PC_RESERVED, PC_NOCOLLAPSE};
    return PALETTEENTRY{static_cast<BYTE>(next(6) * 51), static_cast<BYTE>(next(6) * 51),
                        static_cast<BYTE>(next(3) * 127), flags[next(5)]};
  };
  std::vector<HPALETTE> palettes;
  for (int count : {40, 150, 120}) {
    std::vector<BYTE> block(4 + 4 * static_cast<std::size_t>(count));
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = static_cast<WORD>(count);
    for (int i = 0; i < count; ++i) lp->palPalEntry[i] = entry();
    palettes.push_back(CreatePalette(lp));
  }
  std::vector<Realised> out;
  std::size_t which = 0;
  bool background = false;
  for (int step = 0; step < 80; ++step) {
    if (next(2)) {
      which = next(3);
      background = next(3) == 0;
    }
    if (next(8) == 0) {
      const PALETTEENTRY e = entry();
      SetPaletteEntries(palettes[which], next(40), 1, &e);
    }
    Palette* p = gdi().find<Palette>(palettes[which], GdiKind::Palette);
    if (forgetSearches) p->lastSearch.reset();
    SelectPalette(dc, palettes[which], background ? TRUE : FALSE);
    Realised r{RealizePalette(dc), {}, p->slots};
    PALETTEENTRY sys[256];
    GetSystemPaletteEntries(dc, 0, 256, sys);
    for (const PALETTEENTRY& s : sys) r.hardware.insert(r.hardware.end(), {s.peRed, s.peGreen, s.peBlue});
    out.push_back(r);
  }
  SelectPalette(dc, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
  for (HPALETTE h : palettes) DeleteObject(h);
  DeleteDC(dc);
  return out;
}

TEST_F(PalettisedScreen, RealisingAgainGivesWhatASearchAfreshGives) {
  const std::vector<Realised> remembered = realiseInTurn(false);
  TearDown();
  SetUp();
  const std::vector<Realised> searched = realiseInTurn(true);
  ASSERT_EQ(remembered.size(), searched.size());
  for (std::size_t i = 0; i < remembered.size(); ++i) EXPECT_EQ(remembered[i], searched[i]) << "step " << i;
}

}  // namespace
