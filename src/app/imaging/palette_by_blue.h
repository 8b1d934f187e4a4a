// The popularity palette's entries in order of blue, for finding the entry nearest to a colour
// among those whose blue is near the colour's: distances are plain squared differences of 6-bit
// components, and of equally near entries the lowest index wins.
#pragma once

#include <array>
#include <cstdint>

class PaletteByBlue {
 public:
  static constexpr int kEntries = 256;
  static constexpr int kLevels = 64;
  using Components = std::array<std::int16_t, kEntries>;

  // The entries' 6-bit components, by index.
  PaletteByBlue(const Components& red, const Components& green, const Components& blue);

  // Writes at indices[blues[k]] the entry nearest to each colour of a histogram list: of this red
  // and green and those blues, the head's first; lists come in order of red and green. A colour
  // looks only at the entries whose blue part alone is no more than the distance of an entry
  // already found near it, less the list's least red and green part, so that near colours look
  // at few entries. With AVX2 where the processor has it.
  void MapList(int red, int green, const std::uint8_t* blues, int length, std::uint8_t* indices);
  // The same, an entry at a time on any processor: what the faster path must match.
  void MapListPortable(int red, int green, const std::uint8_t* blues, int length, std::uint8_t* indices);

  // The entries a colour looks at: places [from, to) in order of blue.
  struct Window {
    int from;
    int to;
  };

 private:
  // The red and green part of every entry's distance from colours of this red and green.
  void StartList(int red, int green);
  // How far the blue part of the nearest entry to the colour of this blue can be, from the
  // distance of the entry at `place`.
  int BlueBound(int place, int blue) const;
  // The places whose blue part from this blue is within the bound.
  Window WindowOf(int blueBound, int blue) const;
  int NearestPlacePortable(Window window, int blue) const;
  // Maps a list's colours, its red and green parts worked out, by nearestPlaces(windows, blues,
  // count, places), which finds the place of the entry nearest to each of count colours.
  template <class NearestPlaces>
  void MapColours(const std::uint8_t* blues, int length, std::uint8_t* indices, const NearestPlaces& nearestPlaces);

  // By place in order of blue; a key is the entry's index times 256 plus its place.
  alignas(32) Components red_;
  alignas(32) Components green_;
  alignas(32) Components blue_;
  alignas(32) Components redGreen_;
  int leastRedGreen_ = 0;
  alignas(32) std::array<std::uint16_t, kEntries> keys_;
  std::array<std::int16_t, kLevels + 1> firstOfBlue_;  // the first place of each blue and above
  int head_ = 0;                                       // the place of the entry nearest to the head of the list before
};
