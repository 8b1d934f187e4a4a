#include "imaging/quality_palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "gif_reader.h"
#include "platform_test.h"
#include "temp_dir.h"
#include "tga_fixture.h"

namespace quenzar::testing {
namespace {

// A frame as a camera gives it: smooth gradients under grain, and a few small bright details (2 x 2
// dots of saturated colour) that a palette of the most frequent colours maps to far colours.
struct CameraFrame {
  std::uint16_t width;
  std::uint16_t height;
  std::vector<Rgb8> pixels;
};

bool IsDetail(int x, int y) { return x % 37 < 2 && y % 29 < 2; }

// Each dot a colour of its own, far from the gradients and from pure primaries.
Rgb8 DetailColour(int x, int y) {
  const int dot = x / 37 + 11 * (y / 29);
  return {static_cast<std::uint8_t>(255 - dot % 5 * 20), static_cast<std::uint8_t>(140 + dot % 7 * 15),
          static_cast<std::uint8_t>(dot % 3 * 40)};
}

CameraFrame MakeCameraFrame(std::uint16_t width, std::uint16_t height) {
  CameraFrame frame{width, height, {}};
  std::uint32_t seed = 12345;
  const auto grain = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>(seed >> 24) % 13 - 6;
  };
  const auto clamp = [](int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (IsDetail(x, y)) {
        frame.pixels.push_back(DetailColour(x, y));
        continue;
      }
      const int g = grain();
      frame.pixels.push_back({clamp(60 + x * 150 / width + g), clamp(90 + y * 100 / height + g / 2),
                              clamp(170 - (x + y) * 120 / (width + height) + g)});
    }
  }
  return frame;
}

// The GIF's pixels as colours, top row first.
std::vector<Rgb8> Shown(const DecodedGif& gif) {
  std::vector<Rgb8> shown;
  for (const std::uint8_t index : gif.indices) {
    const std::uint8_t* c = &gif.colourTable[3 * std::size_t{index}];
    shown.push_back({c[0], c[1], c[2]});
  }
  return shown;
}

double Psnr(const std::vector<Rgb8>& a, const std::vector<Rgb8>& b) {
  double squares = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (const int d : {a[i].red - b[i].red, a[i].green - b[i].green, a[i].blue - b[i].blue}) squares += d * d;
  }
  if (squares == 0) return 100;
  return 10 * std::log10(255.0 * 255.0 * 3.0 * static_cast<double>(a.size()) / squares);
}

class QualityPaletteTest : public PlatformTest {
 protected:
  DecodedGif Quantise(std::uint16_t width, std::uint16_t height, const std::vector<Rgb8>& pixels) {
    const std::vector<std::uint8_t> tga = MakeTga(width, height, pixels);
    const ImagingResult result = QuantizeTgaBytesToGifQuality(tga, "frame.tga", gifPath.c_str());
    EXPECT_TRUE(result.ok()) << ImagingErrorText(result.error);
    DecodedGif gif = DecodeGif(ReadFileBytes(gifPath));
    EXPECT_EQ(gif.error, "");
    EXPECT_EQ(gif.indices.size(), std::size_t{width} * height);
    return gif;
  }

  TempDir dir;
  std::string gifPath = dir.file("FRAM0000.gif");
};

// The popularity palette gives this frame 34.9 dB and shows a dot 126 steps (summed over red,
// green and blue) from its colour; the quality palette keeps the frame above 36.5 dB (37.3) and
// every dot within 60 steps (47).
TEST_F(QualityPaletteTest, AManyColourFrameStaysCloseDetailsIncluded) {
  const CameraFrame frame = MakeCameraFrame(320, 180);
  const std::vector<Rgb8> shown = Shown(Quantise(frame.width, frame.height, frame.pixels));
  ASSERT_EQ(shown.size(), frame.pixels.size());
  EXPECT_GT(Psnr(frame.pixels, shown), 36.5);
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      if (!IsDetail(x, y)) continue;
      const std::size_t i = static_cast<std::size_t>(y) * frame.width + static_cast<std::size_t>(x);
      EXPECT_LE(std::abs(shown[i].red - frame.pixels[i].red) + std::abs(shown[i].green - frame.pixels[i].green) +
                    std::abs(shown[i].blue - frame.pixels[i].blue),
                60)
          << x << "," << y;
    }
  }
}

// Up to 256 colours each keep an entry of their own, colours that differ only in their lowest
// bits (which the popularity palette merges) included.
TEST_F(QualityPaletteTest, AFrameOfAtMost256ColoursComesOutLossless) {
  struct Case {
    const char* name;
    int colours;
  };
  for (const Case c : {Case{"one colour", 1}, Case{"two colours", 2}, Case{"256 colours", 256}}) {
    SCOPED_TRACE(c.name);
    std::vector<Rgb8> pixels;
    for (int i = 0; i < 40 * 30; ++i) {
      const int k = (i * 7 + i / 40) % c.colours;
      // Neighbouring colours are one step apart in each component: the same 6-bit colour.
      pixels.push_back({static_cast<std::uint8_t>(100 + k % 4), static_cast<std::uint8_t>(k / 4),
                        static_cast<std::uint8_t>(255 - k)});
    }
    const DecodedGif gif = Quantise(40, 30, pixels);
    const std::vector<Rgb8> shown = Shown(gif);
    ASSERT_EQ(shown.size(), pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      ASSERT_EQ(shown[i].red, pixels[i].red) << i;
      ASSERT_EQ(shown[i].green, pixels[i].green) << i;
      ASSERT_EQ(shown[i].blue, pixels[i].blue) << i;
    }
  }
}

// Every decision is made in integers and in a fixed order, so one frame gives one file on every
// run and machine: the bytes of this one are pinned.
TEST_F(QualityPaletteTest, TheSameFrameGivesTheSameFileEverywhere) {
  const CameraFrame frame = MakeCameraFrame(64, 48);
  const std::vector<std::uint8_t> first = (Quantise(frame.width, frame.height, frame.pixels), ReadFileBytes(gifPath));
  const std::vector<std::uint8_t> again = (Quantise(frame.width, frame.height, frame.pixels), ReadFileBytes(gifPath));
  EXPECT_EQ(first, again);
  std::uint64_t hash = 14695981039346656037u;  // FNV-1a
  for (const std::uint8_t byte : first) hash = (hash ^ byte) * 1099511628211u;
  EXPECT_EQ(hash, 9785051554757834727u) << first.size() << " bytes";
}

TEST_F(QualityPaletteTest, ReportsATgaThatIsNotUncompressedTrueColourAndReadsAShortOneAsBlack) {
  const std::vector<std::uint8_t> mapped = MakeTga(2, 2, std::vector<Rgb8>(4, Rgb8{9, 9, 9}), 1);
  const ImagingResult refused = QuantizeTgaBytesToGifQuality(mapped, "frame.tga", gifPath.c_str());
  EXPECT_EQ(refused.error, ImagingError::kNotTrueColourTga);
  EXPECT_EQ(refused.path, "frame.tga");

  std::vector<std::uint8_t> tga = MakeTga(3, 2, std::vector<Rgb8>(6, Rgb8{200, 100, 50}));
  tga.resize(tga.size() - 4);  // the last pixel and the red byte of the one before
  ASSERT_TRUE(QuantizeTgaBytesToGifQuality(tga, "frame.tga", gifPath.c_str()).ok());
  const std::vector<Rgb8> shown = Shown(DecodeGif(ReadFileBytes(gifPath)));
  ASSERT_EQ(shown.size(), 6u);
  EXPECT_EQ(shown[3].red, 200);
  EXPECT_EQ(shown[4].red, 0) << "a pixel cut short keeps the bytes it has";
  EXPECT_EQ(shown[4].green, 100);
  EXPECT_EQ(shown[4].blue, 50);
  EXPECT_EQ(shown[5].red + shown[5].green + shown[5].blue, 0);
}

}  // namespace
}  // namespace quenzar::testing
