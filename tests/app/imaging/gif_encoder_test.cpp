/*
 * Tests the GIF encoder by its exact bytes, by what two independent decoders get back from its
 * files, and by how it reports bad arguments and failing files. EncodeIndices feeds a row-major
 * index vector through EncodeGif's pixel callback. ReadFileBytes reads the file back, and
 * DecodeGif and DecodeGifWithLibav then check it independently. The golden cases pin the output by
 * size and FNV-1a hash, so any change in codes or packing fails them.
 */
#include "imaging/gif_encoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "gif_reader.h"
#include "libav_gif.h"
#include "platform_test.h"
#include "temp_dir.h"

namespace quenzar::testing {
namespace {

// Three parallel vectors indexed by palette entry; EncodeGif takes them as separate red, green and
// blue arguments.
struct ColourTable {
  std::vector<int> red, green, blue;
};

// Distinct colours per index, with bits above the low 8 that the file must drop.
ColourTable PatternTable(int entries) {
  ColourTable table;
  for (int i = 0; i < entries; ++i) {
    table.red.push_back(i);
    // Green is 0x100 + 255 - i, so every green value has bit 8 set. A decoded file only matches
    // when the encoder keeps the low byte, which the libav check spells out as table.green[index]
    // & 0xFF.
    table.green.push_back(0x100 + 255 - i);
    table.blue.push_back((i * 37 + 11) & 0xFF);
  }
  return table;
}

// File names map through the kernel's DOS paths, which live in a platform session.
class GifEncoder : public PlatformTest {};

ImagingResult EncodeIndices(const std::string& path, int width, int height, int bits,
                            const std::vector<std::uint8_t>& indices, const ColourTable& table) {
  // The callback reads indices at y * width + x, so the vector must hold width * height entries,
  // top row first.
  return EncodeGif(path.c_str(), static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 0, bits,
                   table.red, table.green, table.blue,
                   [&](std::uint16_t x, std::uint16_t y) { return indices[static_cast<std::size_t>(y) * width + x]; });
}

TEST_F(GifEncoder, OnePixelOfIndexZeroIsThe799BytesOfTheFormat) {
  TempDir dir;
  const std::string path = dir.file("one.gif");
  const ColourTable table = PatternTable(256);
  ASSERT_TRUE(EncodeIndices(path, 1, 1, 8, {0}, table).ok());

  // 0xF7 is 0x80 | (8 - 1) << 4 | (8 - 1): a global table of 2^8 entries. The two zero bytes that
  // follow are the background index and the aspect byte.
  std::vector<std::uint8_t> expected = {'G', 'I', 'F', '8', '7', 'a', 1, 0, 1, 0, 0xF7, 0, 0};
  for (int i = 0; i < 256; ++i) {
    expected.push_back(static_cast<std::uint8_t>(table.red[i]));
    expected.push_back(static_cast<std::uint8_t>(table.green[i]));
    expected.push_back(static_cast<std::uint8_t>(table.blue[i]));
  }
  // Image descriptor at 0,0, size 1x1, no flags, then minimum code size 8 and one 4-byte
  // sub-block. With 9-bit codes, clear 256 gives 0x00 and leaves bit 1 held. Pixel 0 makes that
  // 0x01. End code 257 shifted by 2 is 0x404, giving 0x04, and the final flush gives another 0x04.
  const std::vector<std::uint8_t> tail = {',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 8, 4, 0x00, 0x01, 0x04, 0x04, 0, ';'};
  expected.insert(expected.end(), tail.begin(), tail.end());
  // 13 header bytes + 768 table bytes + 18 tail bytes = 799.
  ASSERT_EQ(expected.size(), 799u);
  EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST_F(GifEncoder, AsksForEveryPixelOnceRowByRowFromTheTop) {
  TempDir dir;
  const ColourTable table = PatternTable(256);
  std::vector<std::pair<int, int>> calls;
  ASSERT_TRUE(EncodeGif(dir.file("order.gif").c_str(), 3, 2, 0, 8, table.red, table.green, table.blue,
                        [&](std::uint16_t x, std::uint16_t y) {
                          calls.emplace_back(x, y);
                          return 0;
                        })
                  .ok());
  // Row-major from the top, one call per pixel: 3x2 gives exactly six calls.
  const std::vector<std::pair<int, int>> expected = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
  EXPECT_EQ(calls, expected);
}

struct RoundTripCase {
  const char* name;
  int width;
  int height;
  int bits;
  // 0: all index 0; 1: uniform noise; 2: gradient with a little noise
  int pattern;
  // When set, the file must show more than one clear code and codes that reached 12 bits.
  bool expectsTableClears;
};

// GoogleTest prints a parameter with this overload, so failures show the case name instead of raw
// struct bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

std::vector<std::uint8_t> MakeIndices(const RoundTripCase& c) {
  // The fixed seed makes every case's pixels the same on each run.
  std::mt19937 random(1234);
  const int colours = 1 << c.bits;
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(c.width) * c.height);
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      int value = 0;
      // Pattern 0 matches neither branch and stays all index 0.
      if (c.pattern == 1) value = static_cast<int>(random() % colours);
      if (c.pattern == 2) value = (x / 3 + y / 5 + static_cast<int>(random() % 3)) % colours;
      indices[static_cast<std::size_t>(y) * c.width + x] = static_cast<std::uint8_t>(value);
    }
  }
  return indices;
}

class GifRoundTrip : public PlatformTest, public ::testing::WithParamInterface<RoundTripCase> {};

// Decoded by an independent LZW decoder and by FFmpeg's: any slip in code widths, clear codes
// or bit packing shows as pixels that do not come back.
TEST_P(GifRoundTrip, DecodesBackToItsPixelsInFullSubBlocks) {
  const RoundTripCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.file("image.gif");
  const std::vector<std::uint8_t> indices = MakeIndices(c);
  const ColourTable table = PatternTable(1 << c.bits);
  ASSERT_TRUE(EncodeIndices(path, c.width, c.height, c.bits, indices, table).ok());

  const std::vector<std::uint8_t> file = ReadFileBytes(path);
  const DecodedGif gif = DecodeGif(file);
  ASSERT_EQ(gif.error, "");
  EXPECT_EQ(gif.signature, "GIF87a");
  EXPECT_EQ(gif.screenWidth, c.width);
  EXPECT_EQ(gif.screenHeight, c.height);
  EXPECT_EQ(gif.width, c.width);
  EXPECT_EQ(gif.height, c.height);
  EXPECT_EQ(gif.screenFlags, 0x80 | ((c.bits - 1) << 4) | (c.bits - 1));
  EXPECT_EQ(gif.colourTable.size(), 3u << c.bits);
  EXPECT_EQ(gif.imageFlags, 0);
  EXPECT_EQ(gif.minimumCodeSize, c.bits <= 1 ? 2 : c.bits);
  EXPECT_TRUE(gif.endCodeSeen);
  EXPECT_TRUE(gif.indices == indices) << "pixels differ";

  // Every sub-block but the last must be full at 254 bytes. The last holds 1 to 254 bytes, so an
  // empty terminating block is never counted as data.
  ASSERT_FALSE(gif.subBlockSizes.empty());
  for (std::size_t i = 0; i + 1 < gif.subBlockSizes.size(); ++i) {
    ASSERT_EQ(gif.subBlockSizes[i], 254u) << "sub-block " << i;
  }
  EXPECT_GE(gif.subBlockSizes.back(), 1u);
  EXPECT_LE(gif.subBlockSizes.back(), 254u);
  if (c.expectsTableClears) {
    // The clear code at the start counts as one, so more than one means the table filled and was
    // reset at least once.
    EXPECT_GT(gif.clearCodes, 1);
    EXPECT_EQ(gif.widestCode, 12);
  }

  // The "Empty" case (0x5) still goes through DecodeGif but is not given to libav.
  if (c.width > 0 && c.height > 0) {
    const LibavImage decoded = DecodeGifWithLibav(file);
    ASSERT_EQ(decoded.error, "");
    ASSERT_EQ(decoded.width, c.width);
    ASSERT_EQ(decoded.height, c.height);
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < indices.size(); ++i) {
      const int index = indices[i];
      // Libav yields colours rather than indices, so each pixel is compared with its table entry
      // reduced to 8 bits.
      if (decoded.rgb[3 * i] != (table.red[index] & 0xFF) || decoded.rgb[3 * i + 1] != (table.green[index] & 0xFF) ||
          decoded.rgb[3 * i + 2] != (table.blue[index] & 0xFF)) {
        ++mismatches;
      }
    }
    EXPECT_EQ(mismatches, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Images, GifRoundTrip,
                         ::testing::Values(RoundTripCase{"TwoByOne", 2, 1, 8, 1, false},
                                           RoundTripCase{"NoisyFullTables", 400, 300, 8, 1, true},
                                           RoundTripCase{"NoisyGradient", 640, 480, 8, 2, true},
                                           RoundTripCase{"LongRunsOfZero", 1000, 700, 8, 0, false},
                                           RoundTripCase{"OneBitNoise", 300, 200, 1, 1, true},
                                           RoundTripCase{"FourBitNoise", 257, 131, 4, 1, true},
                                           RoundTripCase{"Empty", 0, 5, 8, 0, false}),
                         [](const ::testing::TestParamInfo<RoundTripCase>& param) { return param.param.name; });

// Twice (at the start and after noise that fills and clears the table) the entry of index 0
// after prefix 0 (key 0, home slot 0) is put where a later probe ends on it as a miss and
// takes its slot: (16, 1) holds slot 0 first, so (0, 0) moves on to slot 5002; (5, 156) holds
// slot 2501, and (21, 157), whose probe from 2501 lands on 5002 next, overwrites it, so the next
// "0 0" gets a new code instead of the old one.
const std::vector<std::uint8_t> kKeyZeroTakenOver = {16, 1, 0, 0, 5, 156, 21, 157, 0, 0, 0};

// 80 x 60 pixels whose codes widen to 10, 11 and 12 bits, fill the table, clear it and widen
// again, with key 0 taken over before and after the clear.
std::vector<std::uint8_t> NoiseIndices() {
  // Key 0 is taken over while the table is fresh, then noise up to 4300 pixels fills and clears
  // it.
  std::vector<std::uint8_t> indices = kKeyZeroTakenOver;
  std::mt19937 random(4242);
  while (indices.size() < 4300) indices.push_back(static_cast<std::uint8_t>(random() % 256));
  // The same sequence again after the clear, so the takeover also happens in a rebuilt table.
  indices.insert(indices.end(), kKeyZeroTakenOver.begin(), kKeyZeroTakenOver.end());
  while (indices.size() < 4600) indices.push_back(static_cast<std::uint8_t>(random() % 7));
  // 4800 pixels in all. Low-valued noise runs to 4600, and the rest is padded with index 0.
  indices.resize(80 * 60, 0);
  return indices;
}

// 200 x 90 pixels of runs: long runs of 0 after key 0 was taken over, then runs of a few
// indices, up to hundreds long and across rows, with bursts of noise, so that runs grow long
// codes, meet the table's clears and start again.
std::vector<std::uint8_t> RunIndices() {
  std::vector<std::uint8_t> indices = kKeyZeroTakenOver;
  // 700 zeros directly after the takeover build ever longer strings of 0 on the new code.
  indices.insert(indices.end(), 700, 0);
  std::mt19937 random(77);
  const std::uint8_t values[] = {0, 1, 2, 3, 200};
  while (indices.size() < 200 * 90) {
    if (random() % 6 == 0) {
      for (int n = 0; n < 120; ++n) indices.push_back(static_cast<std::uint8_t>(random() % 256));
    }
    const std::uint8_t value = values[random() % std::size(values)];
    const bool longRun = random() % 4 == 0;
    // A run is 1 to 400 long one time in four, otherwise 1 to 40.
    indices.insert(indices.end(), 1 + random() % (longRun ? 400 : 40), value);
  }
  // The last run can overshoot 18000 pixels, so the vector is trimmed to the image size.
  indices.resize(200 * 90);
  return indices;
}

std::uint64_t Fnv1a(const std::vector<std::uint8_t>& bytes) {
  // The 64-bit FNV-1a offset basis and prime.
  std::uint64_t hash = 14695981039346656037ull;
  for (const std::uint8_t byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
  return hash;
}

struct GoldenCase {
  const char* name;
  int width;
  int height;
  std::vector<std::uint8_t> (*indices)();
  // Expected count of clear codes in the decoded stream, the initial one included.
  int clearCodes;
  std::size_t size;
  std::uint64_t hash;
};

// The exact bytes, pinned: the codes and their packing must never change, quirks included.
TEST_F(GifEncoder, WritesTheGoldenBytesOfCodesOfEveryWidthFullTablesAndRuns) {
  const GoldenCase cases[] = {
      {"noise", 80, 60, NoiseIndices, 2, 6869, 0xf3285046f011dbcbull},
      {"runs", 200, 90, RunIndices, 2, 6573, 0x0448dbf228feeab3ull},
  };
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file("golden.gif");
    const std::vector<std::uint8_t> indices = c.indices();
    ASSERT_TRUE(EncodeIndices(path, c.width, c.height, 8, indices, PatternTable(256)).ok());
    const std::vector<std::uint8_t> file = ReadFileBytes(path);

    const DecodedGif gif = DecodeGif(file);
    ASSERT_EQ(gif.error, "");
    EXPECT_TRUE(gif.indices == indices);
    EXPECT_EQ(gif.widestCode, 12);
    EXPECT_EQ(gif.clearCodes, c.clearCodes);
    // Size and hash together pin the file bytes; the hash is printed in hex when it differs.
    EXPECT_EQ(file.size(), c.size);
    EXPECT_EQ(Fnv1a(file), c.hash) << std::hex << Fnv1a(file);
  }
}

TEST_F(GifEncoder, TakesIndicesBeyondTheTableModuloItsSize) {
  TempDir dir;
  const std::string path = dir.file("wrap.gif");
  const ColourTable table = PatternTable(16);
  ASSERT_TRUE(
      EncodeGif(path.c_str(), 3, 1, 0, 4, table.red, table.green, table.blue, [](std::uint16_t x, std::uint16_t) {
        // At 4 bits the indices are 15, 31 and 47. The test expects all three to come back as 15,
        // that is, each taken modulo 16.
        return 15 + 16 * x;
      }).ok());
  const DecodedGif gif = DecodeGif(ReadFileBytes(path));
  ASSERT_EQ(gif.error, "");
  EXPECT_EQ(gif.indices, (std::vector<std::uint8_t>{15, 15, 15}));
}

TEST_F(GifEncoder, TurnsBackslashesOfADosNameIntoDirectories) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "OUT");
  // The name uses backslashes as separators. The test expects it to land in the real OUT directory
  // as FRAM0001.gif, with the 799 bytes of a one-pixel image.
  const std::string dosName = dir.path().string() + "\\OUT\\FRAM0001.gif";
  const ColourTable table = PatternTable(256);
  ASSERT_TRUE(EncodeIndices(dosName, 1, 1, 8, {0}, table).ok());
  EXPECT_EQ(std::filesystem::file_size(dir.path() / "OUT" / "FRAM0001.gif"), 799u);
}

TEST_F(GifEncoder, ReportsAFileThatCannotBeOpenedAndWritesNothing) {
  TempDir dir;
  // The directory "missing" is never created, so the open fails.
  const std::string path = dir.file("missing/FRAM0001.gif");
  int calls = 0;
  const ColourTable table = PatternTable(256);
  const ImagingResult result =
      EncodeGif(path.c_str(), 2, 2, 0, 8, table.red, table.green, table.blue, [&](std::uint16_t, std::uint16_t) {
        ++calls;
        return 0;
      });
  EXPECT_EQ(result.error, ImagingError::kCannotOpen);
  EXPECT_EQ(result.path, path);
  // No pixel is asked for when the file cannot be opened.
  EXPECT_EQ(calls, 0);
}

TEST_F(GifEncoder, ReportsAWriteThatFails) {
  // /dev/full accepts the open and fails every write with "no space", which separates kCannotWrite
  // from kCannotOpen.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const ColourTable table = PatternTable(256);
  const std::vector<std::uint8_t> indices(64 * 64, 7);
  const ImagingResult result = EncodeIndices("/dev/full", 64, 64, 8, indices, table);
  EXPECT_EQ(result.error, ImagingError::kCannotWrite);
  EXPECT_EQ(result.path, "/dev/full");
}

TEST_F(GifEncoder, RefusesBitDepthsItCannotWriteBeforeTouchingTheFile) {
  TempDir dir;
  const ColourTable table = PatternTable(256);
  for (const int bits : {0, 9}) {
    const std::string path = dir.file("bits" + std::to_string(bits) + ".gif");
    // A bad depth must be refused before the file is created.
    EXPECT_EQ(EncodeIndices(path, 1, 1, bits, {0}, table).error, ImagingError::kBadImageFormat);
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  const ColourTable shortTable = PatternTable(16);
  // At 8 bits a 16-entry table is too short for the 256 entries the header writes, and the test
  // expects kBadImageFormat.
  EXPECT_EQ(EncodeIndices(dir.file("short.gif"), 1, 1, 8, {0}, shortTable).error, ImagingError::kBadImageFormat);
}

}  // namespace
}  // namespace quenzar::testing
