// Bitmaps, the colour/monochrome conversions, DIB transfers and object rules.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "display/display.h"
#include "gdi/direct_blit.h"
#include "gdi_test_support.h"

using namespace win16;
using quenzar::testing::MemoryCanvas;

namespace {

class Bitmaps : public quenzar::testing::PlatformTest {};

// A BITMAPINFO with room for a full colour table.
struct DibInfo {
  BITMAPINFOHEADER header;
  RGBQUAD colors[256];
};

DibInfo dibHeader(int width, int height, int bits) {
  DibInfo info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = width;
  info.header.biHeight = height;
  info.header.biPlanes = 1;
  info.header.biBitCount = static_cast<WORD>(bits);
  return info;
}

BITMAPINFO* asInfo(DibInfo& d) { return reinterpret_cast<BITMAPINFO*>(&d); }

TEST_F(Bitmaps, ColourToMonochromeByBackgroundAndBack) {
  MemoryCanvas colour(4, 1), mono(4, 1, true), back(4, 1);
  const COLORREF pixels[] = {RGB(10, 20, 30), RGB(255, 255, 255), RGB(10, 20, 30), RGB(0, 0, 0)};
  for (int x = 0; x < 4; ++x) SetPixel(colour.dc, x, 0, pixels[x]);
  // White exactly where the source shows its background colour.
  SetBkColor(colour.dc, RGB(10, 20, 30));
  BitBlt(mono.dc, 0, 0, 4, 1, colour.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(mono.at(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(mono.at(1, 0), RGB(0, 0, 0)) << "white is not the background colour here";
  EXPECT_EQ(mono.at(2, 0), RGB(255, 255, 255));
  EXPECT_EQ(mono.at(3, 0), RGB(0, 0, 0));
  // Monochrome to colour: 0 takes the destination's text colour, 1 its background colour.
  SetTextColor(back.dc, RGB(200, 0, 0));
  SetBkColor(back.dc, RGB(0, 0, 200));
  BitBlt(back.dc, 0, 0, 4, 1, mono.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(back.at(0, 0), RGB(0, 0, 200));
  EXPECT_EQ(back.at(1, 0), RGB(200, 0, 0));
}

TEST_F(Bitmaps, MaskOperationsOfGreyedButtons) {
  // 0x00B8074A paints the brush where the mask is black and keeps the destination where white.
  MemoryCanvas mask(2, 1, true), dest(2, 1);
  SetPixel(mask.dc, 0, 0, RGB(0, 0, 0));
  SetPixel(mask.dc, 1, 0, RGB(255, 255, 255));
  const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(dest.dc, red);
  SetTextColor(dest.dc, RGB(0, 0, 0));
  SetBkColor(dest.dc, RGB(255, 255, 255));
  PatBlt(dest.dc, 0, 0, 2, 1, BLACKNESS);
  PatBlt(dest.dc, 1, 0, 1, 1, WHITENESS);
  BitBlt(dest.dc, 0, 0, 2, 1, mask.dc, 0, 0, 0x00B8074A);
  EXPECT_EQ(dest.at(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(dest.at(1, 0), RGB(255, 255, 255));
  SelectObject(dest.dc, old);
  DeleteObject(red);
}

TEST_F(Bitmaps, ObjectRules) {
  MemoryCanvas c(2, 2);
  const HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  const HGDIOBJ old = SelectObject(c.dc, brush);
  EXPECT_EQ(old, GetStockObject(WHITE_BRUSH)) << "a DC starts with the white brush";
  EXPECT_FALSE(DeleteObject(brush)) << "a selected object cannot be deleted";
  SelectObject(c.dc, old);
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_FALSE(DeleteObject(brush));
  // Stock objects survive deletion.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
  LOGBRUSH lb;
  EXPECT_EQ(GetObject(GetStockObject(BLACK_BRUSH), sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbColor, RGB(0, 0, 0));
  // A bitmap lives in one memory DC at a time.
  const HDC other = CreateCompatibleDC(HDC{});
  EXPECT_FALSE(SelectObject(other, c.bitmap));
  DeleteDC(other);
  BITMAP bm;
  ASSERT_EQ(GetObject(c.bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 2);
  EXPECT_EQ(bm.bmBitsPixel, 24);
  EXPECT_EQ(bm.bmPlanes, 1);
  // A memory DC starts with a 1x1 monochrome bitmap, so compatible bitmaps from it are
  // monochrome.
  const HDC fresh = CreateCompatibleDC(HDC{});
  const HBITMAP monoFromDc = CreateCompatibleBitmap(fresh, 5, 5);
  GetObject(monoFromDc, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(bm.bmWidthBytes, 2);
  DeleteObject(monoFromDc);
  DeleteDC(fresh);
}

TEST_F(Bitmaps, CaptureOfATrueColourScreenGivesBottomUpBgrRows) {
  // What the frame capture does: the screen into a compatible bitmap, then GetDIBits.
  const HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_TRUE(screen);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 24);
  EXPECT_EQ(GetDeviceCaps(screen, SIZEPALETTE), 0);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 800);
  const RECT top{10, 20, 331, 21};
  const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(screen, &top, red);
  SetPixel(screen, 330, 22, RGB(1, 2, 3));
  const HDC mem = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, 321, 3);
  const HGDIOBJ old = SelectObject(mem, bitmap);
  ASSERT_TRUE(BitBlt(mem, 0, 0, 321, 3, screen, 10, 20, SRCCOPY));
  SelectObject(mem, old);

  DibInfo info = dibHeader(321, 3, 24);
  std::vector<BYTE> bits(964 * 3, 0xEE);
  ASSERT_EQ(GetDIBits(screen, bitmap, 0, 3, bits.data(), asInfo(info), DIB_RGB_COLORS), 3);
  EXPECT_EQ(info.header.biSizeImage, 964u * 3);
  // The last row in memory is the top row of the image: red, stored blue, green, red.
  const BYTE* topRow = bits.data() + 964 * 2;
  EXPECT_EQ(topRow[0], 0);
  EXPECT_EQ(topRow[2], 255);
  EXPECT_EQ(topRow[320 * 3 + 2], 255);
  EXPECT_EQ(topRow[963], 0) << "row padding is zeroed";
  const BYTE* bottomRow = bits.data();
  EXPECT_EQ(bottomRow[320 * 3], 3);
  EXPECT_EQ(bottomRow[320 * 3 + 1], 2);
  EXPECT_EQ(bottomRow[320 * 3 + 2], 1);
  DeleteObject(bitmap);
  DeleteObject(red);
  DeleteDC(mem);
  DeleteDC(screen);
}

// The capture's conversion of 32-bit screen pixels to 24-bit rows, whatever the unused fourth
// byte holds, at widths around every block size the conversion works in, and nothing written
// past the rows asked for.
TEST_F(Bitmaps, CaptureKeepsBlueGreenRedAtEveryWidth) {
  const HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  std::vector<int> widths;
  for (int w = 1; w <= 17; ++w) widths.push_back(w);
  for (int w : {31, 32, 33, 47, 48, 63, 64, 65, 100}) widths.push_back(w);
  std::uint32_t seed = 12345;
  const auto next = [&seed] { return static_cast<BYTE>((seed = seed * 1103515245u + 12345u) >> 16); };
  constexpr int H = 3;
  for (int w : widths) {
    SCOPED_TRACE(w);
    std::vector<BYTE> shown(static_cast<std::size_t>(w) * 4 * H);
    for (BYTE& b : shown) b = next();
    ASSERT_TRUE(BlitBgrxRows(screen, 3 + w % 4, 7, w, H, shown.data(), static_cast<std::size_t>(w) * 4));
    const HDC mem = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, w, H);
    const HGDIOBJ old = SelectObject(mem, bitmap);
    ASSERT_TRUE(BitBlt(mem, 0, 0, w, H, screen, 3 + w % 4, 7, SRCCOPY));
    SelectObject(mem, old);
    DibInfo info = dibHeader(w, H, 24);
    const std::size_t row = ((static_cast<std::size_t>(w) * 24 + 31) / 32) * 4;
    std::vector<BYTE> bits(row * (H + 1), 0xEE);
    ASSERT_EQ(GetDIBits(screen, bitmap, 0, H, bits.data(), asInfo(info), DIB_RGB_COLORS), H);
    std::vector<BYTE> want(row * (H + 1), 0);
    std::fill(want.begin() + static_cast<std::ptrdiff_t>(row * H), want.end(), BYTE{0xEE});
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < w; ++x)
        for (int i = 0; i < 3; ++i)
          want[static_cast<std::size_t>(H - 1 - y) * row + static_cast<std::size_t>(x) * 3 + i] =
              shown[(static_cast<std::size_t>(y) * w + x) * 4 + i];
    EXPECT_EQ(bits, want);
    DeleteObject(bitmap);
    DeleteDC(mem);
  }
  DeleteDC(screen);
}

// A new bitmap reads as black wherever a copy did not write, on both screen depths, even in
// memory a deleted bitmap filled with white just before.
class BothDepths : public quenzar::testing::PlatformTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    options.screenBits = GetParam();
    PlatformTest::SetUp();
  }
};

TEST_P(BothDepths, FreshBitmapsReadAsBlackWhereNoCopyWrote) {
  constexpr int W = 37, H = 11;
  const HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  // A screen of colours none of them black.
  for (int y = 0; y < 600; y += 8)
    for (int x = 0; x < 800; x += 8) {
      const HBRUSH brush = CreateSolidBrush(RGB(128 + x % 128, 64 + y % 128, 255));
      const RECT cell{x, y, x + 8, y + 8};
      FillRect(screen, &cell, brush);
      DeleteObject(brush);
    }
  struct Copy {
    const char* name;
    int x, y, width, height, xSrc, ySrc, srcWidth, srcHeight;
    DWORD rop = SRCCOPY;
    RECT clip{};        // on the memory DC when not empty
    POINT windowOrg{};  // of the memory DC
  };
  const Copy copies[] = {
      {"whole", 0, 0, W, H, 10, 20, W, H},
      {"larger than the bitmap", -3, -2, W + 9, H + 5, 10, 20, W + 9, H + 5},
      {"one column short", 1, 0, W, H, 10, 20, W, H},
      {"one row short", 0, 0, W, H - 1, 10, 20, W, H - 1},
      {"source past the screen's edge", 0, 0, W, H, 800 - W + 4, 20, W, H},
      {"source above the screen", 0, 0, W, H, 10, -1, W, H},
      {"clipped", 0, 0, W, H, 10, 20, W, H, SRCCOPY, RECT{2, 1, W, H}},
      {"shifted by the window origin", 0, 0, W, H, 10, 20, W, H, SRCCOPY, RECT{}, POINT{1, 0}},
      {"combined with the destination", 0, 0, W, H, 10, 20, W, H, SRCPAINT},
      {"stretched", 0, 0, W, H, 10, 20, W / 2, H},
      {"mirrored", W, 0, -W, H, 10, 20, W, H},
  };
  for (const Copy& c : copies) {
    SCOPED_TRACE(c.name);
    {
      MemoryCanvas dirty(W, H);  // its block is likely the next bitmap's
      PatBlt(dirty.dc, 0, 0, W, H, WHITENESS);
    }
    // The clip set before the bitmap goes in, so that setting it does not touch the bitmap.
    const HDC mem = CreateCompatibleDC(screen);
    if (c.clip.right > 0) IntersectClipRect(mem, c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
    SetWindowOrg(mem, c.windowOrg.x, c.windowOrg.y);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, W, H);
    const HGDIOBJ old = SelectObject(mem, bitmap);
    ASSERT_TRUE(StretchBlt(mem, c.x, c.y, c.width, c.height, screen, c.xSrc, c.ySrc, c.srcWidth, c.srcHeight, c.rop));
    SetWindowOrg(mem, 0, 0);
    SelectClipRgn(mem, HRGN{});
    // What the same copy gives in a bitmap that was cleared before it.
    const HDC plain = CreateCompatibleDC(screen);
    const HBITMAP cleared = CreateCompatibleBitmap(screen, W, H);
    const HGDIOBJ oldPlain = SelectObject(plain, cleared);
    EXPECT_EQ(GetPixel(plain, 0, 0), RGB(0, 0, 0));
    if (c.clip.right > 0) IntersectClipRect(plain, c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
    SetWindowOrg(plain, c.windowOrg.x, c.windowOrg.y);
    ASSERT_TRUE(StretchBlt(plain, c.x, c.y, c.width, c.height, screen, c.xSrc, c.ySrc, c.srcWidth, c.srcHeight, c.rop));
    SetWindowOrg(plain, 0, 0);
    SelectClipRgn(plain, HRGN{});
    int wrong = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) wrong += GetPixel(mem, x, y) != GetPixel(plain, x, y);
    EXPECT_EQ(wrong, 0);
    SelectObject(plain, oldPlain);
    DeleteObject(cleared);
    DeleteDC(plain);
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
  }
  DeleteDC(screen);
}

// SetDIBitsToDevice puts 8- and 24-bit rows straight on the screen; StretchDIBits of the same
// rows converts them first and copies the result through the clip. Both must leave the pixels
// SetPixel gives each colour, for colour tables of RGB colours (in the DC's palette, twice, or not at all) and of
// palette indices, rows stored either way up, and destinations cut by the clip.
TEST_P(BothDepths, DibRowsDrawnStraightMatchTheConvertedCopy) {
  const HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  std::vector<BYTE> block(4 + 4 * 200);
  auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 200;
  for (int i = 0; i < 200; ++i)
    lp->palPalEntry[i] =
        PALETTEENTRY{static_cast<BYTE>(i * 5 % 256), static_cast<BYTE>(i * 37 % 256), static_cast<BYTE>(255 - i), 0};
  // Colours the palette holds twice, in slots of their own: a colour draws with its first entry.
  for (int i = 150; i < 200; ++i)
    lp->palPalEntry[i] = PALETTEENTRY{lp->palPalEntry[i - 150].peRed, lp->palPalEntry[i - 150].peGreen,
                                      lp->palPalEntry[i - 150].peBlue, PC_NOCOLLAPSE};
  const HPALETTE palette = CreatePalette(lp);
  SelectPalette(screen, palette, FALSE);
  RealizePalette(screen);
  DibInfo info{};
  for (int i = 0; i < 256; ++i) {
    const PALETTEENTRY& e = lp->palPalEntry[i < 200 ? i : i - 100];         // entries 200-255 repeat 100-155...
    info.colors[i] = i % 7 == 3 ? RGBQUAD{static_cast<BYTE>(i), 3, 250, 0}  // ...and some are nowhere
                                : RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
  }
  std::uint32_t seed = 99;
  const auto next = [&seed] { return static_cast<BYTE>((seed = seed * 1103515245u + 12345u) >> 16); };
  const RECT clip{30, 20, 45, 31};
  for (int bits : {8, 24})
    for (UINT usage : {DIB_RGB_COLORS, DIB_PAL_COLORS})
      for (bool topDown : {false, true})
        for (bool clipped : {false, true})
          for (int w = 1; w <= 17; ++w) {
            if (bits == 24 && usage == DIB_PAL_COLORS) continue;
            SCOPED_TRACE(testing::Message() << bits << " bits, usage " << usage << (topDown ? ", top-down" : "")
                                            << (clipped ? ", clipped" : "") << ", width " << w);
            const int h = 18 - w;
            info.header = dibHeader(w, topDown ? -h : h, bits).header;
            if (usage == DIB_PAL_COLORS) {
              auto* indices = reinterpret_cast<WORD*>(info.colors);
              for (int i = 0; i < 256; ++i) indices[i] = static_cast<WORD>(i * 3 % 200);
            }
            const std::size_t row = ((static_cast<std::size_t>(w) * bits + 31) / 32) * 4;
            std::vector<BYTE> rows(row * h);
            for (BYTE& b : rows) b = next();
            const RECT all{0, 0, 800, 600};
            // Each pixel's colour as SetPixel draws it: the reference for both.
            const auto pixelByPixel = [&] {
              for (int y = 0; y < h; ++y) {
                const BYTE* in = rows.data() + row * static_cast<std::size_t>(topDown ? y : h - 1 - y);
                for (int x = 0; x < w; ++x) {
                  COLORREF c;
                  if (bits == 24)
                    c = PALETTERGB(in[x * 3 + 2], in[x * 3 + 1], in[x * 3]);
                  else if (usage == DIB_PAL_COLORS)
                    c = PALETTEINDEX(reinterpret_cast<const WORD*>(info.colors)[in[x]]);
                  else
                    c = PALETTERGB(info.colors[in[x]].rgbRed, info.colors[in[x]].rgbGreen, info.colors[in[x]].rgbBlue);
                  SetPixel(screen, 25 + w % 4 + x, 21 + y, c);
                }
              }
            };
            const auto draw = [&](int way) {
              SelectClipRgn(screen, HRGN{});
              FillRect(screen, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
              if (clipped) IntersectClipRect(screen, clip.left, clip.top, clip.right, clip.bottom);
              if (way == 0)
                EXPECT_EQ(SetDIBitsToDevice(screen, 25 + w % 4, 21, w, h, 0, 0, 0, h, rows.data(), asInfo(info), usage),
                          h);
              else if (way == 1)
                EXPECT_EQ(
                    StretchDIBits(screen, 25 + w % 4, 21, w, h, 0, 0, w, h, rows.data(), asInfo(info), usage, SRCCOPY),
                    h);
              else
                pixelByPixel();
              std::vector<BYTE> px;
              const Framebuffer& fb = display().screen();
              for (int y = 15; y < 45; ++y)
                px.insert(px.end(), fb.row(y) + 25 * fb.bytesPerPixel(), fb.row(y) + 55 * fb.bytesPerPixel());
              return px;
            };
            const std::vector<BYTE> reference = draw(2);
            EXPECT_EQ(draw(0), reference);
            EXPECT_EQ(draw(1), reference);
          }
  SelectClipRgn(screen, HRGN{});
  SelectPalette(screen, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
  DeleteObject(palette);
  DeleteDC(screen);
}

INSTANTIATE_TEST_SUITE_P(ScreenBits, BothDepths, ::testing::Values(24, 8));

// DIB rows set and read back unchanged at every depth, colour table included.
TEST_F(Bitmaps, DibRoundTrips) {
  const HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  for (int bits : {1, 4, 8, 24}) {
    SCOPED_TRACE(bits);
    constexpr int W = 13, H = 5;
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, W, H);
    // The table GDI uses for this depth, asked for with no pixel buffer.
    DibInfo info = dibHeader(W, H, bits);
    ASSERT_NE(GetDIBits(screen, bitmap, 0, H, nullptr, asInfo(info), DIB_RGB_COLORS), 0);
    const std::size_t row = ((W * bits + 31) / 32) * 4;
    std::vector<BYTE> in(row * H, 0);
    for (int y = 0; y < H; ++y)
      for (std::size_t i = 0; i < static_cast<std::size_t>((W * bits + 7) / 8); ++i)
        in[y * row + i] = static_cast<BYTE>((y * 37 + i * 11) & 0xFF);
    // Whole bytes only; the tail bits of the last byte past the width are not pixels.
    if ((W * bits) % 8) {
      const int keep = (W * bits) % 8;
      for (int y = 0; y < H; ++y) in[y * row + (W * bits) / 8] &= static_cast<BYTE>(0xFF << (8 - keep));
    }
    ASSERT_EQ(SetDIBits(screen, bitmap, 0, H, in.data(), asInfo(info), DIB_RGB_COLORS), H);
    DibInfo outInfo = dibHeader(W, H, bits);
    std::vector<BYTE> out(row * H, 0xCD);
    ASSERT_EQ(GetDIBits(screen, bitmap, 0, H, out.data(), asInfo(outInfo), DIB_RGB_COLORS), H);
    EXPECT_EQ(in, out);
    EXPECT_EQ(std::memcmp(info.colors, outInfo.colors, sizeof(RGBQUAD) * (bits <= 8 ? 1u << bits : 0u)), 0);
    DeleteObject(bitmap);
  }
  DeleteDC(screen);
}

TEST_F(Bitmaps, StretchDibitsScalesAndMirrors) {
  MemoryCanvas c(8, 8);
  // 2x2, bottom-up: the first stored row is the bottom one.
  DibInfo info = dibHeader(2, 2, 24);
  const BYTE bits[16] = {0,   0, 255, /**/ 0,   255, 0,   0, 0,   // bottom: red, green
                         255, 0, 0,   /**/ 255, 255, 255, 0, 0};  // top: blue, white
  ASSERT_EQ(StretchDIBits(c.dc, 0, 0, 4, 4, 0, 0, 2, 2, bits, asInfo(info), DIB_RGB_COLORS, SRCCOPY), 2);
  EXPECT_EQ(c.at(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(c.at(1, 1), RGB(0, 0, 255));
  EXPECT_EQ(c.at(3, 0), RGB(255, 255, 255));
  EXPECT_EQ(c.at(0, 3), RGB(255, 0, 0));
  EXPECT_EQ(c.at(3, 3), RGB(0, 255, 0));
  EXPECT_EQ(c.at(4, 4), RGB(0, 0, 0)) << "nothing drawn outside the destination";
  // A negative destination width mirrors left and right.
  StretchDIBits(c.dc, 4, 4, -4, 4, 0, 0, 2, 2, bits, asInfo(info), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(c.at(0, 4), RGB(255, 255, 255));
  EXPECT_EQ(c.at(3, 4), RGB(0, 0, 255));
  // Shrinking keeps one pixel of each source pair.
  StretchDIBits(c.dc, 6, 0, 1, 1, 0, 0, 2, 2, bits, asInfo(info), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(c.at(6, 0), RGB(0, 0, 255));
}

TEST_F(Bitmaps, SetDIBitsToDeviceDrawsTheScansItIsGiven) {
  MemoryCanvas c(4, 4);
  // A 2x3 image, bottom-up; the buffer holds only scans 1 and 2 (the upper two rows).
  DibInfo info = dibHeader(2, 3, 24);
  const BYTE upper[16] = {0, 0,   255, /**/ 0,   0,   255, 0, 0,   // scan 1: red, red
                          0, 255, 0,   /**/ 255, 255, 255, 0, 0};  // scan 2 (top): green, white
  EXPECT_EQ(SetDIBitsToDevice(c.dc, 1, 1, 2, 3, 0, 0, 1, 2, upper, asInfo(info), DIB_RGB_COLORS), 2);
  EXPECT_EQ(c.at(1, 1), RGB(0, 255, 0));
  EXPECT_EQ(c.at(2, 1), RGB(255, 255, 255));
  EXPECT_EQ(c.at(1, 2), RGB(255, 0, 0));
  EXPECT_EQ(c.at(1, 3), RGB(0, 0, 0)) << "scan 0 was not in the buffer";
  EXPECT_EQ(c.at(0, 1), RGB(0, 0, 0));
}

TEST_F(Bitmaps, DibitmapFromDitherPattern) {
  // The checkerboard of the controls: a 1-bit 8x8 DIB in two colours made into a brush.
  DibInfo info = dibHeader(8, 8, 1);
  info.colors[0] = RGBQUAD{192, 192, 192, 0};
  info.colors[1] = RGBQUAD{255, 255, 255, 0};
  BYTE rows[32] = {};
  for (int y = 0; y < 8; ++y) rows[y * 4] = (y % 2 == 0) ? 0xAA : 0x55;
  const HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  const HBITMAP bitmap = CreateDIBitmap(screen, &info.header, CBM_INIT, rows, asInfo(info), DIB_RGB_COLORS);
  ASSERT_TRUE(bitmap);
  const HBRUSH brush = CreatePatternBrush(bitmap);
  DeleteObject(bitmap);  // the brush keeps its own copy
  MemoryCanvas c(16, 16);
  SelectObject(c.dc, brush);
  PatBlt(c.dc, 0, 0, 16, 16, PATCOPY);
  // Stored row 0 is the bottom row (y 7): 0xAA puts white at even x.
  EXPECT_EQ(c.at(0, 7), RGB(255, 255, 255));
  EXPECT_EQ(c.at(1, 7), RGB(192, 192, 192));
  EXPECT_EQ(c.at(0, 6), RGB(192, 192, 192));
  EXPECT_EQ(c.at(8, 15), RGB(255, 255, 255)) << "the pattern repeats every 8 pixels";
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
  DeleteDC(screen);
}

TEST_F(Bitmaps, BadInputIsRefused) {
  const HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_FALSE(CreateDC("PRINTER", nullptr, nullptr, nullptr));
  EXPECT_FALSE(CreateBitmap(-1, 5, 1, 1, nullptr));
  EXPECT_FALSE(CreateCompatibleBitmap(screen, 100000, 100000));
  DibInfo info = dibHeader(4, 4, 24);
  info.header.biCompression = 1;  // run-length encoded: not supported
  BYTE bits[64] = {};
  EXPECT_EQ(StretchDIBits(screen, 0, 0, 4, 4, 0, 0, 4, 4, bits, asInfo(info), DIB_RGB_COLORS, SRCCOPY), 0);
  info = dibHeader(4, 4, 16);
  EXPECT_EQ(SetDIBitsToDevice(screen, 0, 0, 4, 4, 0, 0, 0, 4, bits, asInfo(info), DIB_RGB_COLORS), 0);
  EXPECT_EQ(GetDIBits(screen, HBITMAP{}, 0, 1, bits, asInfo(info), DIB_RGB_COLORS), 0);
  DeleteDC(screen);
}

}  // namespace
