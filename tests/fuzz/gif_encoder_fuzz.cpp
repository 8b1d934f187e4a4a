// The GIF encoder on sizes, colour counts and pixels the fuzzer picks, up to 64K pixels so
// the code table fills and clears. Input: width and height (16-bit, little-endian, reduced),
// bits per pixel, colour table length, background, then pixels, repeated to fill the image.
// Every image it writes must decode, with an independent reader, to the pixels it was given.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "gif_reader.h"
#include "imaging/gif_encoder.h"

namespace {

using quenzar::fuzz::expect;

constexpr std::size_t kHeaderBytes = 7;
constexpr int kMaxSide = 512;
constexpr std::uint32_t kMaxPixels = 1 << 16;

struct Picture {
  std::uint16_t width;
  std::uint16_t height;
  int bitsPerPixel;
  std::size_t tableLength;
  int background;
  std::span<const std::uint8_t> pixels;  // repeated; none means every pixel is 0

  std::uint8_t pixel(std::size_t i) const { return pixels.empty() ? 0 : pixels[i % pixels.size()]; }
};

Picture pictureOf(const std::uint8_t* data, std::size_t size) {
  Picture p{};
  p.width = static_cast<std::uint16_t>((data[0] | data[1] << 8) % (kMaxSide + 1));
  p.height = static_cast<std::uint16_t>((data[2] | data[3] << 8) % (kMaxSide + 1));
  if (p.width > 0 && std::uint32_t{p.width} * p.height > kMaxPixels)
    p.height = static_cast<std::uint16_t>(kMaxPixels / p.width);
  p.bitsPerPixel = data[4] % 10;  // 0 and 9 are refused
  p.tableLength = std::size_t{data[5]} + 1;
  p.background = static_cast<std::int8_t>(data[6]) * 3;
  p.pixels = std::span(data + kHeaderBytes, size - kHeaderBytes);
  return p;
}

std::vector<std::uint8_t> input(int width, int height, int bits, int tableLength, std::vector<std::uint8_t> pixels) {
  std::vector<std::uint8_t> out = {static_cast<std::uint8_t>(width),
                                   static_cast<std::uint8_t>(width >> 8),
                                   static_cast<std::uint8_t>(height),
                                   static_cast<std::uint8_t>(height >> 8),
                                   static_cast<std::uint8_t>(bits),
                                   static_cast<std::uint8_t>(tableLength - 1),
                                   0x85};
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

std::vector<quenzar::fuzz::Seed> seeds() {
  std::vector<std::uint8_t> ramp(256);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::uint8_t>(i);
  // Noise from a small linear congruential generator, so the full table is met.
  std::vector<std::uint8_t> noise(4093);
  std::uint32_t state = 1;
  for (auto& b : noise) b = static_cast<std::uint8_t>((state = state * 1103515245 + 12345) >> 16);
  return {
      {"ramp", input(16, 16, 8, 256, ramp)},
      {"noise", input(256, 256, 8, 256, noise)},
      {"one-bit", input(33, 7, 1, 2, {0, 1, 1, 0, 1})},
      {"one-pixel", input(1, 1, 3, 8, {5})},
      {"empty", input(0, 0, 4, 16, {})},
      {"short-table", input(8, 8, 5, 20, ramp)},
      {"bad-bits", input(8, 8, 9, 256, ramp)},
  };
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  quenzar::fuzz::writeSeeds(*argc, *argv, seeds);
  quenzar::fuzz::platform();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeaderBytes) return -1;
  const Picture p = pictureOf(data, size);
  std::vector<int> red(p.tableLength), green(p.tableLength), blue(p.tableLength);
  for (std::size_t i = 0; i < p.tableLength; ++i) {
    red[i] = static_cast<int>(i) * 7 - 300;  // only the low 8 bits are written
    green[i] = static_cast<int>(i) ^ 0x1A5;
    blue[i] = 255 - static_cast<int>(i);
  }

  std::size_t calls = 0;
  const PixelSource source = [&](std::uint16_t x, std::uint16_t y) {
    expect(p.width > 0 && x == calls % p.width && y == calls / p.width, "pixels are asked row by row");
    // Sign-extended and widened: the encoder keeps only the index's low bits.
    return static_cast<std::int8_t>(p.pixel(calls++)) * 257;
  };
  const std::string path = quenzar::fuzz::platform().file("out.gif");
  const ImagingResult result =
      EncodeGif(path.c_str(), p.width, p.height, p.background, p.bitsPerPixel, red, green, blue, source);

  const bool valid = p.bitsPerPixel >= 1 && p.bitsPerPixel <= 8 && p.tableLength >= (1u << p.bitsPerPixel);
  if (!valid) {
    expect(result.error == ImagingError::kBadImageFormat && calls == 0, "a bad format is refused");
    return 0;
  }
  expect(result.ok(), "a valid image is written");
  const std::size_t pixels = std::size_t{p.width} * p.height;
  expect(calls == pixels, "every pixel is asked once");

  const quenzar::testing::DecodedGif gif = quenzar::testing::DecodeGif(quenzar::testing::ReadFileBytes(path));
  expect(gif.error.empty() && gif.endCodeSeen, "the file decodes");
  expect(gif.width == p.width && gif.height == p.height, "the size is kept");
  const std::size_t colours = std::size_t{1} << p.bitsPerPixel;
  expect(gif.colourTable.size() == 3 * colours, "the colour table has 2^bits entries");
  for (std::size_t i = 0; i < colours; ++i) {
    expect(gif.colourTable[3 * i] == (red[i] & 0xFF) && gif.colourTable[3 * i + 1] == (green[i] & 0xFF) &&
               gif.colourTable[3 * i + 2] == (blue[i] & 0xFF),
           "the colour table holds the given colours");
  }
  expect(gif.indices.size() == pixels, "the image has every pixel");
  for (std::size_t i = 0; i < pixels; ++i)
    expect(gif.indices[i] == (p.pixel(i) & (colours - 1)), "each pixel decodes to its index");
  return 0;
}
