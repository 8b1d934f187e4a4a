#include "colour_quantiser.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "gif_encoder.h"
#include "imaging_file.h"
#include "shell/app_state.h"

namespace {

struct Rgb6 {
  std::int16_t red;
  std::int16_t green;
  std::int16_t blue;
};

constexpr std::array<Rgb6, ColorQuantiser::kFixedColors> kFixedPalette = {{
    {0, 0, 0},     // black
    {63, 0, 0},    // red
    {0, 63, 0},    // green
    {0, 0, 63},    // blue
    {63, 63, 0},   // yellow
    {0, 63, 63},   // cyan
    {63, 0, 63},   // magenta
    {63, 63, 63},  // white
}};

constexpr int kTgaHeaderBytes = 18;
constexpr int kTgaTrueColourType = 2;

// Every read of the TGA goes through here: the next byte, or 0 once the end of the file has been
// met, for that read and every later one.
class TgaByteReader {
 public:
  explicit TgaByteReader(std::FILE* stream) : stream_(stream) {}

  int Next() {
    if (atEnd_) return 0;
    const int byte = getc_unlocked(stream_);
    if (byte == EOF) {
      atEnd_ = true;
      return 0;
    }
    return byte;
  }

  void Skip(int count) {
    for (int i = 0; i < count; ++i) Next();
  }

  int NextWord() {
    const int low = Next();
    return low + 256 * Next();
  }

  // A device error, as opposed to the end of the file.
  bool failed() const { return std::ferror(stream_) != 0; }

 private:
  std::FILE* stream_;
  bool atEnd_ = false;
};

int To6Bit(int component8) { return component8 >> 2; }

// The pixel source of the second pass: the next TGA pixel's index, whatever x and y say.
int TgaPixelIndex(TgaByteReader& reader, const ColorQuantiser& quantiser) {
  const int blue = reader.Next();
  const int green = reader.Next();
  const int red = reader.Next();
  return quantiser.LookupColorIndex(To6Bit(red), To6Bit(green), To6Bit(blue));
}

}  // namespace

ColorNode* NodePool::NewNode() {
  try {
    if (freeCount_ == 0) {
      std::unique_ptr<ColorNode[]> block(new (std::nothrow) ColorNode[kNodesPerBlock]());
      std::size_t nodes = kNodesPerBlock;
      if (!block) {
        // No room for a whole block: the single node on its own.
        block.reset(new (std::nothrow) ColorNode[1]());
        nodes = 1;
        if (!block) return nullptr;
      }
      free_ = block.get();
      freeCount_ = nodes;
      blocks_.push_back(std::move(block));
    }
    --freeCount_;
    return free_++;
  } catch (const std::bad_alloc&) {
    return nullptr;  // the block table itself could not grow
  }
}

void NodePool::FreeAll() {
  blocks_.clear();
  free_ = nullptr;
  freeCount_ = 0;
}

ColorNode* ColorHistogram::Insert(int red, int green, int blue, std::uint16_t count) {
  if (!byColor_) {
    byColor_.reset(new (std::nothrow) ColorNode*[std::size_t{kLevels} * kLevels * kLevels]());
    if (!byColor_) return nullptr;
  }
  ColorNode* node = pool_.NewNode();
  if (node == nullptr) return nullptr;
  *node = ColorNode{static_cast<std::int16_t>(blue), count, nullptr};
  const std::size_t list = ListOf(red, green);
  ColorNode*& head = heads_[list];
  if (head == nullptr) {
    head = node;
    tails_[list] = node;
  } else if (head->blue > blue) {
    node->next = head;
    head = node;
  } else {
    tails_[list]->next = node;
    tails_[list] = node;
  }
  byColor_[ColorOf(red, green, blue)] = node;
  return node;
}

bool ColorQuantiser::AddColor(int red, int green, int blue, std::uint16_t weight) {
  if (ColorNode* node = histogram_.Find(red, green, blue)) {
    node->count = static_cast<std::uint16_t>(
        std::min<std::uint32_t>(std::uint32_t{node->count} + weight, 65535));
    return true;
  }
  return histogram_.Insert(red, green, blue, weight) != nullptr;
}

bool ColorQuantiser::BuildPopularPalette() {
  std::array<std::uint16_t, 256> counts{};
  // Weight 0: the fixed colours exist in the histogram (black among them, which the pixels past
  // a short file's end read as) without counting towards popularity.
  for (const Rgb6& fixed : kFixedPalette) {
    if (!AddColor(fixed.red, fixed.green, fixed.blue, 0)) return false;
  }
  for (std::size_t i = 0; i < kFixedPalette.size(); ++i) {
    palette6_.red[i] = kFixedPalette[i].red;
    palette6_.green[i] = kFixedPalette[i].green;
    palette6_.blue[i] = kFixedPalette[i].blue;
  }

  constexpr int kLast = 255;
  for (int red = 0; red < ColorHistogram::kLevels; ++red) {
    for (int green = 0; green < ColorHistogram::kLevels; ++green) {
      for (const ColorNode* node = histogram_.Head(red, green); node; node = node->next) {
        if (node->count <= counts[kLast]) continue;
        palette6_.red[kLast] = static_cast<std::int16_t>(red);
        palette6_.green[kLast] = static_cast<std::int16_t>(green);
        palette6_.blue[kLast] = node->blue;
        counts[kLast] = node->count;
        // Bubble it up past every strictly smaller count: ties keep the colour met first.
        for (int k = kLast; k > kFixedColors && counts[k - 1] < counts[k]; --k) {
          std::swap(palette6_.red[k - 1], palette6_.red[k]);
          std::swap(palette6_.green[k - 1], palette6_.green[k]);
          std::swap(palette6_.blue[k - 1], palette6_.blue[k]);
          std::swap(counts[k - 1], counts[k]);
        }
      }
    }
  }
  return true;
}

int ColorQuantiser::NearestPaletteIndex(int red, int green, int blue) const {
  // All distances first, then their minimum, then the first entry at it: the lowest index of
  // the nearest entries, in three loops the compiler can vectorise.
  constexpr std::size_t kEntries = 256;
  std::array<std::int32_t, kEntries> distances;
  for (std::size_t i = 0; i < kEntries; ++i) {
    const std::int32_t dr = palette6_.red[i] - red;
    const std::int32_t dg = palette6_.green[i] - green;
    const std::int32_t db = palette6_.blue[i] - blue;
    distances[i] = dr * dr + db * db + dg * dg;
  }
  std::int32_t nearest = distances[0];
  for (std::size_t i = 0; i < kEntries; ++i) nearest = std::min(nearest, distances[i]);
  std::size_t best = 0;
  while (distances[best] != nearest) ++best;
  return static_cast<int>(best);
}

void ColorQuantiser::MapHistogram() {
  for (int red = 0; red < ColorHistogram::kLevels; ++red) {
    for (int green = 0; green < ColorHistogram::kLevels; ++green) {
      for (ColorNode* node = histogram_.Head(red, green); node; node = node->next) {
        node->count = static_cast<std::uint16_t>(NearestPaletteIndex(red, green, node->blue));
      }
    }
  }
}

int ColorQuantiser::LookupColorIndex(int red, int green, int blue) const {
  if (const ColorNode* node = histogram_.Find(red, green, blue)) return node->count;
  // Only a file changed between the two passes gets here: map the stranger all the same.
  return NearestPaletteIndex(red, green, blue);
}

Palette8 ColorQuantiser::MakePalette8() const {
  Palette8 palette;
  for (std::size_t i = 0; i < palette.red.size(); ++i) {
    palette.red[i] = palette6_.red[i] * 255 / 63;
    palette.green[i] = palette6_.green[i] * 255 / 63;
    palette.blue[i] = palette6_.blue[i] * 255 / 63;
  }
  return palette;
}

ImagingResult QuantizeTgaToGif(const char* gifFileName) {
  const char* tgaPath = appState.lastFramePath;
  auto quantiser = std::make_unique<ColorQuantiser>();

  ImagingFile tga = ImagingFile::Open(tgaPath, "rb");
  if (!tga.is_open()) return ImagingFailure(ImagingError::kCannotOpen, tgaPath);

  TgaByteReader reader(tga.stream());
  reader.Skip(2);  // image ID length and colour map type
  if (reader.Next() != kTgaTrueColourType) {
    return ImagingFailure(ImagingError::kNotTrueColourTga, tgaPath);
  }
  reader.Skip(9);  // colour map fields, x and y origin
  const auto width = static_cast<std::uint16_t>(reader.NextWord());
  const auto height = static_cast<std::uint16_t>(reader.NextWord());
  reader.Skip(2);  // pixel depth and descriptor: 24 bits, top-left origin, as the writer makes it

  // First pass: count the 6-bit colours.
  const std::uint32_t pixels = std::uint32_t{width} * height;
  for (std::uint32_t n = 0; n < pixels; ++n) {
    const int blue = reader.Next();
    const int green = reader.Next();
    const int red = reader.Next();
    if (!quantiser->AddColor(To6Bit(red), To6Bit(green), To6Bit(blue), 1)) {
      return ImagingFailure(ImagingError::kOutOfMemory, tgaPath);
    }
  }
  if (reader.failed()) return ImagingFailure(ImagingError::kCannotRead, tgaPath);

  if (!quantiser->BuildPopularPalette()) {
    return ImagingFailure(ImagingError::kOutOfMemory, tgaPath);
  }
  const Palette8 palette8 = quantiser->MakePalette8();
  quantiser->MapHistogram();

  // Second pass: each pixel's index, straight into the encoder.
  tga.Close();
  tga = ImagingFile::Open(tgaPath, "rb");
  if (!tga.is_open()) return ImagingFailure(ImagingError::kCannotOpen, tgaPath);
  TgaByteReader pixelReader(tga.stream());
  pixelReader.Skip(kTgaHeaderBytes);
  const ImagingResult encoded =
      EncodeGif(gifFileName, width, height, 0, 8, palette8.red, palette8.green, palette8.blue,
                [&](std::uint16_t, std::uint16_t) { return TgaPixelIndex(pixelReader, *quantiser); });
  if (!encoded.ok()) return encoded;
  if (pixelReader.failed()) return ImagingFailure(ImagingError::kCannotRead, tgaPath);
  return {};
}
