#include "colour_quantiser.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "colour_codes.h"
#include "gif_encoder.h"
#include "imaging_file.h"
#include "palette_by_blue.h"

namespace {

struct Rgb6 {
  std::int16_t red;
  std::int16_t green;
  std::int16_t blue;
};

constexpr std::array<Rgb6, ColourQuantiser::kFixedColours> kFixedPalette = {{
    {0, 0, 0},     // black
    {63, 0, 0},    // red
    {0, 63, 0},    // green
    {0, 0, 63},    // blue
    {63, 63, 0},   // yellow
    {0, 63, 63},   // cyan
    {63, 0, 63},   // magenta
    {63, 63, 63},  // white
}};

constexpr std::size_t kTgaHeaderBytes = 18;
constexpr int kTgaTrueColourType = 2;
constexpr std::size_t kBgrBytes = 3;
constexpr std::size_t kReadChunk = 1 << 20;

// A TGA file's bytes as the quantiser reads them: every byte past the end reads as 0, so a
// short file's missing pixels are black. The pixels are the whole ones in the bytes, then at
// most one cut short, then black ones.
class TgaPixels {
 public:
  explicit TgaPixels(std::span<const std::uint8_t> bytes) : bytes_(bytes) {
    width_ = static_cast<std::uint16_t>(At(12) + 256 * At(13));
    height_ = static_cast<std::uint16_t>(At(14) + 256 * At(15));
    total_ = std::size_t{width_} * height_;
    const std::size_t pixelBytes = bytes.size() > kTgaHeaderBytes ? bytes.size() - kTgaHeaderBytes : 0;
    whole_ = std::min(total_, pixelBytes / kBgrBytes);
    for (std::size_t i = 0; i < kBgrBytes; ++i) cut_[i] = At(kTgaHeaderBytes + whole_ * kBgrBytes + i);
  }

  int At(std::size_t offset) const { return offset < bytes_.size() ? bytes_[offset] : 0; }
  bool IsTrueColour() const { return At(2) == kTgaTrueColourType; }
  std::uint16_t width() const { return width_; }
  std::uint16_t height() const { return height_; }

  // Counts every pixel: the black ones past the bytes at once.
  bool CountColours(ColourQuantiser& quantiser) const {
    if (!quantiser.CountPixels(first(), whole_)) return false;
    if (whole_ == total_) return true;
    return quantiser.CountPixels(cut_, 1) &&
           quantiser.AddColour(0, 0, 0, static_cast<std::uint32_t>(total_ - whole_ - 1));
  }

  // Image row y: in the bytes where it is whole, otherwise made in scratch (a row's bytes) from
  // what there is of it and zeros.
  const std::uint8_t* Row(std::uint16_t y, std::uint8_t* scratch) const {
    const std::size_t rowPixels = width_;
    const std::size_t start = std::size_t{y} * rowPixels;
    if (start + rowPixels <= whole_) return first() + start * kBgrBytes;
    const std::size_t inBytes = start < whole_ ? whole_ - start : 0;
    if (inBytes > 0) std::memcpy(scratch, first() + start * kBgrBytes, inBytes * kBgrBytes);
    std::fill(scratch + inBytes * kBgrBytes, scratch + rowPixels * kBgrBytes, std::uint8_t{0});
    if (start + inBytes == whole_ && inBytes < rowPixels) std::memcpy(scratch + inBytes * kBgrBytes, cut_, kBgrBytes);
    return scratch;
  }

 private:
  const std::uint8_t* first() const { return bytes_.data() + kTgaHeaderBytes; }

  std::span<const std::uint8_t> bytes_;
  std::uint16_t width_ = 0;
  std::uint16_t height_ = 0;
  std::size_t total_ = 0;
  std::size_t whole_ = 0;
  std::uint8_t cut_[kBgrBytes] = {};
};

// The GIF of a frame: countColours(quantiser) counts its pixels, row(y, scratch) answers image
// row y as blue, green and red bytes, either its own or the scratch row it was handed (a row's
// bytes), filled. The rows are read once more to be mapped, straight into the encoder.
template <class CountColours, class BgrRow>
ImagingResult QuantizeRowsToGif(std::uint16_t width, std::uint16_t height, const CountColours& countColours,
                                const BgrRow& row, const char* sourcePath, const char* gifFileName) {
  auto quantiser = std::make_unique<ColourQuantiser>();
  if (!countColours(*quantiser) || !quantiser->BuildPopularPalette()) {
    return ImagingFailure(ImagingError::kOutOfMemory, sourcePath);
  }
  const Palette8 palette8 = quantiser->MakePalette8();
  quantiser->MapHistogram();
  const auto bgrScratch = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t{width} * kBgrBytes);
  return EncodeGifRows(gifFileName, width, height, 0, 8, palette8.red, palette8.green, palette8.blue,
                       [&](std::uint16_t y, std::uint8_t* scratch) {
                         quantiser->MapPixels(row(y, bgrScratch.get()), width, scratch);
                         return scratch;
                       });
}

// The lowest index of the smallest distance: the minimum first, in a loop the compiler can
// vectorise, then the first entry at it, four at a time.
int FirstNearest(const std::array<std::int16_t, 256>& distances) {
  std::int16_t nearest = distances[0];
  for (const std::int16_t distance : distances) nearest = std::min(nearest, distance);
  std::size_t best = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // A 16-bit lane of x is 0 where an entry equals the minimum; the lowest lane flagged by
    // (x - 1) & ~x is such a lane (distances stay below 0x8000).
    constexpr std::uint64_t kOnes = 0x0001000100010001;
    constexpr std::uint64_t kHighBits = 0x8000800080008000;
    const std::uint64_t wanted = kOnes * static_cast<std::uint16_t>(nearest);
    for (;; best += 4) {
      std::uint64_t word;
      std::memcpy(&word, &distances[best], sizeof word);
      const std::uint64_t x = word ^ wanted;
      const std::uint64_t zeroLanes = (x - kOnes) & ~x & kHighBits;
      if (zeroLanes != 0) return static_cast<int>(best + static_cast<std::size_t>(std::countr_zero(zeroLanes)) / 16);
    }
  }
  while (distances[best] != nearest) ++best;
  return static_cast<int>(best);
}

// The whole file; an empty vector and false on a read error.
bool ReadWholeFile(std::FILE* stream, std::vector<std::uint8_t>& bytes) {
  for (;;) {
    const std::size_t had = bytes.size();
    bytes.resize(had + kReadChunk);
    const std::size_t got = std::fread(bytes.data() + had, 1, kReadChunk, stream);
    bytes.resize(had + got);
    if (got < kReadChunk) return std::ferror(stream) == 0;
  }
}

}  // namespace

bool ColourHistogram::Allocate() {
  counts_.reset(static_cast<std::uint16_t*>(std::calloc(kColours, sizeof(std::uint16_t))));
  order_.reset(new (std::nothrow) std::uint8_t[kColours]);
  return counts_ && order_;
}

void ColourHistogram::Insert(std::uint32_t colour) {
  const std::uint32_t list = colour / kLevels;
  const auto blue = static_cast<std::uint8_t>(colour % kLevels);
  std::uint8_t* blues = &order_[std::size_t{list} * kLevels];
  std::uint8_t& length = lengths_[list];
  if (length > 0 && blues[0] > blue) {
    std::memmove(blues + 1, blues, length);
    blues[0] = blue;
  } else {
    blues[length] = blue;
  }
  ++length;
  present_[list] |= std::uint64_t{1} << blue;
}

void ColourHistogram::AddRuns(const std::uint32_t* colours, const std::uint32_t* starts, std::size_t runs) {
  // The counts first, without a branch on the colours: a colour whose count was 0 goes on a list
  // of candidates in the order met, and the new ones among them join their lists after.
  std::array<std::uint32_t, kMostRuns> met;
  std::size_t candidates = 0;
  for (std::size_t k = 0; k < runs; ++k) {
    const std::uint32_t colour = colours[k];
    const std::uint32_t count = counts_[colour];
    counts_[colour] = static_cast<std::uint16_t>(std::min<std::uint32_t>(count + starts[k + 1] - starts[k], 65535));
    met[candidates] = colour;
    candidates += count == 0;
  }
  for (std::size_t k = 0; k < candidates; ++k) {
    if (!Contains(met[k])) Insert(met[k]);
  }
}

bool ColourQuantiser::Ready() {
  if (!allocated_) {
    indexOf_.reset(new (std::nothrow) std::uint8_t[ColourHistogram::kColours]);
    allocated_ = indexOf_ && histogram_.Allocate();
  }
  return allocated_;
}

bool ColourQuantiser::AddColour(int red, int green, int blue, std::uint32_t weight) {
  if (!Ready()) return false;
  histogram_.Add(ColourHistogram::ColourOf(red, green, blue), weight);
  return true;
}

bool ColourQuantiser::CountPixels(const std::uint8_t* bgr, std::size_t pixels) {
  if (!Ready()) return false;
  // The runs of one colour among the pixels, as many at a time as the histogram takes: a run's
  // pixels count at once, which saturation makes the same as one by one, and its colour still
  // arrives with the first of them.
  constexpr std::size_t kRoom = ColourHistogram::kMostRuns;
  std::array<std::uint32_t, kRoom + 1> colours;
  std::array<std::uint32_t, kRoom + 1> starts;
  for (std::size_t done = 0; done < pixels;) {
    const CodeRuns found = FindCodeRuns(bgr + done * kBgrBytes, pixels - done, colours.data(), starts.data(), kRoom);
    histogram_.AddRuns(colours.data(), starts.data(), found.runs);
    done += found.pixels;
  }
  return true;
}

bool ColourQuantiser::BuildPopularPalette() {
  // Weight 0: the fixed colours exist in the histogram (black among them, which the pixels past
  // a short file's end read as) without counting towards popularity.
  for (const Rgb6& fixed : kFixedPalette) {
    if (!AddColour(fixed.red, fixed.green, fixed.blue, 0)) return false;
  }
  for (std::size_t i = 0; i < kFixedPalette.size(); ++i) {
    palette6_.red[i] = kFixedPalette[i].red;
    palette6_.green[i] = kFixedPalette[i].green;
    palette6_.blue[i] = kFixedPalette[i].blue;
  }

  // The popular entries are the first 248 colours by falling count, equal counts in the order of
  // the histogram's scan, among the colours counted at all. The 248 best so far are kept in a
  // heap whose top is the least of them; a colour enters only with a count above the top's,
  // since with an equal count it comes later in the scan.
  struct Candidate {
    std::uint16_t count;
    std::uint32_t order;
    std::uint32_t colour;
  };
  const auto ranksAbove = [](const Candidate& a, const Candidate& b) {
    return a.count > b.count || (a.count == b.count && a.order < b.order);
  };
  constexpr std::size_t kPopular = 256 - kFixedColours;
  std::array<Candidate, kPopular> best;
  std::size_t held = 0;
  std::uint32_t order = 0;
  histogram_.ForEachInListOrder([&](std::uint32_t colour) {
    const Candidate candidate{histogram_.Count(colour), order++, colour};
    if (candidate.count == 0) return;
    if (held < kPopular) {
      best[held++] = candidate;
      std::push_heap(best.begin(), best.begin() + static_cast<std::ptrdiff_t>(held), ranksAbove);
    } else if (candidate.count > best.front().count) {
      std::pop_heap(best.begin(), best.end(), ranksAbove);
      best.back() = candidate;
      std::push_heap(best.begin(), best.end(), ranksAbove);
    }
  });
  std::sort(best.begin(), best.begin() + static_cast<std::ptrdiff_t>(held), ranksAbove);

  constexpr int kLevels = ColourHistogram::kLevels;
  for (std::size_t i = 0; i < held; ++i) {
    const std::uint32_t colour = best[i].colour;
    palette6_.red[kFixedColours + i] = static_cast<std::int16_t>(colour / (kLevels * kLevels));
    palette6_.green[kFixedColours + i] = static_cast<std::int16_t>(colour / kLevels % kLevels);
    palette6_.blue[kFixedColours + i] = static_cast<std::int16_t>(colour % kLevels);
  }
  return true;
}

int ColourQuantiser::NearestPaletteIndex(int red, int green, int blue) const {
  // A distance is at most 3 x 63^2 = 11907, so 16 bits hold it and the compiler can work on
  // eight entries at a time.
  constexpr std::size_t kEntries = 256;
  std::array<std::int16_t, kEntries> distances;
  const auto r = static_cast<std::int16_t>(red);
  const auto g = static_cast<std::int16_t>(green);
  const auto b = static_cast<std::int16_t>(blue);
  for (std::size_t i = 0; i < kEntries; ++i) {
    const auto dr = static_cast<std::int16_t>(palette6_.red[i] - r);
    const auto dg = static_cast<std::int16_t>(palette6_.green[i] - g);
    const auto db = static_cast<std::int16_t>(palette6_.blue[i] - b);
    distances[i] = static_cast<std::int16_t>(dr * dr + db * db + dg * dg);
  }
  return FirstNearest(distances);
}

void ColourQuantiser::MapHistogram() {
  if (!Ready()) return;
  PaletteByBlue palette(palette6_.red, palette6_.green, palette6_.blue);
  histogram_.ForEachList([&](int red, int green, const std::uint8_t* blues, int length) {
    palette.MapList(red, green, blues, length, &indexOf_[ColourHistogram::ColourOf(red, green, 0)]);
  });
}

int ColourQuantiser::LookupColourIndex(int red, int green, int blue) const {
  const std::uint32_t colour = ColourHistogram::ColourOf(red, green, blue);
  if (allocated_ && histogram_.Contains(colour)) return indexOf_[colour];
  // A colour that was never counted: map it all the same.
  return NearestPaletteIndex(red, green, blue);
}

void ColourQuantiser::MapPixels(const std::uint8_t* bgr, std::size_t pixels, std::uint8_t* indices) const {
  LookUpCodes(bgr, pixels, indexOf_.get(), indices);
}

Palette8 ColourQuantiser::MakePalette8() const {
  Palette8 palette;
  for (std::size_t i = 0; i < palette.red.size(); ++i) {
    palette.red[i] = palette6_.red[i] * 255 / 63;
    palette.green[i] = palette6_.green[i] * 255 / 63;
    palette.blue[i] = palette6_.blue[i] * 255 / 63;
  }
  return palette;
}

ImagingResult QuantizeTgaBytesToGif(std::span<const std::uint8_t> bytes, const char* tgaPath, const char* gifFileName) {
  const TgaPixels tga(bytes);
  if (!tga.IsTrueColour()) return ImagingFailure(ImagingError::kNotTrueColourTga, tgaPath);
  return QuantizeRowsToGif(
      tga.width(), tga.height(), [&](ColourQuantiser& quantiser) { return tga.CountColours(quantiser); },
      [&](std::uint16_t y, std::uint8_t* scratch) { return tga.Row(y, scratch); }, tgaPath, gifFileName);
}

ImagingResult QuantizeBgrRowsToGif(std::uint16_t width, std::uint16_t height, const BgrRows& rows,
                                   const char* sourcePath, const char* gifFileName) {
  return QuantizeRowsToGif(
      width, height,
      [&](ColourQuantiser& quantiser) {
        for (std::uint16_t y = 0; y < height; ++y) {
          if (!quantiser.CountPixels(rows(y), width)) return false;
        }
        return true;
      },
      [&](std::uint16_t y, std::uint8_t*) { return rows(y); }, sourcePath, gifFileName);
}

ImagingResult QuantizeTgaToGif(const char* tgaPath, const char* gifFileName) {
  ImagingFile file = ImagingFile::Open(tgaPath, "rb");
  if (!file.is_open()) return ImagingFailure(ImagingError::kCannotOpen, tgaPath);
  std::vector<std::uint8_t> bytes;
  const bool read = ReadWholeFile(file.stream(), bytes);
  static_cast<void>(file.Close());  // only read: what was read is whole or `read` says not
  if (!read) return ImagingFailure(ImagingError::kCannotRead, tgaPath);
  return QuantizeTgaBytesToGif(bytes, tgaPath, gifFileName);
}
