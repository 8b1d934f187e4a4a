// The runs and look-ups of pixel codes, on this machine's fast path and on the portable one,
// against codes worked out a pixel at a time. The pixels sit in buffers of their exact size, so
// that a read past them shows under AddressSanitizer.
#include "imaging/colour_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace quenzar::testing {
namespace {

struct Pixels {
  std::string name;
  std::vector<std::uint8_t> bgr;  // blue, green and red bytes
};

void PrintTo(const Pixels& pixels, std::ostream* os) { *os << pixels.name; }

std::size_t PixelCount(const Pixels& pixels) { return pixels.bgr.size() / 3; }

std::uint32_t CodeAt(const Pixels& pixels, std::size_t n) {
  const std::uint8_t* p = &pixels.bgr[3 * n];
  return std::uint32_t{p[2] / 4u} * 4096 + std::uint32_t{p[1] / 4u} * 64 + p[0] / 4u;
}

void Append(Pixels& pixels, std::uint8_t blue, std::uint8_t green, std::uint8_t red, int times = 1) {
  for (int i = 0; i < times; ++i) pixels.bgr.insert(pixels.bgr.end(), {blue, green, red});
}

std::vector<Pixels> Fixtures() {
  std::mt19937 random(20250101);
  const auto byte = [&] { return static_cast<std::uint8_t>(random()); };
  // A byte of the code level, its two low bits at random: the code does not change.
  const auto level = [&](int code) { return static_cast<std::uint8_t>(code * 4 + static_cast<int>(random() % 4)); };
  std::vector<Pixels> fixtures;

  // Every length from none to past two blocks, so that each tail after the blocks of eight shows.
  for (int length = 0; length <= 19; ++length) {
    Pixels noise{"Noise" + std::to_string(length), {}};
    for (int n = 0; n < length; ++n) Append(noise, byte(), byte(), byte());
    fixtures.push_back(noise);
  }
  {
    Pixels noise{"NoiseOfFewCodes", {}};  // many runs of one or two pixels, colours coming back
    for (int n = 0; n < 3000; ++n) Append(noise, level(static_cast<int>(random() % 2)), level(7), level(63));
    fixtures.push_back(noise);
  }
  {
    // A block of one code, then a block whose run of that code ends at each place in it.
    Pixels ends{"RunsEndInsideABlock", {}};
    for (int end = 0; end <= 8; ++end) {
      for (int n = 0; n < 8; ++n) Append(ends, level(33), level(44), level(55));
      for (int n = 0; n < 8; ++n) Append(ends, level(n < end ? 33 : 34), level(44), level(55));
    }
    fixtures.push_back(ends);
  }
  {
    // Long flat stretches (low bits still varying), the same code again after other ones, and
    // each component's top six bits changing alone.
    Pixels flat{"FlatStretches", {}};
    for (int n = 0; n < 1000; ++n) Append(flat, level(0), level(0), level(0));
    for (int n = 0; n < 5; ++n) Append(flat, byte(), byte(), byte());
    for (int n = 0; n < 203; ++n) Append(flat, level(0), level(0), level(0));
    for (const int component : {0, 1, 2}) {
      for (int n = 0; n < 24; ++n) {
        Append(flat, component == 0 ? level(1) : level(0), component == 1 ? level(1) : level(0),
               component == 2 ? level(1) : level(0));
      }
    }
    Append(flat, 255, 255, 255, 77);
    fixtures.push_back(flat);
  }
  {
    Pixels edges{"TopBitsAtTheEdges", {}};  // 0x03 and 0x04 differ in code, 0xFC and 0xFF do not
    for (int n = 0; n < 40; ++n) {
      const std::uint8_t low = n % 3 == 0 ? 0x03 : 0x04;
      Append(edges, low, n % 2 ? 0xFC : 0xFF, low);
    }
    fixtures.push_back(edges);
  }
  return fixtures;
}

// The runs of the pixels' codes, found a pixel at a time.
struct Runs {
  std::vector<std::uint32_t> codes;
  std::vector<std::uint32_t> lengths;
};

Runs ExpectedRuns(const Pixels& pixels) {
  Runs runs;
  for (std::size_t n = 0; n < PixelCount(pixels); ++n) {
    const std::uint32_t code = CodeAt(pixels, n);
    if (n > 0 && code == runs.codes.back()) {
      ++runs.lengths.back();
    } else {
      runs.codes.push_back(code);
      runs.lengths.push_back(1);
    }
  }
  return runs;
}

using FindRuns = CodeRuns (*)(const std::uint8_t*, std::size_t, std::uint32_t*, std::uint32_t*, std::size_t);
using LookUp = void (*)(const std::uint8_t*, std::size_t, const std::uint8_t*, std::uint8_t*);

struct Path {
  const char* name;
  FindRuns findRuns;
  LookUp lookUp;
};

const Path kPaths[] = {{"fast", FindCodeRuns, LookUpCodes}, {"portable", FindCodeRunsPortable, LookUpCodesPortable}};

class ColourCodes : public ::testing::TestWithParam<Pixels> {};

TEST_P(ColourCodes, RunsWithRoomForAllAreThePixelsRuns) {
  const Pixels& pixels = GetParam();
  const Runs expected = ExpectedRuns(pixels);
  const std::size_t room = PixelCount(pixels);
  for (const Path& path : kPaths) {
    SCOPED_TRACE(path.name);
    std::vector<std::uint32_t> codes(room + 1);
    std::vector<std::uint32_t> starts(room + 1);
    const CodeRuns found = path.findRuns(pixels.bgr.data(), PixelCount(pixels), codes.data(), starts.data(), room);
    EXPECT_EQ(found.pixels, PixelCount(pixels));
    ASSERT_EQ(found.runs, expected.codes.size());
    codes.resize(found.runs);
    EXPECT_EQ(codes, expected.codes);
    ASSERT_EQ(starts[0], 0u);
    for (std::size_t k = 0; k < found.runs; ++k) EXPECT_EQ(starts[k + 1] - starts[k], expected.lengths[k]) << k;
  }
}

// Calls with little room each take some pixels; together their runs give every pixel its code.
TEST_P(ColourCodes, CallsOutOfRoomGoOnWhereTheyStopped) {
  const Pixels& pixels = GetParam();
  for (const Path& path : kPaths) {
    for (const std::size_t room : {1, 2, 7, 8, 9, 16, 17, 40}) {
      SCOPED_TRACE(std::string(path.name) + " room " + std::to_string(room));
      std::vector<std::uint32_t> codesOfPixels;
      for (std::size_t done = 0; done < PixelCount(pixels);) {
        std::vector<std::uint32_t> codes(room + 1);
        std::vector<std::uint32_t> starts(room + 1);
        const CodeRuns found =
            path.findRuns(&pixels.bgr[3 * done], PixelCount(pixels) - done, codes.data(), starts.data(), room);
        ASSERT_GT(found.pixels, 0u);
        ASSERT_LE(found.runs, room);
        ASSERT_EQ(starts[found.runs], found.pixels);
        for (std::size_t k = 0; k < found.runs; ++k) {
          if (k > 0) {
            EXPECT_NE(codes[k], codes[k - 1]) << "runs " << k - 1 << " and " << k << " of one code";
          }
          codesOfPixels.insert(codesOfPixels.end(), starts[k + 1] - starts[k], codes[k]);
        }
        done += found.pixels;
      }
      std::vector<std::uint32_t> expected;
      for (std::size_t n = 0; n < PixelCount(pixels); ++n) expected.push_back(CodeAt(pixels, n));
      EXPECT_EQ(codesOfPixels, expected);
    }
  }
}

TEST_P(ColourCodes, LookUpGivesEachPixelTheTableEntryOfItsCode) {
  const Pixels& pixels = GetParam();
  std::mt19937 random(7);
  std::vector<std::uint8_t> table(std::size_t{1} << 18);
  for (std::uint8_t& entry : table) entry = static_cast<std::uint8_t>(random());
  std::vector<std::uint8_t> expected;
  for (std::size_t n = 0; n < PixelCount(pixels); ++n) expected.push_back(table[CodeAt(pixels, n)]);
  for (const Path& path : kPaths) {
    SCOPED_TRACE(path.name);
    std::vector<std::uint8_t> indices(PixelCount(pixels));
    path.lookUp(pixels.bgr.data(), PixelCount(pixels), table.data(), indices.data());
    EXPECT_EQ(indices, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Pixels, ColourCodes, ::testing::ValuesIn(Fixtures()),
                         [](const ::testing::TestParamInfo<Pixels>& param) { return param.param.name; });

}  // namespace
}  // namespace quenzar::testing
