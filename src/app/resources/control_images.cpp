/*
 * Builds the toolbar's button strip and the trackbar's thumb pair at compile time from character
 * pictures. StandardIndex turns each character into a standard-colour index, MakeDib packs those
 * indexes two to a byte into a PackedDib4 laid out as a header, a colour table and bottom-up rows,
 * and the two accessors hand the result out as BITMAPINFO pointers.
 */
#include "control_images.h"

#include <cstddef>
#include <cstdint>

using namespace win16;

namespace {

// The 16 standard colours in the order of the images' colour tables.
constexpr RGBQUAD kStandardColours[16] = {
    {0, 0, 0, 0},     {0, 0, 128, 0},     {0, 128, 0, 0},     {0, 128, 128, 0},   {128, 0, 0, 0}, {128, 0, 128, 0},
    {128, 128, 0, 0}, {192, 192, 192, 0}, {128, 128, 128, 0}, {0, 0, 255, 0},     {0, 255, 0, 0}, {0, 255, 255, 0},
    {255, 0, 0, 0},   {255, 0, 255, 0},   {255, 255, 0, 0},   {255, 255, 255, 0},
};
// Indexes into kStandardColours; RGBQUAD order is blue, green, red, so entry 13, {255, 0, 255}, is
// magenta.
constexpr int kBlack = 0;
constexpr int kLightGrey = 7;
constexpr int kDarkGrey = 8;
constexpr int kMagenta = 13;
constexpr int kWhite = 15;

// The button strip, top row first: '#' black, '.' light grey.
constexpr const char* kButtonStrip[15] = {
    "................................................", "................................................",
    "................................................", "...#............................................",
    "...###...............##..##.........########....", "...#####.............##..##.........########....",
    "...#######...........##..##.........########....", "...#########.........##..##.........########....",
    "...#######...........##..##.........########....", "...#####.............##..##.........########....",
    "...###...............##..##.........########....", "...#.................##..##.........########....",
    "................................................", "................................................",
    "................................................",
};

// The thumb pair, top row first: '#' black, 'w' white, 'g' light grey, 'd' dark grey,
// 'm' magenta (transparent).
constexpr const char* kThumbPair[20] = {
    "m#######mm#######m", "#wwwwwwd##ddddddg#", "#wwggggd##ddggggg#", "#wwddddd##ddggggg#", "#wwggggd##ddggggg#",
    "#wwddddd##ddggggg#", "#wwggggd##ddggggg#", "#wwddddd##ddggggg#", "#wwggggd##ddggggg#", "#wwddddd##ddggggg#",
    "#wwggggd##ddggggg#", "#wwddddd##ddggggg#", "#wwggggd##ddggggg#", "#wwddddd##ddggggg#", "#wwggggd##ddggggg#",
    "#wwddddd##ddggggg#", "#wwggggd##ddggggg#", "#wwggggd##ddggggg#", "m#######mm#######m", "mmmmmmmmmmmmmmmmmm",
};

// Index of a picture character in the standard table.
constexpr int StandardIndex(char c) {
  // Any other character, including the strip's '.', becomes light grey.
  switch (c) {
    case '#': return kBlack;
    case 'w': return kWhite;
    case 'g': return kLightGrey;
    case 'd': return kDarkGrey;
    case 'm': return kMagenta;
    default: return kLightGrey;
  }
}

template <int W, int H>
struct PackedDib4 {
  // Two pixels a byte, rounded up, then padded to a multiple of 4 bytes: W 48 gives 24 bytes, W 18
  // gives 9 rounded up to 12.
  static constexpr int kRowBytes = ((W + 1) / 2 + 3) / 4 * 4;
  BITMAPINFOHEADER header;
  RGBQUAD colours[16];
  std::uint8_t bits[kRowBytes * H];
};

// Packs a picture into a DIB; `swapGreys` exchanges table entries 7 and 8 (and the pixels' indexes
// with them, so the picture keeps its colours).
template <int W, int H>
constexpr PackedDib4<W, H> MakeDib(const char* const (&picture)[H], bool swapGreys) {
  // Zero-initialised so the pixel loop can OR nibbles in and the row padding stays zero.
  PackedDib4<W, H> dib{};
  dib.header.biSize = sizeof(BITMAPINFOHEADER);
  dib.header.biWidth = W;
  dib.header.biHeight = H;
  dib.header.biPlanes = 1;
  dib.header.biBitCount = 4;
  dib.header.biCompression = BI_RGB;
  for (int i = 0; i < 16; ++i) dib.colours[i] = kStandardColours[i];
  if (swapGreys) {
    dib.colours[kLightGrey] = kStandardColours[kDarkGrey];
    dib.colours[kDarkGrey] = kStandardColours[kLightGrey];
  }
  for (int y = 0; y < H; ++y) {
    // Picture row 0 lands in the last DIB row because DIB rows are stored bottom-up.
    std::uint8_t* row = dib.bits + (H - 1 - y) * PackedDib4<W, H>::kRowBytes;
    for (int x = 0; x < W; ++x) {
      int index = StandardIndex(picture[y][x]);
      // Subtracting from 15 maps 7 to 8 and 8 to 7: a 'g' pixel gets index 8, which after the
      // table swap holds light grey.
      if (swapGreys && (index == kLightGrey || index == kDarkGrey)) index = kLightGrey + kDarkGrey - index;
      // Even x takes the high nibble: x 2 and 3 share row[1], with x 2 in bits 4 to 7.
      row[x / 2] |= static_cast<std::uint8_t>(x % 2 ? index : index << 4);
    }
  }
  return dib;
}

constexpr auto kButtonStripDib = MakeDib<48, 15>(kButtonStrip, false);
constexpr auto kThumbPairDib = MakeDib<18, 20>(kThumbPair, true);
// 40 header bytes, 16 four-byte colours and 15 rows of 24 bytes; the accessors' casts need the
// parts to follow one another without gaps.
static_assert(sizeof(kButtonStripDib) == 40 + 64 + 24 * 15, "no padding between the parts");

}  // namespace

// BITMAPINFO is a header followed by its colour table, which is how PackedDib4 begins, so the
// pixel bits follow where a DIB reader expects them.
const BITMAPINFO* ButtonStripDib() { return reinterpret_cast<const BITMAPINFO*>(&kButtonStripDib); }
const BITMAPINFO* ThumbPairDib() { return reinterpret_cast<const BITMAPINFO*>(&kThumbPairDib); }
