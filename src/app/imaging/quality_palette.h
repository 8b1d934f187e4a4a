// The quality palette, for camera footage, where the most frequent colours crowd into a frame's
// large flat areas and leave small bright details to far colours. The frame's colours, counted in
// cells of 6 bits a component, are split into 256 boxes, each time cutting the box of most squared
// error where its two halves leave the least (Wu's criterion); a few k-means passes then move each
// entry to the mean of the colours nearest to it. A frame of at most 256 colours keeps them all.
// Every decision is made in integers and in a fixed order: the same frame gives the same palette
// and the same indices on every machine.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "colour_quantiser.h"
#include "imaging_result.h"
#include "palette_space.h"

// As QuantizeTgaBytesToGif, with the quality palette.
ImagingResult QuantizeTgaBytesToGifQuality(std::span<const std::uint8_t> tga, const char* tgaPath,
                                           const char* gifFileName);

// As QuantizeBgrRowsToGif, with the quality palette.
ImagingResult QuantizeBgrRowsToGifQuality(std::uint16_t width, std::uint16_t height, const BgrRows& rows,
                                          const char* sourcePath, const char* gifFileName);

class RegionSearch;

// Answers row y of a picture (0 the top row) as its pixels' blue, green and red bytes.
using PixelRows = std::function<const std::uint8_t*(std::size_t y)>;

class QualityPalette {
 public:
  static constexpr int kEntries = kPaletteEntries;
  // Colours are counted in cells of 6 bits a component, each keeping the sum of its colours.
  static constexpr int kCellBits = 6;
  static constexpr std::size_t kCells = std::size_t{1} << (3 * kCellBits);

  // Builds the palette of pixels of blue, green and red bytes; false when there is no memory.
  bool Build(const std::uint8_t* bgr, std::size_t pixels);
  // The same for the rows of a picture, read where they are: no copy of them is made.
  bool Build(std::size_t width, std::size_t height, const PixelRows& rows);
  // The palette index of each pixel: its own colour's for a frame of at most 256 colours, else
  // the entry nearest to the mean of its cell's colours.
  void MapPixels(const std::uint8_t* bgr, std::size_t pixels, std::uint8_t* indices) const;

  const Palette8& palette() const { return palette_; }
  // Entries in use, from 0; the others are black and no pixel maps to them.
  int size() const { return used_; }
  // Whether every colour of the frame has an entry of its own.
  bool exact() const { return exact_; }

  // The colours of one cell: how many, and the sums of the low 2 bits of each component, which
  // the cell's own position completes (a sum of whole components could overflow 32 bits).
  struct Cell {
    std::uint32_t count;
    std::uint32_t lowRed;
    std::uint32_t lowGreen;
    std::uint32_t lowBlue;
  };

 private:
  bool CollectExactColours(std::size_t width, std::size_t height, const PixelRows& rows);
  bool CountCells(std::size_t width, std::size_t height, const PixelRows& rows);
  void CountRow(const std::uint8_t* bgr, std::size_t pixels);
  void AddToCell(const std::uint8_t* bgr, std::uint32_t pixels);
  void MakePoints();
  void AddPoint(std::uint32_t cell);
  void SplitPoints();
  void Refine(const RegionSearch& search);
  void MapCells(const RegionSearch& search);
  void SetEntry(int index, std::int32_t red, std::int32_t green, std::int32_t blue);
  int Nearest(std::int32_t red, std::int32_t green, std::int32_t blue) const;
  bool InUse(std::uint32_t cell) const { return (present_[cell / 64] >> (cell % 64)) & 1; }

  Palette8 palette_;
  PaletteEntries entries_{};
  int used_ = 0;
  bool exact_ = false;
  // The frame's own colours (exact_), as red << 16 | green << 8 | blue, by entry.
  std::vector<std::uint32_t> exactColours_;
  std::array<std::uint32_t, 1024> exactKeys_{};  // colour + 1, 0 for a free slot
  std::array<std::uint8_t, 1024> exactIndex_{};
  // Otherwise the cells and the entry each one maps to.
  std::unique_ptr<Cell[]> cells_;
  std::unique_ptr<std::uint8_t[]> indexOf_;           // kCells, each one in use its entry
  std::array<std::uint64_t, kCells / 64> present_{};  // a bit per cell: in use in this frame
  std::size_t cellsInUse_ = 0;
  std::vector<PalettePoint> points_;
};
