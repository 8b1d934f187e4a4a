/*
 * Tests quantising a true-colour TGA into a GIF by writing the frame to tgaPath, running
 * QuantizeTgaToGif and decoding the GIF to check its table and its index per pixel. The checks
 * cover the palette rules: entries 0 to 7 hold the cube's corners, entries from 8 follow falling
 * counts with ties in histogram scan order, unused entries stay black, and a colour left out maps
 * to its nearest entry with the lowest index. Other tests cover short, unsupported, missing and
 * unwritable files, and the last tests drive ColourQuantiser directly.
 */
#include "imaging/colour_quantiser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gif_reader.h"
#include "last_frame_fixture.h"
#include "tga_fixture.h"

namespace quenzar::testing {
namespace {

// A 6-bit colour and the 8-bit colour the GIF's table shows for it.
struct Rgb6 {
  int red;
  int green;
  int blue;
};

// Integer scaling: for example, 32 gives 8160 / 63 = 129.
Rgb8 Scaled(Rgb6 c) {
  return {static_cast<std::uint8_t>(c.red * 255 / 63), static_cast<std::uint8_t>(c.green * 255 / 63),
          static_cast<std::uint8_t>(c.blue * 255 / 63)};
}

// An 8-bit colour whose 6-bit colour is c, with low bits that the quantiser must drop.
Rgb8 Widened(Rgb6 c, int lowBits = 0) {
  // Because lowBits is 0 to 3, shifting right by two gives back c; for example, 25 with low bits 3
  // gives 103, and 103 >> 2 = 25.
  return {static_cast<std::uint8_t>(c.red * 4 + lowBits), static_cast<std::uint8_t>(c.green * 4 + lowBits),
          static_cast<std::uint8_t>(c.blue * 4 + lowBits)};
}

const Rgb6 kFixed[8] = {{0, 0, 0},   {63, 0, 0},  {0, 63, 0},  {0, 0, 63},
                        {63, 63, 0}, {0, 63, 63}, {63, 0, 63}, {63, 63, 63}};

class QuantizeTgaToGifTest : public LastFrameTest {
 protected:
  // Uses EXPECT rather than ASSERT, so a failing step still returns the decoded GIF for the
  // caller's own checks; a full table is 256 entries of three bytes.
  DecodedGif Quantize(std::uint16_t width, std::uint16_t height, const std::vector<Rgb8>& pixels) {
    WriteFileBytes(tgaPath, MakeTga(width, height, pixels));
    const ImagingResult result = QuantizeTgaToGif(appState.lastFramePath, gifPath.c_str());
    EXPECT_TRUE(result.ok()) << ImagingErrorText(result.error) << " " << result.path;
    DecodedGif gif = DecodeGif(ReadFileBytes(gifPath));
    EXPECT_EQ(gif.error, "");
    EXPECT_EQ(gif.width, width);
    EXPECT_EQ(gif.height, height);
    EXPECT_EQ(gif.colourTable.size(), 768u);
    EXPECT_EQ(gif.indices.size(), std::size_t{width} * height);
    return gif;
  }

  static Rgb8 Entry(const DecodedGif& gif, int index) {
    const auto* p = &gif.colourTable[3 * static_cast<std::size_t>(index)];
    return {p[0], p[1], p[2]};
  }

  static void ExpectEntry(const DecodedGif& gif, int index, Rgb8 expected) {
    const Rgb8 actual = Entry(gif, index);
    EXPECT_EQ(actual.red, expected.red) << "entry " << index;
    EXPECT_EQ(actual.green, expected.green) << "entry " << index;
    EXPECT_EQ(actual.blue, expected.blue) << "entry " << index;
  }
};

struct OneColourCase {
  Rgb6 colour;
  int expectedIndex;
};

TEST_F(QuantizeTgaToGifTest, AFrameOfOneColourGetsEntry8OrItsFixedIndex) {
  // In every case the colour also fills entry 8. Red, white and black lie at distance 0 from both
  // their corner and entry 8, and the lower index wins.
  const OneColourCase cases[] = {
      {{25, 37, 50}, 8},  // an ordinary colour
      {{63, 0, 0}, 1},    // red: the fixed entry wins the tie with entry 8
      {{63, 63, 63}, 7},  // white
      {{0, 0, 0}, 0},     // black
  };
  for (const OneColourCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.colour.red << "," << c.colour.green << "," << c.colour.blue);
    std::vector<Rgb8> pixels;
    // Varying low bits (i % 4) still give all 12 pixels one 6-bit colour.
    for (int i = 0; i < 12; ++i) pixels.push_back(Widened(c.colour, i % 4));
    const DecodedGif gif = Quantize(4, 3, pixels);
    EXPECT_EQ(gif.indices, std::vector<std::uint8_t>(12, static_cast<std::uint8_t>(c.expectedIndex)));
    for (int i = 0; i < 8; ++i) ExpectEntry(gif, i, Scaled(kFixed[i]));
    ExpectEntry(gif, 8, Scaled(c.colour));
    for (int i = 9; i < 256; ++i) ExpectEntry(gif, i, {0, 0, 0});
  }
}

// Entries follow falling counts; equal counts keep the order of the histogram scan (red, then
// green, then the list, whose head is its smallest blue and whose tail is in order of arrival).
TEST_F(QuantizeTgaToGifTest, OrdersThePaletteByCountAndTiesByScanOrder) {
  const Rgb6 a{10, 20, 30}, b{5, 5, 5}, c{10, 20, 10}, d{40, 1, 1};
  // Counts: b 3, a 2, c 2, d 1. Both a and c fall in list [10][20]. Blue 30 arrives first, then
  // c's blue 10 is smaller than the head, so c becomes the head. The scan visits red 5 before red
  // 10 before red 40, which gives b, c, a, d at entries 8 to 11.
  const std::vector<Rgb8> pixels = {Widened(a, 0), Widened(b), Widened(a, 3), Widened(c),
                                    Widened(b),    Widened(d), Widened(c, 1), Widened(b, 2)};
  const DecodedGif gif = Quantize(4, 2, pixels);
  ExpectEntry(gif, 8, Scaled(b));   // 3 pixels
  ExpectEntry(gif, 9, Scaled(c));   // 2, head of list [10][20]
  ExpectEntry(gif, 10, Scaled(a));  // 2, behind it
  ExpectEntry(gif, 11, Scaled(d));  // 1
  ExpectEntry(gif, 12, {0, 0, 0});
  EXPECT_EQ(gif.indices, (std::vector<std::uint8_t>{10, 8, 10, 9, 8, 11, 9, 8}));
}

TEST_F(QuantizeTgaToGifTest, GivesEachOfUpTo248ColoursItsOwnEntry) {
  std::vector<Rgb6> colours;
  std::vector<Rgb8> pixels;
  for (int i = 0; i < 248; ++i) {
    // The pair (i % 31, i / 31) is unique for i below 248, so the colours are distinct. No
    // component is 0 or 63, so none is a corner. There are 248 colours for the 248 free entries.
    const Rgb6 colour{1 + i % 31, 1 + (i * 7) % 61, 2 + i / 31};
    colours.push_back(colour);
    for (int n = 0; n <= i % 3; ++n) pixels.push_back(Widened(colour, n));
  }
  while (pixels.size() % 16 != 0) pixels.push_back(Widened(colours[0]));
  const DecodedGif gif = Quantize(16, static_cast<std::uint16_t>(pixels.size() / 16), pixels);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const Rgb8 own = Scaled({pixels[i].red >> 2, pixels[i].green >> 2, pixels[i].blue >> 2});
    const Rgb8 shown = Entry(gif, gif.indices[i]);
    // An own colour never lands on a corner entry, since no colour is a corner.
    ASSERT_GE(gif.indices[i], 8) << "pixel " << i;
    ASSERT_TRUE(shown.red == own.red && shown.green == own.green && shown.blue == own.blue) << "pixel " << i;
  }
}

// 249 counted colours for 248 entries: the least frequent goes to its nearest entry, and of two
// equally near entries the lower index wins.
TEST_F(QuantizeTgaToGifTest, MapsAColourLeftOutToTheNearestEntryWithTheLowestIndex) {
  const Rgb6 leftOut{32, 32, 32}, above{32, 32, 33}, below{32, 32, 31};
  std::vector<Rgb8> pixels = {Widened(below), Widened(below), Widened(leftOut),
                              Widened(above), Widened(above), Widened(above)};
  // There are 246 colours of count 2, below has count 2, above 3 and leftOut 1. That makes 249
  // colours, so only leftOut misses out; the other 247 of count 2 fill entries 9 to 255.
  for (int i = 0; i < 246; ++i) {
    const Rgb6 far{1 + i % 20, 1 + i / 20, 5};
    pixels.push_back(Widened(far));
    pixels.push_back(Widened(far));
  }
  // 6 + 492 = 498 pixels give 83 rows of 6.
  const DecodedGif gif = Quantize(6, static_cast<std::uint16_t>(pixels.size() / 6), pixels);
  ExpectEntry(gif, 8, Scaled(above));
  EXPECT_EQ(gif.indices[0], gif.indices[1]);
  EXPECT_GT(gif.indices[0], 8);
  ExpectEntry(gif, gif.indices[0], Scaled(below));
  // leftOut is distance 1 from above (entry 8) and from below (above 8).
  EXPECT_EQ(gif.indices[2], 8) << "equally near: the lower index";
  for (int i = 0; i < 256; ++i) {
    const Rgb8 entry = Entry(gif, i);
    const Rgb8 left = Scaled(leftOut);
    EXPECT_FALSE(entry.red == left.red && entry.green == left.green && entry.blue == left.blue);
  }
}

// The byte reader answers 0 past the end: a pixel cut after its blue byte keeps that blue, and
// the missing pixels are black, in both passes alike.
TEST_F(QuantizeTgaToGifTest, ReadsPixelsPastTheEndOfAShortFileAsZero) {
  std::vector<std::uint8_t> tga = MakeTga(3, 2, {{200, 100, 48}, {40, 80, 120}});
  tga.push_back(77);  // the blue byte of the third pixel, and nothing after it
  WriteFileBytes(tgaPath, tga);
  ASSERT_TRUE(QuantizeTgaToGif(appState.lastFramePath, gifPath.c_str()).ok());
  const DecodedGif gif = DecodeGif(ReadFileBytes(gifPath));
  ASSERT_EQ(gif.error, "");
  ASSERT_EQ(gif.indices.size(), 6u);
  // Pixel bytes shift to 6 bits: 200, 100, 48 become 50, 25, 12.
  ExpectEntry(gif, gif.indices[0], Scaled({50, 25, 12}));
  ExpectEntry(gif, gif.indices[1], Scaled({10, 20, 30}));
  // Red and green are read as 0, and the blue 77 >> 2 gives 19.
  ExpectEntry(gif, gif.indices[2], Scaled({0, 0, 19}));
  // A missing pixel is exact black, which is entry 0.
  EXPECT_EQ(gif.indices[3], 0);
  EXPECT_EQ(gif.indices[4], 0);
  EXPECT_EQ(gif.indices[5], 0);
}

TEST_F(QuantizeTgaToGifTest, ReportsATgaThatIsNotUncompressedTrueColour) {
  const std::vector<std::uint8_t> runLength = MakeTga(2, 2, {{1, 2, 3}}, 10);
  const std::vector<std::uint8_t> shorterThanItsType = {0, 0};
  // Both files get the same error naming the TGA, and no GIF is left behind.
  for (const auto& tga : {runLength, shorterThanItsType}) {
    WriteFileBytes(tgaPath, tga);
    const ImagingResult result = QuantizeTgaToGif(appState.lastFramePath, gifPath.c_str());
    EXPECT_EQ(result.error, ImagingError::kNotTrueColourTga);
    EXPECT_EQ(result.path, tgaPath);
    EXPECT_FALSE(std::filesystem::exists(gifPath));
  }
}

TEST_F(QuantizeTgaToGifTest, ReportsAMissingTga) {
  const ImagingResult result = QuantizeTgaToGif(appState.lastFramePath, gifPath.c_str());
  EXPECT_EQ(result.error, ImagingError::kCannotOpen);
  EXPECT_EQ(result.path, tgaPath);
}

TEST_F(QuantizeTgaToGifTest, ReportsAGifThatCannotBeOpened) {
  WriteFileBytes(tgaPath, MakeTga(1, 1, {{1, 2, 3}}));
  // The parent directory does not exist, so opening the output fails, and the error names the GIF
  // path rather than the TGA.
  const std::string unwritable = dir.file("no such dir/FRAM0001.gif");
  const ImagingResult result = QuantizeTgaToGif(appState.lastFramePath, unwritable.c_str());
  EXPECT_EQ(result.error, ImagingError::kCannotOpen);
  EXPECT_EQ(result.path, unwritable);
}

TEST(ColourQuantiser, ListsKeepTheSmallestBlueAtTheHeadAndTheRestInArrivalOrder) {
  ColourQuantiser quantiser;
  // Equal weights in list [9][9]: 30 arrives first, 10 is smaller so it becomes the head, and 20
  // goes to the tail. That gives entries 8, 9 and 10 holding blue 10, 30 and 20.
  for (const int blue : {30, 10, 20}) ASSERT_TRUE(quantiser.AddColour(9, 9, blue, 5));
  ASSERT_TRUE(quantiser.BuildPopularPalette());
  EXPECT_EQ(quantiser.palette6().blue[8], 10);
  EXPECT_EQ(quantiser.palette6().blue[9], 30);
  EXPECT_EQ(quantiser.palette6().blue[10], 20);
}

TEST(ColourQuantiser, CountsSaturateAt65535) {
  ColourQuantiser quantiser;
  ASSERT_TRUE(quantiser.AddColour(1, 1, 1, 65535));
  // 65535 + 65535 saturates to 65535, the same as colour (2,2,2), and scan order breaks the tie.
  ASSERT_TRUE(quantiser.AddColour(1, 1, 1, 65535));
  ASSERT_TRUE(quantiser.AddColour(2, 2, 2, 65535));
  ASSERT_TRUE(quantiser.BuildPopularPalette());
  // Saturated, it ties with the later colour and keeps its place ahead of it.
  EXPECT_EQ(quantiser.palette6().red[8], 1);
  EXPECT_EQ(quantiser.palette6().red[9], 2);
}

TEST(ColourQuantiser, MapsEveryHistogramColourToItsNearestEntry) {
  ColourQuantiser quantiser;
  ASSERT_TRUE(quantiser.AddColour(20, 20, 20, 3));
  // A count of 0 never beats an empty slot's 0, so this colour gets no entry. It maps to the red
  // corner at distance 1 + 1 = 2.
  ASSERT_TRUE(quantiser.AddColour(62, 1, 0, 0));  // counted with weight 0: no entry of its own
  ASSERT_TRUE(quantiser.BuildPopularPalette());
  quantiser.MapHistogram();
  EXPECT_EQ(quantiser.LookupColourIndex(20, 20, 20), 8);
  EXPECT_EQ(quantiser.LookupColourIndex(62, 1, 0), 1);
  // Black is not in the histogram as added here, yet it still answers 0, the fixed black entry.
  EXPECT_EQ(quantiser.LookupColourIndex(0, 0, 0), 0);
  // A colour that was never added gets entry 8, at distance 1.
  EXPECT_EQ(quantiser.NearestPaletteIndex(21, 20, 20), 8);
}

}  // namespace
}  // namespace quenzar::testing
