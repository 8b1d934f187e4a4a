// The quantiser against a reference written as plainly as the algorithm reads: a list of nodes
// per 6-bit red and green in the order the histogram keeps them, the palette built by bubbling
// each new colour up from the last entry, and a search of all 256 entries per colour. Any
// faster bookkeeping in the real code must give the same palette and the same index per pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "gif_reader.h"
#include "imaging/colour_quantiser.h"
#include "last_frame_fixture.h"
#include "tga_fixture.h"

namespace quenzar::testing {
namespace {

class ReferenceQuantiser {
 public:
  struct Result {
    std::vector<std::uint8_t> colourTable;  // r, g, b of 256 entries
    std::vector<std::uint8_t> indices;      // one per pixel
  };

  static Result Quantize(const std::vector<Rgb8>& pixels) {
    ReferenceQuantiser q;
    for (const Rgb8& p : pixels) q.Add(p.red >> 2, p.green >> 2, p.blue >> 2, 1);
    q.BuildPalette();
    Result result;
    for (int i = 0; i < 256; ++i) {
      result.colourTable.push_back(static_cast<std::uint8_t>(q.red_[i] * 255 / 63));
      result.colourTable.push_back(static_cast<std::uint8_t>(q.green_[i] * 255 / 63));
      result.colourTable.push_back(static_cast<std::uint8_t>(q.blue_[i] * 255 / 63));
    }
    for (const Rgb8& p : pixels) {
      result.indices.push_back(static_cast<std::uint8_t>(q.Nearest(p.red >> 2, p.green >> 2, p.blue >> 2)));
    }
    return result;
  }

 private:
  struct Node {
    int blue;
    unsigned count;
  };

  // The head holds the list's smallest blue; any other newcomer goes to the tail.
  void Add(int red, int green, int blue, unsigned weight) {
    std::vector<Node>& list = lists_[red][green];
    for (Node& node : list) {
      if (node.blue == blue) {
        node.count = std::min(node.count + weight, 65535u);
        return;
      }
    }
    if (!list.empty() && list.front().blue > blue) {
      list.insert(list.begin(), Node{blue, weight});
    } else {
      list.push_back(Node{blue, weight});
    }
  }

  void BuildPalette() {
    static const int kFixed[8][3] = {{0, 0, 0},   {63, 0, 0},  {0, 63, 0},  {0, 0, 63},
                                     {63, 63, 0}, {0, 63, 63}, {63, 0, 63}, {63, 63, 63}};
    for (int i = 0; i < 8; ++i) {
      Add(kFixed[i][0], kFixed[i][1], kFixed[i][2], 0);
      red_[i] = kFixed[i][0];
      green_[i] = kFixed[i][1];
      blue_[i] = kFixed[i][2];
    }
    unsigned counts[256] = {};
    for (int red = 0; red < 64; ++red) {
      for (int green = 0; green < 64; ++green) {
        for (const Node& node : lists_[red][green]) {
          if (node.count <= counts[255]) continue;
          red_[255] = red;
          green_[255] = green;
          blue_[255] = node.blue;
          counts[255] = node.count;
          for (int k = 255; k > 8 && counts[k - 1] < counts[k]; --k) {
            std::swap(red_[k - 1], red_[k]);
            std::swap(green_[k - 1], green_[k]);
            std::swap(blue_[k - 1], blue_[k]);
            std::swap(counts[k - 1], counts[k]);
          }
        }
      }
    }
  }

  int Nearest(int red, int green, int blue) const {
    int best = 0;
    int bestDistance = -1;
    for (int i = 0; i < 256; ++i) {
      const int distance = (red_[i] - red) * (red_[i] - red) + (green_[i] - green) * (green_[i] - green) +
                           (blue_[i] - blue) * (blue_[i] - blue);
      if (bestDistance < 0 || distance < bestDistance) {
        best = i;
        bestDistance = distance;
      }
    }
    return best;
  }

  std::vector<Node> lists_[64][64];
  int red_[256] = {};
  int green_[256] = {};
  int blue_[256] = {};
};

struct Frame {
  std::string name;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::vector<Rgb8> pixels;
};

void PrintTo(const Frame& frame, std::ostream* os) { *os << frame.name; }

std::uint8_t LowBits(std::mt19937& random) { return static_cast<std::uint8_t>(random() % 4); }

Rgb8 From6(int red, int green, int blue, std::mt19937& random) {
  return {static_cast<std::uint8_t>(red * 4 + LowBits(random)), static_cast<std::uint8_t>(green * 4 + LowBits(random)),
          static_cast<std::uint8_t>(blue * 4 + LowBits(random))};
}

Rgb8 Random6(std::mt19937& random, int levels = 64) {
  return From6(static_cast<int>(random() % levels), static_cast<int>(random() % levels),
               static_cast<int>(random() % levels), random);
}

// Each colour repeated count times, in a shuffled order so that lists fill out of blue order.
Frame Shuffled(std::string name, std::uint16_t width, const std::vector<std::pair<Rgb8, int>>& counts,
               std::mt19937& random) {
  Frame frame{std::move(name), width, 0, {}};
  for (const auto& [colour, count] : counts) frame.pixels.insert(frame.pixels.end(), count, colour);
  std::shuffle(frame.pixels.begin(), frame.pixels.end(), random);
  while (frame.pixels.size() % width != 0) frame.pixels.push_back(frame.pixels.front());
  frame.height = static_cast<std::uint16_t>(frame.pixels.size() / width);
  return frame;
}

std::vector<Frame> Frames() {
  std::mt19937 random(20240611);
  std::vector<Frame> frames;

  for (int n = 0; n < 3; ++n) {
    Frame noise{"UniformNoise" + std::to_string(n), 64, 48, {}};
    for (int i = 0; i < 64 * 48; ++i) noise.pixels.push_back(Random6(random));
    frames.push_back(std::move(noise));
  }

  // Rows of one pixel, and a frame of one.
  for (const auto& [name, width, height] : {std::tuple{"OneColumn", 1, 40}, std::tuple{"OnePixel", 1, 1}}) {
    Frame thin{name, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), {}};
    for (int i = 0; i < width * height; ++i) thin.pixels.push_back(Random6(random, i % 2 == 0 ? 64 : 2));
    frames.push_back(std::move(thin));
  }

  // Runs across rows of a few colours one 6-bit step apart, each pixel with low bits of its own.
  {
    Frame runs{"RunsOfNeighbouringColours", 97, 40, {}};
    const int steps[][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {0, 0, 2}};
    while (runs.pixels.size() < std::size_t{97} * 40) {
      const int* step = steps[random() % std::size(steps)];
      for (int n = 1 + static_cast<int>(random() % 60); n > 0; --n) {
        runs.pixels.push_back(From6(30 + step[0], 40 + step[1], 20 + step[2], random));
      }
    }
    runs.pixels.resize(std::size_t{97} * 40);
    frames.push_back(std::move(runs));
  }

  // Few levels per component: colours share lists and counts vary, with many ties.
  {
    Frame skewed{"SkewedCountsFewLevels", 120, 90, {}};
    for (int i = 0; i < 120 * 90; ++i) {
      const int level = static_cast<int>(std::min(random() % 10, random() % 10));
      skewed.pixels.push_back(
          From6(level * 7, static_cast<int>(random() % 8) * 9, static_cast<int>(random() % 12) * 5, random));
    }
    frames.push_back(std::move(skewed));
  }

  // 200 colours of count 3 and 100 of count 2: 48 of the latter tie for the last entries, and
  // the scan order alone decides which.
  {
    std::vector<std::pair<Rgb8, int>> counts;
    for (int i = 0; i < 300; ++i) {
      const Rgb8 colour = From6(10 + i % 5, 20 + (i / 5) % 6, 63 - i / 30 * 3, random);
      counts.emplace_back(colour, i < 200 ? 3 : 2);
    }
    frames.push_back(Shuffled("TiesAtTheLastEntry", 50, counts, random));
  }

  // The fixed colours among popular ones: each exactly, and colours one step from them.
  {
    std::vector<std::pair<Rgb8, int>> counts;
    const int fixed[8][3] = {{0, 0, 0},   {63, 0, 0},  {0, 63, 0},  {0, 0, 63},
                             {63, 63, 0}, {0, 63, 63}, {63, 0, 63}, {63, 63, 63}};
    for (int i = 0; i < 8; ++i) {
      counts.emplace_back(From6(fixed[i][0], fixed[i][1], fixed[i][2], random), 40 + i);
      counts.emplace_back(From6(std::max(fixed[i][0] - 1, 0), fixed[i][1], std::min(fixed[i][2] + 1, 63), random), 3);
    }
    for (int i = 0; i < 400; ++i) counts.emplace_back(Random6(random), 1 + static_cast<int>(random() % 4));
    frames.push_back(Shuffled("FixedColoursAmongOthers", 64, counts, random));
  }

  // Counts that saturate at 65535 and then tie.
  {
    std::vector<std::pair<Rgb8, int>> counts = {
        {From6(30, 30, 30, random), 66000}, {From6(12, 40, 5, random), 70000}, {From6(12, 40, 2, random), 65535}};
    for (int i = 0; i < 260; ++i) counts.emplace_back(Random6(random), 1);
    frames.push_back(Shuffled("SaturatedCounts", 500, counts, random));
  }

  // Rows of eight pixels of one colour beside rows that are not: A fills two rows (16 pixels),
  // B one row and seven pixels of the next (15), and B comes first in the scan, so A leads the
  // palette only if every pixel of a flat row counts.
  {
    const Rgb8 a = From6(40, 10, 10, random), b = From6(20, 10, 10, random), c = From6(1, 2, 3, random);
    Frame rows{"FlatRowsCountInFull", 8, 4, {}};
    rows.pixels.insert(rows.pixels.end(), 16, a);
    rows.pixels.insert(rows.pixels.end(), {b, c, b, b, b, b, b, b});
    rows.pixels.insert(rows.pixels.end(), 8, b);
    frames.push_back(std::move(rows));
  }

  // Runs of one colour that end inside a block of eight, at every place in it, after a flat
  // block.
  {
    const Rgb8 a = From6(33, 44, 55, random), c = From6(2, 60, 9, random);
    Frame ends{"RunsEndInsideABlock", 16, 8, {}};
    for (int end = 0; end < 8; ++end) {
      ends.pixels.insert(ends.pixels.end(), 8, a);
      for (int x = 0; x < 8; ++x) ends.pixels.push_back(x < end ? a : c);
    }
    frames.push_back(std::move(ends));
  }

  // Camera-like: a gradient under grain, with a flat patch, black and white clipped areas and an
  // odd width, so that rows of eight pixels of one colour, long lists and colours left out of
  // the palette all meet.
  {
    Frame camera{"CameraLikeGradientWithGrain", 161, 97, {}};
    for (int y = 0; y < camera.height; ++y) {
      for (int x = 0; x < camera.width; ++x) {
        const int grain = static_cast<int>(random() % 13) - 6;
        const auto level = [&](int base) { return static_cast<std::uint8_t>(std::clamp(base + grain, 0, 255)); };
        Rgb8 pixel{level(x * 3 / 2 + y / 3), level(40 + y * 2), level(220 - x)};
        if (x >= 100 && x < 140 && y >= 20 && y < 50) pixel = {90, 150, 30};            // flat
        if (x < 12) pixel = {0, static_cast<std::uint8_t>(random() % 3), 0};            // crushed shadow
        if (y > 90) pixel = {255, 255, static_cast<std::uint8_t>(252 + random() % 4)};  // clipped
        camera.pixels.push_back(pixel);
      }
    }
    frames.push_back(std::move(camera));
  }

  // Lists holding every blue, each blue a count of its own: the entries of a blue compete in red
  // and green alone, and equally near entries of different blues tie.
  {
    std::vector<std::pair<Rgb8, int>> counts;
    for (int list = 0; list < 12; ++list) {
      const int red = 5 + list * 5;
      const int green = 60 - list * 4;
      for (int blue = 0; blue < 64; ++blue) {
        counts.emplace_back(From6(red, green, blue, random), 1 + (blue * 7 + list) % 9);
      }
    }
    frames.push_back(Shuffled("ListsOfEveryBlue", 96, counts, random));
  }

  const Rgb8 singles[] = {{0, 0, 0},     {255, 0, 0},   {3, 255, 2},     {1, 1, 254},    {252, 255, 0},
                          {0, 253, 255}, {255, 3, 255}, {255, 255, 255}, Random6(random)};
  for (std::size_t i = 0; i < std::size(singles); ++i) {
    frames.push_back(Frame{"SingleColour" + std::to_string(i), 5, 3, std::vector<Rgb8>(15, singles[i])});
  }
  return frames;
}

class QuantiserAgainstReference : public LastFrameTest, public ::testing::WithParamInterface<Frame> {};

TEST_P(QuantiserAgainstReference, GivesTheSamePaletteAndIndices) {
  const Frame& frame = GetParam();
  ASSERT_EQ(frame.pixels.size(), std::size_t{frame.width} * frame.height);
  WriteFileBytes(tgaPath, MakeTga(frame.width, frame.height, frame.pixels));
  ASSERT_TRUE(QuantizeTgaToGif(appState.lastFramePath, gifPath.c_str()).ok());
  const DecodedGif gif = DecodeGif(ReadFileBytes(gifPath));
  ASSERT_EQ(gif.error, "");

  const ReferenceQuantiser::Result expected = ReferenceQuantiser::Quantize(frame.pixels);
  EXPECT_TRUE(gif.colourTable == expected.colourTable) << "palettes differ";
  ASSERT_EQ(gif.indices.size(), expected.indices.size());
  std::size_t firstMismatch = 0;
  while (firstMismatch < expected.indices.size() && gif.indices[firstMismatch] == expected.indices[firstMismatch]) {
    ++firstMismatch;
  }
  EXPECT_EQ(firstMismatch, expected.indices.size()) << "indices differ first at pixel " << firstMismatch;
}

INSTANTIATE_TEST_SUITE_P(Frames, QuantiserAgainstReference, ::testing::ValuesIn(Frames()),
                         [](const ::testing::TestParamInfo<Frame>& param) { return param.param.name; });

}  // namespace
}  // namespace quenzar::testing
