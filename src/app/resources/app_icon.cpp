#include "app_icon.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "win16/kernel.h"

using namespace win16;

namespace {

// The program's icon, 32 x 32 in the 16 standard colours: a film frame with a landscape in it.
// One character a pixel, top row first: a hex digit is a colour index, '.' is transparent.
constexpr const char* kPicture[32] = {
    "................................", "................................", "..0000000000000000000000000000..",
    "..0000000000000000000000000000..", "..00ff00ff00ff00ff00ff00ff00ff..", "..00ff00ff00ff00ff00ff00ff00ff..",
    "..0000000000000000000000000000..", "..0033333333333333333333333300..", "..003333333333333333bbbb333300..",
    "..00333333333333333bbbbbb33300..", "..00333333333333333bbbbbb33300..", "..003333333333333333bbbb333300..",
    "..0033333333333333333333333300..", "..0033333333333a33333333333300..", "..003333333333aaa3333333333300..",
    "..00333333333aaaaa333333333300..", "..0033333a33aaaaaaa33333333300..", "..003333aaaaaaaaaaaa3333aa3300..",
    "..00333aaaaaaaaaaaaaa33aaaa300..", "..0033aaaaaaaaaaaaaaaaaaaaaa00..", "..0022222222222222222222222200..",
    "..0022222222222222222222222200..", "..0022222222222222222222222200..", "..0000000000000000000000000000..",
    "..00ff00ff00ff00ff00ff00ff00ff..", "..00ff00ff00ff00ff00ff00ff00ff..", "..0000000000000000000000000000..",
    "..0000000000000000000000000000..", "................................", "................................",
    "................................", "................................",
};

// The 16 colours of the standard VGA palette as RGBQUADs (blue, green, red, 0).
constexpr std::uint8_t kColours[16][3] = {{0, 0, 0},       {0, 0, 128},   {0, 128, 0},   {0, 128, 128},
                                          {128, 0, 0},     {128, 0, 128}, {128, 128, 0}, {192, 192, 192},
                                          {128, 128, 128}, {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
                                          {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};

constexpr int kSide = 32;
constexpr std::size_t kHeaderBytes = 40;
constexpr std::size_t kColourBytes = 16 * 4;
constexpr std::size_t kXorBytes = kSide * kSide / 2;
constexpr std::size_t kAndBytes = kSide * kSide / 8;
constexpr std::size_t kIconBytes = kHeaderBytes + kColourBytes + kXorBytes + kAndBytes;

int pixelIndex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;  // transparent
}

void putLE(std::array<std::byte, kIconBytes>& out, std::size_t at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = std::byte((value >> (8 * i)) & 0xFF);
}

// The icon as the platform reads an icon resource: a BITMAPINFOHEADER of twice the height, the
// colour table, the colour bits and the transparency mask, both bottom-up.
std::array<std::byte, kIconBytes> buildIcon() {
  std::array<std::byte, kIconBytes> out{};
  putLE(out, 0, kHeaderBytes, 4);
  putLE(out, 4, kSide, 4);
  putLE(out, 8, kSide * 2, 4);
  putLE(out, 12, 1, 2);
  putLE(out, 14, 4, 2);
  putLE(out, 20, kXorBytes + kAndBytes, 4);
  for (int i = 0; i < 16; ++i) {
    out[kHeaderBytes + i * 4 + 0] = std::byte(kColours[i][2]);
    out[kHeaderBytes + i * 4 + 1] = std::byte(kColours[i][1]);
    out[kHeaderBytes + i * 4 + 2] = std::byte(kColours[i][0]);
  }
  const std::size_t xorAt = kHeaderBytes + kColourBytes;
  const std::size_t andAt = xorAt + kXorBytes;
  for (int y = 0; y < kSide; ++y) {
    const int row = kSide - 1 - y;  // bottom-up
    for (int x = 0; x < kSide; ++x) {
      const int index = pixelIndex(kPicture[y][x]);
      if (index < 0) {
        out[andAt + row * 4 + x / 8] |= std::byte(0x80 >> (x % 8));
        continue;
      }
      const int shift = (x % 2) ? 0 : 4;
      out[xorAt + row * 16 + x / 2] |= std::byte(index << shift);
    }
  }
  return out;
}

}  // namespace

std::span<const std::byte> AppIconImage() {
  static const std::array<std::byte, kIconBytes> icon = buildIcon();
  return icon;
}

void RegisterAppIcon(HINSTANCE instance) { RegisterResource(instance, RT_ICON, "APPICON", AppIconImage()); }
