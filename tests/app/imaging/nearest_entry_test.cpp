#include "imaging/nearest_entry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace quenzar::testing {
namespace {

PalettePoint PointAt(std::int32_t red, std::int32_t green, std::int32_t blue) {
  PalettePoint p{};
  p.count = 1;
  p.red = red;
  p.green = green;
  p.blue = blue;
  return p;
}

PaletteEntries AllUnused() {
  PaletteEntries e{};
  e.red.fill(kUnusedEntry);
  e.green.fill(kUnusedEntry);
  e.blue.fill(kUnusedEntry);
  return e;
}

void SetEntry(PaletteEntries& e, std::size_t i, std::int32_t red, std::int32_t green, std::int32_t blue) {
  e.red[i] = red;
  e.green[i] = green;
  e.blue[i] = blue;
}

struct Case {
  const char* name;
  PaletteEntries entries;
  std::vector<PalettePoint> points;
};

// Palettes and colours where a search by regions could go wrong: every cell of the cube against a
// full palette, crowded entries (many candidates a region), entries few and far (every region
// reaching far), equal entries and colours halfway between two entries, the cube's corners.
std::vector<Case> Cases() {
  std::mt19937 random(24);
  const auto component = [&] { return static_cast<std::int32_t>(random() % 256); };
  std::vector<Case> cases;

  Case spread{"a full palette over the cube", AllUnused(), {}};
  for (std::size_t i = 0; i < kPaletteEntries; ++i) SetEntry(spread.entries, i, component(), component(), component());
  for (int n = 0; n < 6000; ++n) spread.points.push_back(PointAt(component(), component(), component()));
  cases.push_back(spread);

  Case crowded{"entries crowded into one corner", AllUnused(), {}};
  for (std::size_t i = 0; i < kPaletteEntries; ++i)
    SetEntry(crowded.entries, i, 100 + component() % 40, 60 + component() % 40, 30 + component() % 40);
  for (int n = 0; n < 3000; ++n)
    crowded.points.push_back(PointAt(90 + component() % 60, 50 + component() % 60, 20 + component() % 60));
  cases.push_back(crowded);

  Case few{"three entries in use, the rest unused", AllUnused(), {}};
  SetEntry(few.entries, 7, 0, 0, 0);
  SetEntry(few.entries, 100, 255, 255, 255);
  SetEntry(few.entries, 255, 250, 10, 128);
  for (int n = 0; n < 2000; ++n) few.points.push_back(PointAt(component(), component(), component()));
  for (const std::int32_t r : {0, 255})
    for (const std::int32_t g : {0, 255})
      for (const std::int32_t b : {0, 255}) few.points.push_back(PointAt(r, g, b));
  cases.push_back(few);

  // Pairs of equal entries, and entries two steps apart in one component with colours between.
  Case ties{"equal entries and colours halfway", AllUnused(), {}};
  for (std::size_t i = 0; i < 64; ++i) {
    const auto v = static_cast<std::int32_t>(4 * i);
    SetEntry(ties.entries, 2 * i, v, 128, 255 - v);
    SetEntry(ties.entries, 255 - i, v, 128, 255 - v);
    SetEntry(ties.entries, 2 * i + 1, v + 2, 128, 255 - v);
    ties.points.push_back(PointAt(v, 128, 255 - v));
    ties.points.push_back(PointAt(v + 1, 128, 255 - v));
    ties.points.push_back(PointAt(v + 1, 127, 254 - v));
  }
  cases.push_back(ties);
  return cases;
}

// Each path of the search gives what a look at every entry gives: the nearest entry, the lowest
// among equals, and its distance.
TEST(RegionSearch, FindsWhatALookAtEveryEntryFindsOnEveryPath) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const RegionSearch search(c.points);
    for (const RegionSearch::Path path : {RegionSearch::Path::kFastest, RegionSearch::Path::kPortable}) {
      SCOPED_TRACE(path == RegionSearch::Path::kFastest ? "fastest" : "portable");
      std::vector<std::uint8_t> index(c.points.size());
      std::vector<std::uint32_t> distance(c.points.size());
      search.Run(c.entries, index.data(), distance.data(), path);
      for (std::size_t k = 0; k < c.points.size(); ++k) {
        const PalettePoint& p = c.points[k];
        const int expected = NearestEntry(c.entries, p.red, p.green, p.blue);
        const auto e = static_cast<std::size_t>(expected);
        const std::int32_t dr = c.entries.red[e] - p.red;
        const std::int32_t dg = c.entries.green[e] - p.green;
        const std::int32_t db = c.entries.blue[e] - p.blue;
        ASSERT_EQ(index[k], expected) << p.red << "," << p.green << "," << p.blue;
        ASSERT_EQ(distance[k],
                  static_cast<std::uint32_t>(kRedWeight * dr * dr + kGreenWeight * dg * dg + kBlueWeight * db * db))
            << p.red << "," << p.green << "," << p.blue;
      }
    }
  }
}

}  // namespace
}  // namespace quenzar::testing
