// The colour quantiser's TGA reader on mutated TGA files. A file declaring more than 64K
// pixels gets its size reduced first: pixels past a short file's end read as black by design,
// so a large declared size only costs time. A true-colour file must become a GIF of its size
// and pixel count that an independent reader decodes; any other image type is refused.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "gif_reader.h"
#include "imaging/colour_quantiser.h"
#include "program/program_records.h"
#include "tga_fixture.h"

namespace {

using quenzar::fuzz::expect;
using quenzar::testing::MakeTga;
using quenzar::testing::Rgb8;

constexpr std::size_t kHeaderBytes = 18;
constexpr std::uint32_t kMaxPixels = 1 << 16;

std::vector<quenzar::fuzz::Seed> seeds() {
  std::vector<Rgb8> gradient;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      gradient.push_back({static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 16), 128});
  // More colours than the palette has room for, some of them many times.
  std::vector<Rgb8> crowded;
  for (int i = 0; i < 24 * 24; ++i)
    crowded.push_back({static_cast<std::uint8_t>(i * 4), static_cast<std::uint8_t>(i / 3 * 4),
                       static_cast<std::uint8_t>(i % 5 * 60)});
  std::vector<std::uint8_t> truncated = MakeTga(16, 16, gradient);
  truncated.resize(kHeaderBytes + 30);
  return {
      {"gradient", MakeTga(16, 16, gradient)},
      {"crowded", MakeTga(24, 24, crowded)},
      {"one-pixel", MakeTga(1, 1, {{255, 255, 255}})},
      {"empty", MakeTga(0, 0, {})},
      {"truncated", truncated},
      {"run-length", MakeTga(2, 1, {{1, 2, 3}, {4, 5, 6}}, 10)},
  };
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  quenzar::fuzz::writeSeeds(*argc, *argv, seeds);
  quenzar::fuzz::platform();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> tga(data, data + size);
  // The reader takes a header byte past the end of the file as 0.
  const auto headerByte = [&](std::size_t i) -> std::uint16_t { return i < tga.size() ? tga[i] : 0; };
  if (std::uint32_t(headerByte(12) | headerByte(13) << 8) * (headerByte(14) | headerByte(15) << 8) > kMaxPixels) {
    for (std::size_t i : {13, 15})
      if (i < tga.size()) tga[i] = 0;
  }
  const auto width = static_cast<std::uint16_t>(headerByte(12) | headerByte(13) << 8);
  const auto height = static_cast<std::uint16_t>(headerByte(14) | headerByte(15) << 8);
  auto& platform = quenzar::fuzz::platform();
  const std::string tgaPath = platform.file("frame.tga");
  const std::string gifPath = platform.file("frame.gif");
  quenzar::fuzz::writeFile(tgaPath, tga);
  std::strcpy(appState.lastFramePath, tgaPath.c_str());

  const ImagingResult result = QuantizeTgaToGif(appState.lastFramePath, gifPath.c_str());
  const bool trueColour = tga.size() > 2 && tga[2] == 2;
  if (!trueColour) {
    expect(result.error == ImagingError::kNotTrueColourTga, "only true-colour files are read");
    return 0;
  }
  expect(result.ok(), "a true-colour file is converted");
  const quenzar::testing::DecodedGif gif = quenzar::testing::DecodeGif(quenzar::testing::ReadFileBytes(gifPath));
  expect(gif.error.empty() && gif.endCodeSeen, "the GIF decodes");
  expect(gif.width == width && gif.height == height, "the GIF has the file's size");
  expect(gif.colourTable.size() == 768 && gif.indices.size() == std::size_t{width} * height,
         "the GIF has 256 colours and every pixel");
  return 0;
}
