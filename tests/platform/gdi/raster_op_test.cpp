// Every ternary raster operation against a reference computed bit by bit from its code.
#include <vector>

#include "gdi_test_support.h"

using namespace win16;
using quenzar::testing::MemoryCanvas;

namespace {

// Adds nothing to the platform fixture; the tests below build their own canvases.
class RasterOps : public quenzar::testing::PlatformTest {};

// The reference: bit b of the result is bit (P << 2 | S << 1 | D) of the operation's index,
// taken separately for every bit of the three inputs.
DWORD referenceRop(int index, DWORD p, DWORD s, DWORD d, int bits) {
  DWORD out = 0;
  for (int b = 0; b < bits; ++b) {
    const int pb = (p >> b) & 1, sb = (s >> b) & 1, db = (d >> b) & 1;
    // For SRCCOPY's index 0xCC with P 0, S 1, D 0 the bit position is 2 and 0xCC >> 2 is odd, so
    // the result is 1; with S 0, D 1 it is bit 1, which is 0, so the output follows S.
    out |= static_cast<DWORD>((index >> (pb << 2 | sb << 1 | db)) & 1) << b;
  }
  return out;
}

// Packs red, green and blue into the low 24 bits, the width referenceRop is given.
DWORD toPixel(COLORREF c) { return GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c); }

COLORREF sample(int seed, int x, int y) {
  // A deterministic mix of seed and position, so each of the three seeds gives its own
  // reproducible image.
  const unsigned v = static_cast<unsigned>(seed * 2654435761u + x * 40503u + y * 9973u);
  return RGB(static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16));
}

TEST_F(RasterOps, AllTernaryOperationsOnTrueColour) {
  constexpr int N = 8;
  MemoryCanvas dest(N, N), source(N, N), original(N, N), pattern(N, N);
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      SetPixel(original.dc, x, y, sample(1, x, y));
      SetPixel(source.dc, x, y, sample(2, x, y));
      SetPixel(pattern.dc, x, y, sample(3, x, y));
    }
  // The pattern brush supplies the P input at each pixel.
  const HBRUSH brush = CreatePatternBrush(pattern.bitmap);
  const HGDIOBJ oldBrush = SelectObject(dest.dc, brush);
  for (int index = 0; index < 256; ++index) {
    // The destination is reset to the original image before each operation, so D is always the
    // seed-1 image.
    ASSERT_TRUE(BitBlt(dest.dc, 0, 0, N, N, original.dc, 0, 0, SRCCOPY));
    // Only the operation index sits in bits 16 to 23 and the low word is zero, so the result must
    // follow from the index alone.
    ASSERT_TRUE(BitBlt(dest.dc, 0, 0, N, N, source.dc, 0, 0, static_cast<DWORD>(index) << 16)) << index;
    for (int y = 0; y < N; ++y)
      for (int x = 0; x < N; ++x) {
        const DWORD want =
            referenceRop(index, toPixel(sample(3, x, y)), toPixel(sample(2, x, y)), toPixel(sample(1, x, y)), 24);
        ASSERT_EQ(toPixel(dest.at(x, y)), want) << "rop index " << index << " at " << x << "," << y;
      }
  }
  SelectObject(dest.dc, oldBrush);
  DeleteObject(brush);
}

TEST_F(RasterOps, AllTernaryOperationsOnMonochrome) {
  constexpr int N = 8;
  MemoryCanvas dest(N, N, true), source(N, N, true), original(N, N, true), pattern(N, N, true);
  auto bit = [](int seed, int x, int y) { return ((x * 3 + y * 5 + seed) * 7 >> 2) & 1; };
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      // White stands for bit 1 and black for bit 0, matching the read-back below.
      SetPixel(original.dc, x, y, bit(1, x, y) ? RGB(255, 255, 255) : 0);
      SetPixel(source.dc, x, y, bit(2, x, y) ? RGB(255, 255, 255) : 0);
      SetPixel(pattern.dc, x, y, bit(3, x, y) ? RGB(255, 255, 255) : 0);
    }
  const HBRUSH brush = CreatePatternBrush(pattern.bitmap);
  const HGDIOBJ oldBrush = SelectObject(dest.dc, brush);
  for (int index = 0; index < 256; ++index) {
    BitBlt(dest.dc, 0, 0, N, N, original.dc, 0, 0, SRCCOPY);
    BitBlt(dest.dc, 0, 0, N, N, source.dc, 0, 0, static_cast<DWORD>(index) << 16);
    for (int y = 0; y < N; ++y)
      for (int x = 0; x < N; ++x)
        ASSERT_EQ(dest.at(x, y) == RGB(255, 255, 255) ? 1u : 0u,
                  referenceRop(index, bit(3, x, y), bit(2, x, y), bit(1, x, y), 1))
            << "rop index " << index;
  }
  SelectObject(dest.dc, oldBrush);
  DeleteObject(brush);
}

TEST_F(RasterOps, OperationsWithoutSourceNeedNoSourceDc) {
  MemoryCanvas dest(4, 4);
  // WHITENESS reads no source, so a null source DC is accepted.
  EXPECT_TRUE(BitBlt(dest.dc, 0, 0, 4, 4, HDC{}, 0, 0, WHITENESS));
  EXPECT_EQ(dest.at(3, 3), RGB(255, 255, 255));
  // Inverting the white 2 by 2 corner turns it black; the rest stays white.
  EXPECT_TRUE(PatBlt(dest.dc, 0, 0, 2, 2, DSTINVERT));
  EXPECT_EQ(dest.at(1, 1), RGB(0, 0, 0));
  EXPECT_EQ(dest.at(2, 2), RGB(255, 255, 255));
  // SRCCOPY reads a source, so a null source DC makes it fail, and PatBlt rejects it for the same
  // reason.
  EXPECT_FALSE(BitBlt(dest.dc, 0, 0, 4, 4, HDC{}, 0, 0, SRCCOPY)) << "a source operation needs a source";
  EXPECT_FALSE(PatBlt(dest.dc, 0, 0, 4, 4, SRCCOPY));
}

TEST_F(RasterOps, OverlappingCopyWithinOneBitmap) {
  MemoryCanvas c(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) SetPixel(c.dc, x, y, RGB(static_cast<BYTE>(x * 10), static_cast<BYTE>(y * 10), 0));
  // Down and right by one, then back up and left with a non-copy operation.
  BitBlt(c.dc, 1, 1, 7, 7, c.dc, 0, 0, SRCCOPY);
  // (7,7) holds the old (6,6), RGB(60,60,0), and (1,1) the old (0,0); both hold only if the
  // overlapping copy never reads a pixel it has already overwritten.
  EXPECT_EQ(c.at(7, 7), RGB(60, 60, 0));
  EXPECT_EQ(c.at(1, 1), RGB(0, 0, 0));
  BitBlt(c.dc, 0, 0, 7, 7, c.dc, 1, 1, NOTSRCCOPY);
  // (6,6) receives the inverse of the current (7,7), RGB(60,60,0), that is (195,195,255); (0,0)
  // receives the inverse of black at (1,1).
  EXPECT_EQ(c.at(6, 6), RGB(255 - 60, 255 - 60, 255));
  EXPECT_EQ(c.at(0, 0), RGB(255, 255, 255));
}

}  // namespace
