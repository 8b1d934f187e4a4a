#include "quality_palette.h"

#include <algorithm>
#include <bit>
#include <new>

#include "bgr_blocks.h"
#include "box_split.h"
#include "gif_encoder.h"
#include "nearest_entry.h"

namespace {

constexpr std::size_t kTgaHeaderBytes = 18;
constexpr int kTgaTrueColourType = 2;
constexpr std::size_t kBgrBytes = 3;

// k-means passes after the split; each moves every entry to the mean of the colours nearest to
// it. The first ones gain the most: the split's boxes are already close.
constexpr int kRefinePasses = 3;

std::uint32_t CellOf(const std::uint8_t* bgr) {
  constexpr int kShift = 8 - QualityPalette::kCellBits;
  return static_cast<std::uint32_t>(((bgr[2] >> kShift) << (2 * QualityPalette::kCellBits)) |
                                    ((bgr[1] >> kShift) << QualityPalette::kCellBits) | (bgr[0] >> kShift));
}

// The rounded mean of the low 2 bits of `count` colours, `low` their sum: RoundedMean(low, count)
// without dividing, as the mean is 0 to 3 (the cell's mean is its base plus this one, exactly).
std::int32_t RoundedLowMean(std::uint64_t low, std::uint64_t count) {
  return static_cast<std::int32_t>(2 * low >= count) + static_cast<std::int32_t>(2 * low >= 3 * count) +
         static_cast<std::int32_t>(2 * low >= 5 * count);
}

std::uint32_t ColourOf(const std::uint8_t* bgr) {
  return (std::uint32_t{bgr[2]} << 16) | (std::uint32_t{bgr[1]} << 8) | bgr[0];
}

// Whether the eight pixels from `bgr` are of one colour: their 24 bytes read the same one pixel on.
bool EightOfOneColour(const std::uint8_t* bgr) { return EightPixelsAgree(bgr, ~std::uint64_t{0}); }

std::size_t ExactSlot(std::uint32_t colour) { return (colour * 2654435761u) >> 22; }  // 1024 slots

// A copy of a short file's bytes with the missing ones 0, so every pixel can be read.
std::vector<std::uint8_t> Padded(std::span<const std::uint8_t> bytes, std::size_t size) {
  std::vector<std::uint8_t> padded(size, 0);
  std::copy(bytes.begin(), bytes.end(), padded.begin());
  return padded;
}

}  // namespace

void QualityPalette::SetEntry(int index, std::int32_t red, std::int32_t green, std::int32_t blue) {
  entries_.red[static_cast<std::size_t>(index)] = red;
  entries_.green[static_cast<std::size_t>(index)] = green;
  entries_.blue[static_cast<std::size_t>(index)] = blue;
}

bool QualityPalette::Build(const std::uint8_t* bgr, std::size_t pixels) {
  return Build(pixels, 1, [bgr](std::size_t) { return bgr; });
}

bool QualityPalette::Build(std::size_t width, std::size_t height, const PixelRows& rows) {
  used_ = 0;
  palette_ = {};
  for (int i = 0; i < kEntries; ++i) SetEntry(i, kUnusedEntry, kUnusedEntry, kUnusedEntry);
  exact_ = CollectExactColours(width, height, rows);
  if (exact_) {
    used_ = static_cast<int>(exactColours_.size());
    for (int i = 0; i < used_; ++i) {
      const std::uint32_t c = exactColours_[static_cast<std::size_t>(i)];
      SetEntry(i, static_cast<std::int32_t>(c >> 16), static_cast<std::int32_t>((c >> 8) & 0xFF),
               static_cast<std::int32_t>(c & 0xFF));
    }
  } else {
    if (!CountCells(width, height, rows)) return false;
    MakePoints();
    const RegionSearch search(points_);  // the points grouped once for every search
    if (points_.size() <= kEntries) {
      // Each cell its own entry, at the mean of its colours.
      used_ = static_cast<int>(points_.size());
      for (int i = 0; i < used_; ++i) {
        const PalettePoint& p = points_[static_cast<std::size_t>(i)];
        SetEntry(i, p.red, p.green, p.blue);
      }
    } else {
      SplitPoints();
      Refine(search);
    }
    MapCells(search);
  }
  for (int i = 0; i < used_; ++i) {
    palette_.red[static_cast<std::size_t>(i)] = entries_.red[static_cast<std::size_t>(i)];
    palette_.green[static_cast<std::size_t>(i)] = entries_.green[static_cast<std::size_t>(i)];
    palette_.blue[static_cast<std::size_t>(i)] = entries_.blue[static_cast<std::size_t>(i)];
  }
  return true;
}

bool QualityPalette::CollectExactColours(std::size_t width, std::size_t height, const PixelRows& rows) {
  exactColours_.clear();
  exactKeys_.fill(0);
  std::uint32_t last = UINT32_MAX;
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* row = rows(y);
    for (std::size_t n = 0; n < width; ++n) {
      const std::uint32_t colour = ColourOf(row + n * kBgrBytes);
      if (colour == last) continue;
      last = colour;
      std::size_t slot = ExactSlot(colour);
      while (exactKeys_[slot] != 0 && exactKeys_[slot] != colour + 1) slot = (slot + 1) % exactKeys_.size();
      if (exactKeys_[slot] != 0) continue;
      if (exactColours_.size() == kEntries) return false;
      exactKeys_[slot] = colour + 1;
      exactIndex_[slot] = static_cast<std::uint8_t>(exactColours_.size());
      exactColours_.push_back(colour);
    }
  }
  return true;
}

bool QualityPalette::CountCells(std::size_t width, std::size_t height, const PixelRows& rows) {
  // The tables are not cleared: a cell is read only once its bit says this frame has set it.
  if (!cells_) {
    cells_.reset(new (std::nothrow) Cell[kCells]);
    indexOf_.reset(new (std::nothrow) std::uint8_t[kCells]);
    if (!cells_ || !indexOf_) {
      cells_.reset();
      return false;
    }
  }
  present_.fill(0);
  cellsInUse_ = 0;
  for (std::size_t y = 0; y < height; ++y) CountRow(rows(y), width);
  return true;
}

void QualityPalette::CountRow(const std::uint8_t* bgr, std::size_t pixels) {
  // Eight pixels at a time: those of one colour (flat areas, the black of letterboxing) are
  // counted at once, the others one by one. Measuring each run's length instead would cost a
  // mispredicted branch at most pixels of grainy footage.
  constexpr std::size_t kEight = 8;
  std::size_t n = 0;
  for (; n + kEight <= pixels; n += kEight) {
    const std::uint8_t* p = bgr + n * kBgrBytes;
    if (EightOfOneColour(p)) {
      AddToCell(p, kEight);
      continue;
    }
    for (std::size_t k = 0; k < kEight; ++k) AddToCell(p + k * kBgrBytes, 1);
  }
  for (; n < pixels; ++n) AddToCell(bgr + n * kBgrBytes, 1);
}

void QualityPalette::AddToCell(const std::uint8_t* bgr, std::uint32_t pixels) {
  const std::uint32_t index = CellOf(bgr);
  Cell& cell = cells_[index];
  if (!InUse(index)) {
    present_[index / 64] |= std::uint64_t{1} << (index % 64);
    ++cellsInUse_;
    cell = {};
  }
  cell.count += pixels;
  cell.lowRed += pixels * (bgr[2] & 3u);
  cell.lowGreen += pixels * (bgr[1] & 3u);
  cell.lowBlue += pixels * (bgr[0] & 3u);
}

void QualityPalette::MakePoints() {
  points_.clear();
  points_.reserve(cellsInUse_);
  // In the order of the cells, not of their meeting: the same colours give the same points.
  for (std::size_t word = 0; word < present_.size(); ++word) {
    for (std::uint64_t bits = present_[word]; bits != 0; bits &= bits - 1) {
      const auto index = static_cast<std::uint32_t>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
      AddPoint(index);
    }
  }
}

void QualityPalette::AddPoint(std::uint32_t index) {
  constexpr std::uint32_t kMask = (1u << kCellBits) - 1;
  constexpr int kShift = 8 - kCellBits;
  const Cell& cell = cells_[index];
  PalettePoint p{};
  p.cell = index;
  p.count = cell.count;
  // The cell's least colour; its colours add their low bits to it.
  const std::uint32_t baseRed = ((index >> (2 * kCellBits)) & kMask) << kShift;
  const std::uint32_t baseGreen = ((index >> kCellBits) & kMask) << kShift;
  const std::uint32_t baseBlue = (index & kMask) << kShift;
  p.sumRed = std::uint64_t{cell.count} * baseRed + cell.lowRed;
  p.sumGreen = std::uint64_t{cell.count} * baseGreen + cell.lowGreen;
  p.sumBlue = std::uint64_t{cell.count} * baseBlue + cell.lowBlue;
  p.red = static_cast<std::int32_t>(baseRed) + RoundedLowMean(cell.lowRed, cell.count);
  p.green = static_cast<std::int32_t>(baseGreen) + RoundedLowMean(cell.lowGreen, cell.count);
  p.blue = static_cast<std::int32_t>(baseBlue) + RoundedLowMean(cell.lowBlue, cell.count);
  p.weight = WeightedSquares(p.sumRed, p.sumGreen, p.sumBlue, p.count);
  points_.push_back(p);
}

void QualityPalette::SplitPoints() {
  const std::vector<BoxMean> means = SplitIntoBoxes(points_, kEntries);
  used_ = static_cast<int>(means.size());
  for (int i = 0; i < used_; ++i) {
    const BoxMean& m = means[static_cast<std::size_t>(i)];
    SetEntry(i, m.red, m.green, m.blue);
  }
}

void QualityPalette::Refine(const RegionSearch& search) {
  std::vector<std::uint8_t> nearest(points_.size());
  std::vector<std::uint32_t> distance(points_.size());
  for (int pass = 0; pass < kRefinePasses; ++pass) {
    search.Run(entries_, nearest.data(), distance.data());
    std::array<std::uint64_t, kEntries> count{};
    std::array<std::uint64_t, kEntries> red{};
    std::array<std::uint64_t, kEntries> green{};
    std::array<std::uint64_t, kEntries> blue{};
    for (std::size_t k = 0; k < points_.size(); ++k) {
      const PalettePoint& p = points_[k];
      const std::size_t e = nearest[k];
      count[e] += p.count;
      red[e] += p.sumRed;
      green[e] += p.sumGreen;
      blue[e] += p.sumBlue;
    }
    bool moved = false;
    std::vector<int> idle;
    for (int i = 0; i < kEntries; ++i) {
      const auto e = static_cast<std::size_t>(i);
      if (count[e] == 0) {
        idle.push_back(i);
        continue;
      }
      const std::int32_t r = RoundedMean(red[e], count[e]);
      const std::int32_t g = RoundedMean(green[e], count[e]);
      const std::int32_t b = RoundedMean(blue[e], count[e]);
      moved |= r != entries_.red[e] || g != entries_.green[e] || b != entries_.blue[e];
      SetEntry(i, r, g, b);
    }
    // An entry no colour is nearest to (or none yet in use) goes where the colours are worst
    // served: the point of most error, count x distance, the first among equals.
    for (const int i : idle) {
      std::size_t worst = points_.size();
      std::uint64_t worstError = 0;
      for (std::size_t k = 0; k < points_.size(); ++k) {
        const std::uint64_t error = std::uint64_t{points_[k].count} * distance[k];
        if (error > worstError) {
          worst = k;
          worstError = error;
        }
      }
      if (worst == points_.size()) break;  // every colour has an entry of its own
      const PalettePoint& p = points_[worst];
      SetEntry(i, p.red, p.green, p.blue);
      distance[worst] = 0;
      used_ = std::max(used_, i + 1);
      moved = true;
    }
    if (!moved) break;
  }
  // Entries beyond the last in use stay far away; any idle one below it keeps its colour.
}

void QualityPalette::MapCells(const RegionSearch& search) {
  std::vector<std::uint8_t> nearest(points_.size());
  search.Run(entries_, nearest.data(), nullptr);
  for (std::size_t k = 0; k < points_.size(); ++k) indexOf_[points_[k].cell] = nearest[k];
}

int QualityPalette::Nearest(std::int32_t red, std::int32_t green, std::int32_t blue) const {
  return NearestEntry(entries_, red, green, blue);
}

void QualityPalette::MapPixels(const std::uint8_t* bgr, std::size_t pixels, std::uint8_t* indices) const {
  if (exact_) {
    for (std::size_t n = 0; n < pixels; ++n) {
      const std::uint8_t* p = bgr + n * kBgrBytes;
      const std::uint32_t colour = ColourOf(p);
      std::size_t slot = ExactSlot(colour);
      while (exactKeys_[slot] != 0 && exactKeys_[slot] != colour + 1) slot = (slot + 1) % exactKeys_.size();
      indices[n] = exactKeys_[slot] != 0 ? exactIndex_[slot] : static_cast<std::uint8_t>(Nearest(p[2], p[1], p[0]));
    }
    return;
  }
  for (std::size_t n = 0; n < pixels; ++n) {
    const std::uint8_t* p = bgr + n * kBgrBytes;
    const std::uint32_t cell = CellOf(p);
    // A colour the palette was not built from: its own nearest entry.
    indices[n] = InUse(cell) ? indexOf_[cell] : static_cast<std::uint8_t>(Nearest(p[2], p[1], p[0]));
  }
}

namespace {

// The palette fitted to the frame's rows (0 the top row), then the frame encoded with it. The rows
// are read where they are: twice, once for the palette and once for the indices.
ImagingResult EncodeWithQualityPalette(std::uint16_t width, std::uint16_t height, const PixelRows& rows,
                                       const char* sourcePath, const char* gifFileName) {
  std::unique_ptr<QualityPalette> palette(new (std::nothrow) QualityPalette);
  if (!palette || !palette->Build(width, height, rows)) return ImagingFailure(ImagingError::kOutOfMemory, sourcePath);
  const Palette8& table = palette->palette();
  return EncodeGifRows(gifFileName, width, height, 0, 8, table.red, table.green, table.blue,
                       [&](std::uint16_t y, std::uint8_t* scratch) {
                         palette->MapPixels(rows(y), width, scratch);
                         return scratch;
                       });
}

}  // namespace

ImagingResult QuantizeBgrRowsToGifQuality(std::uint16_t width, std::uint16_t height, const BgrRows& rows,
                                          const char* sourcePath, const char* gifFileName) {
  return EncodeWithQualityPalette(
      width, height, [&rows](std::size_t y) { return rows(static_cast<std::uint16_t>(y)); }, sourcePath, gifFileName);
}

ImagingResult QuantizeTgaBytesToGifQuality(std::span<const std::uint8_t> tga, const char* tgaPath,
                                           const char* gifFileName) {
  const auto byteAt = [&](std::size_t i) { return i < tga.size() ? tga[i] : std::uint8_t{0}; };
  if (byteAt(2) != kTgaTrueColourType) return ImagingFailure(ImagingError::kNotTrueColourTga, tgaPath);
  const auto width = static_cast<std::uint16_t>(byteAt(12) | (byteAt(13) << 8));
  const auto height = static_cast<std::uint16_t>(byteAt(14) | (byteAt(15) << 8));
  const std::size_t pixels = std::size_t{width} * height;
  const std::size_t size = kTgaHeaderBytes + pixels * kBgrBytes;
  // A short file's missing bytes read as 0, as the popularity palette reads them.
  std::vector<std::uint8_t> padded;
  if (tga.size() < size) {
    padded = Padded(tga, size);
    tga = padded;
  }
  const std::uint8_t* first = tga.data() + kTgaHeaderBytes;  // the top row
  return EncodeWithQualityPalette(
      width, height, [first, width](std::size_t y) { return first + y * width * kBgrBytes; }, tgaPath, gifFileName);
}
