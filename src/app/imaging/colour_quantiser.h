// Popularity colour quantiser: turns the temporary true-colour TGA frame into a GIF of at most
// 256 colours, 8 fixed colours plus the 248 most frequent 6-bit colours, without dithering.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "imaging_result.h"

// Reads the TGA at appState.lastFramePath twice (once to count its colours, once to feed the
// encoder) and writes gifFileName (a DOS-style path) through EncodeGif. The caller deletes the
// TGA afterwards.
ImagingResult QuantizeTgaToGif(const char* gifFileName);

// One 6-bit blue value seen with the red and green of its list.
struct ColorNode {
  std::int16_t blue;
  std::uint16_t count;  // pixels of this colour (saturating); after MapHistogram, its index
  ColorNode* next;
};

// Hands out zeroed nodes from blocks of 32000 bytes' worth and frees them all at once.
class NodePool {
 public:
  // A zeroed node, or nullptr when no memory is left.
  ColorNode* NewNode();
  void FreeAll();

 private:
  static constexpr std::size_t kNodesPerBlock = 32000 / 8;

  std::vector<std::unique_ptr<ColorNode[]>> blocks_;
  ColorNode* free_ = nullptr;
  std::size_t freeCount_ = 0;
};

// A list of nodes per 6-bit red and green, the head holding the list's smallest blue and the
// rest in order of arrival. An index by whole colour finds a node without walking its list.
class ColorHistogram {
 public:
  static constexpr int kLevels = 64;

  const ColorNode* Head(int red, int green) const { return heads_[ListOf(red, green)]; }
  ColorNode* Head(int red, int green) { return heads_[ListOf(red, green)]; }

  // The node of the colour, or nullptr when it has not been added.
  ColorNode* Find(int red, int green, int blue) const {
    return byColor_ ? byColor_[ColorOf(red, green, blue)] : nullptr;
  }

  // Adds a node for a colour not present yet: in front of the head when its blue is smaller
  // than the head's, else at the tail. nullptr when no memory is left.
  ColorNode* Insert(int red, int green, int blue, std::uint16_t count);

 private:
  static std::size_t ListOf(int red, int green) {
    return static_cast<std::size_t>(red * kLevels + green);
  }
  static std::size_t ColorOf(int red, int green, int blue) {
    return ListOf(red, green) * kLevels + static_cast<std::size_t>(blue);
  }

  std::array<ColorNode*, kLevels * kLevels> heads_{};
  std::array<ColorNode*, kLevels * kLevels> tails_{};
  std::unique_ptr<ColorNode*[]> byColor_;  // kLevels^3 entries, made by the first Insert
  NodePool pool_;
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
class ColorQuantiser {
 public:
  static constexpr int kFixedColors = 8;

  // Counts weight more pixels of the colour; false when no node memory is left.
  bool AddColor(int red, int green, int blue, std::uint16_t weight);
  // Entries 0..7 the fixed colours, 8..255 the most frequent colours by falling count.
  bool BuildPopularPalette();
  // The palette entry nearest to the colour; the lowest index wins a tie.
  int NearestPaletteIndex(int red, int green, int blue) const;
  // Replaces every histogram colour's count by its nearest palette index.
  void MapHistogram();
  // The index MapHistogram gave the colour.
  int LookupColorIndex(int red, int green, int blue) const;

  const Palette6& palette6() const { return palette6_; }
  // Each component scaled from 0..63 to 0..255.
  Palette8 MakePalette8() const;

 private:
  ColorHistogram histogram_;
  Palette6 palette6_;
};
