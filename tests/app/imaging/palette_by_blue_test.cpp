// The nearest entries of histogram lists, on this machine's fast path and on the portable one,
// against a search of all 256 entries that keeps the lowest index among equally near ones.
#include "imaging/palette_by_blue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace quenzar::testing {
namespace {

struct Palette {
  std::string name;
  PaletteByBlue::Components red{};
  PaletteByBlue::Components green{};
  PaletteByBlue::Components blue{};
};

void PrintTo(const Palette& palette, std::ostream* os) { *os << palette.name; }

int Nearest(const Palette& palette, int red, int green, int blue) {
  int best = 0;
  int bestDistance = -1;
  for (int i = 0; i < PaletteByBlue::kEntries; ++i) {
    const int dr = palette.red[i] - red;
    const int dg = palette.green[i] - green;
    const int db = palette.blue[i] - blue;
    const int distance = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

std::vector<Palette> Palettes() {
  std::mt19937 random(424242);
  const auto component = [&](int levels, int step = 1) {
    return static_cast<std::int16_t>(static_cast<int>(random() % static_cast<unsigned>(levels)) * step);
  };
  std::vector<Palette> palettes;

  Palette spread{"Random", {}, {}, {}};
  for (int i = 0; i < PaletteByBlue::kEntries; ++i) {
    spread.red[i] = component(64);
    spread.green[i] = component(64);
    spread.blue[i] = component(64);
  }
  palettes.push_back(spread);

  // Components on a coarse grid: many entries equally near a colour, and repeated entries.
  Palette coarse{"FewLevelsWithTies", {}, {}, {}};
  for (int i = 0; i < PaletteByBlue::kEntries; ++i) {
    coarse.red[i] = component(4, 21);
    coarse.green[i] = component(4, 21);
    coarse.blue[i] = component(4, 21);
  }
  palettes.push_back(coarse);

  // As a popularity palette of a camera frame: clustered entries, the eight fixed colours first
  // and the rest of a short palette left black.
  Palette clustered{"ClusteredWithFixedAndUnfilled", {}, {}, {}};
  const int fixed[8][3] = {{0, 0, 0},   {63, 0, 0},  {0, 63, 0},  {0, 0, 63},
                           {63, 63, 0}, {0, 63, 63}, {63, 0, 63}, {63, 63, 63}};
  for (int i = 0; i < 8; ++i) {
    clustered.red[i] = static_cast<std::int16_t>(fixed[i][0]);
    clustered.green[i] = static_cast<std::int16_t>(fixed[i][1]);
    clustered.blue[i] = static_cast<std::int16_t>(fixed[i][2]);
  }
  for (int i = 8; i < 200; ++i) {
    const int centre = i % 3 * 20 + 10;
    clustered.red[i] = static_cast<std::int16_t>(centre + component(7) - 3);
    clustered.green[i] = static_cast<std::int16_t>(centre + component(7) - 3);
    clustered.blue[i] = static_cast<std::int16_t>(63 - centre + component(7) - 3);
  }
  palettes.push_back(clustered);

  Palette oneBlue{"AllOfOneBlue", {}, {}, {}};
  for (int i = 0; i < PaletteByBlue::kEntries; ++i) {
    oneBlue.red[i] = component(64);
    oneBlue.green[i] = component(64);
    oneBlue.blue[i] = 63;
  }
  palettes.push_back(oneBlue);
  return palettes;
}

// The lists of a histogram in order of red and green: every blue in some, one in others, the
// head the smallest blue and the rest in no order.
struct List {
  int red;
  int green;
  std::vector<std::uint8_t> blues;
};

std::vector<List> Lists() {
  std::mt19937 random(99);
  std::vector<List> lists;
  for (int red = 0; red < 64; red += 3) {
    for (int green = red % 5; green < 64; green += 7) {
      List list{red, green, {}};
      const int kind = static_cast<int>(random() % 4);
      for (int blue = 0; blue < 64; ++blue) {
        if (kind == 0 || random() % 8 == 0 || (kind == 1 && blue == red)) {
          list.blues.push_back(static_cast<std::uint8_t>(blue));
        }
      }
      if (list.blues.empty()) list.blues.push_back(static_cast<std::uint8_t>(random() % 64));
      std::shuffle(list.blues.begin() + 1, list.blues.end(), random);
      lists.push_back(list);
    }
  }
  return lists;
}

class PaletteByBlueTest : public ::testing::TestWithParam<Palette> {};

TEST_P(PaletteByBlueTest, MapsEveryColourOfEachListToTheNearestEntryWithTheLowestIndex) {
  const Palette& palette = GetParam();
  PaletteByBlue fast(palette.red, palette.green, palette.blue);
  PaletteByBlue portable(palette.red, palette.green, palette.blue);
  for (const List& list : Lists()) {
    std::vector<std::uint8_t> fastIndices(64);
    std::vector<std::uint8_t> portableIndices(64);
    const int length = static_cast<int>(list.blues.size());
    fast.MapList(list.red, list.green, list.blues.data(), length, fastIndices.data());
    portable.MapListPortable(list.red, list.green, list.blues.data(), length, portableIndices.data());
    for (const std::uint8_t blue : list.blues) {
      const int expected = Nearest(palette, list.red, list.green, blue);
      ASSERT_EQ(fastIndices[blue], expected) << "fast, colour " << list.red << " " << list.green << " " << int{blue};
      ASSERT_EQ(portableIndices[blue], expected)
          << "portable, colour " << list.red << " " << list.green << " " << int{blue};
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Palettes, PaletteByBlueTest, ::testing::ValuesIn(Palettes()),
                         [](const ::testing::TestParamInfo<Palette>& param) { return param.param.name; });

}  // namespace
}  // namespace quenzar::testing
