// Popularity colour quantiser: turns the temporary true-colour TGA frame into a GIF of at most
// 256 colours, 8 fixed colours plus the 248 most frequent 6-bit colours, without dithering.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <span>

#include "imaging_result.h"

// Reads the TGA at tgaPath and writes gifFileName (both DOS-style paths) through EncodeGif. The
// caller deletes the TGA afterwards.
ImagingResult QuantizeTgaToGif(const char* tgaPath, const char* gifFileName);

// The same for the bytes of a TGA file already in memory, such as the file just written;
// tgaPath names them in a failure. Bytes past the end of a short file read as 0.
ImagingResult QuantizeTgaBytesToGif(std::span<const std::uint8_t> tga, const char* tgaPath, const char* gifFileName);

// Answers image row y (0 the top row) as its pixels' blue, green and red bytes.
using BgrRows = std::function<const std::uint8_t*(std::uint16_t y)>;

// The same GIF for a frame held as rows of blue, green and red bytes, as a TGA file of those
// rows gives; sourcePath names the frame in a failure.
ImagingResult QuantizeBgrRowsToGif(std::uint16_t width, std::uint16_t height, const BgrRows& rows,
                                   const char* sourcePath, const char* gifFileName);

// The colours seen, by 6-bit red, green and blue. Each colour's count sits in a dense table; a
// list per red and green keeps the order in which the colours are met: its head the smallest
// blue of the list, the rest in order of arrival.
class ColourHistogram {
 public:
  static constexpr int kLevels = 64;
  static constexpr std::size_t kColours = std::size_t{kLevels} * kLevels * kLevels;

  // The tables, or false when there was no memory for them.
  bool Allocate();

  static std::uint32_t ColourOf(int red, int green, int blue) {
    return static_cast<std::uint32_t>((red * kLevels + green) * kLevels + blue);
  }

  bool Contains(std::uint32_t colour) const { return (present_[colour / kLevels] >> (colour % kLevels)) & 1; }
  // Adds weight to the colour's count, saturating at 65535; a colour met for the first time
  // joins its list, even with weight 0. Counts start at 0, so only a count of 0 asks whether
  // the colour was met.
  void Add(std::uint32_t colour, std::uint32_t weight) {
    const std::uint16_t count = counts_[colour];
    if (count == 0 && !Contains(colour)) Insert(colour);
    counts_[colour] = static_cast<std::uint16_t>(std::min<std::uint64_t>(std::uint64_t{count} + weight, 65535));
  }
  std::uint16_t Count(std::uint32_t colour) const { return counts_[colour]; }
  // Adds runs of colours, in order: run k is starts[k + 1] - starts[k] pixels of colour
  // colours[k], the same as that many Add(colours[k], 1). At most kMostRuns runs a call.
  static constexpr std::size_t kMostRuns = 256;
  void AddRuns(const std::uint32_t* colours, const std::uint32_t* starts, std::size_t runs);

  // Calls visit(red, green, blues, length) for every list that holds colours, in order of red
  // and green, with the list's blues in its own order.
  template <class Visit>
  void ForEachList(Visit&& visit) const {
    for (std::size_t list = 0; list < lengths_.size(); ++list) {
      if (lengths_[list] == 0) continue;
      visit(static_cast<int>(list / kLevels), static_cast<int>(list % kLevels), &order_[list * kLevels],
            static_cast<int>(lengths_[list]));
    }
  }

  // Calls visit(colour) for every colour, list by list in order of red and green, each list in
  // its own order.
  template <class Visit>
  void ForEachInListOrder(Visit&& visit) const {
    ForEachList([&](int red, int green, const std::uint8_t* blues, int length) {
      for (int i = 0; i < length; ++i) visit(ColourOf(red, green, blues[i]));
    });
  }

 private:
  void Insert(std::uint32_t colour);

  // calloc's memory: zero pages the system gives need no clearing, and only those touched cost.
  struct Free {
    void operator()(void* memory) const { std::free(memory); }
  };
  std::unique_ptr<std::uint16_t[], Free> counts_;  // kColours, 0 until the colour is counted
  std::unique_ptr<std::uint8_t[]> order_;          // kLevels blues per list, the first lengths_ used
  std::array<std::uint8_t, kLevels * kLevels> lengths_{};
  std::array<std::uint64_t, kLevels * kLevels> present_{};  // bit per blue
};

// The palette in 6-bit components, as it is built.
struct Palette6 {
  std::array<std::int16_t, 256> red{};
  std::array<std::int16_t, 256> green{};
  std::array<std::int16_t, 256> blue{};
};

// The palette in 8-bit components, as the encoder takes it.
struct Palette8 {
  std::array<int, 256> red{};
  std::array<int, 256> green{};
  std::array<int, 256> blue{};
};

// The histogram and the palette of one conversion. All colour components are 6-bit (0..63).
class ColourQuantiser {
 public:
  static constexpr int kFixedColours = 8;

  // Counts weight more pixels of the colour; false when no memory is left.
  bool AddColour(int red, int green, int blue, std::uint32_t weight);
  // Counts the pixels of blue, green and red bytes; false when no memory is left.
  bool CountPixels(const std::uint8_t* bgr, std::size_t pixels);
  // Entries 0..7 the fixed colours, 8..255 the most frequent colours by falling count.
  bool BuildPopularPalette();
  // The palette entry nearest to the colour; the lowest index wins a tie.
  int NearestPaletteIndex(int red, int green, int blue) const;
  // Gives every histogram colour its nearest palette index.
  void MapHistogram();
  // The index MapHistogram gave the colour.
  int LookupColourIndex(int red, int green, int blue) const;
  // The indices of pixels of blue, green and red bytes, all of whose colours were counted.
  void MapPixels(const std::uint8_t* bgr, std::size_t pixels, std::uint8_t* indices) const;

  const Palette6& palette6() const { return palette6_; }
  // Each component scaled from 0..63 to 0..255.
  Palette8 MakePalette8() const;

 private:
  bool Ready();

  ColourHistogram histogram_;
  bool allocated_ = false;
  std::unique_ptr<std::uint8_t[]> indexOf_;  // by colour, for the colours of the histogram
  Palette6 palette6_;
};
