// The encoder against a reference written as plainly as the algorithm reads: one open-addressing
// hash of (pixel, prefix) keys with its quirks (a key of 0 ends a probe as a miss, and the new
// entry takes its slot), one code emitted at a time, a byte at a time into 254-byte sub-blocks.
// Whatever faster bookkeeping the encoder keeps, every file must be these bytes exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "gif_reader.h"
#include "imaging/gif_encoder.h"
#include "platform_test.h"
#include "temp_dir.h"

namespace quenzar::testing {
namespace {

class ReferenceGif {
 public:
  static std::vector<std::uint8_t> Encode(int width, int height, int bits, const std::vector<std::uint8_t>& indices,
                                          const std::vector<int>& table) {
    ReferenceGif gif;
    gif.Header(width, height, bits, table);
    const int codeSize = bits <= 1 ? 2 : bits;
    gif.out_.push_back(static_cast<std::uint8_t>(codeSize));
    gif.Compress(codeSize + 1, (1 << bits) - 1, indices);
    gif.out_.push_back(0);
    gif.out_.push_back(';');
    return gif.out_;
  }

 private:
  static constexpr int kSlots = 5003;

  void Word(int value) {
    out_.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out_.push_back(static_cast<std::uint8_t>(value >> 8));
  }

  void Header(int width, int height, int bits, const std::vector<int>& table) {
    for (const char c : std::string("GIF87a")) out_.push_back(static_cast<std::uint8_t>(c));
    Word(width);
    Word(height);
    out_.push_back(static_cast<std::uint8_t>(0x80 | (bits - 1) << 4 | (bits - 1)));
    out_.push_back(0);
    out_.push_back(0);
    for (int i = 0; i < 3 << bits; ++i) out_.push_back(static_cast<std::uint8_t>(table[static_cast<std::size_t>(i)]));
    out_.push_back(',');
    Word(0);
    Word(0);
    Word(width);
    Word(height);
    out_.push_back(0);
  }

  void Compress(int initialWidth, int mask, const std::vector<std::uint8_t>& pixels) {
    initialWidth_ = width_ = initialWidth;
    largest_ = (1 << width_) - 1;
    clear_ = 1 << (initialWidth - 1);
    next_ = clear_ + 2;
    keys_.fill(-1);
    Emit(clear_);
    if (!pixels.empty()) {
      int prefix = pixels[0] & mask;
      for (std::size_t n = 1; n < pixels.size(); ++n) {
        const int c = pixels[n] & mask;
        const std::int32_t key = (c << 12) + prefix;
        int i = (c << 4) ^ prefix;
        bool found = keys_[static_cast<std::size_t>(i)] == key;
        if (!found && keys_[static_cast<std::size_t>(i)] >= 0) {
          const int step = i == 0 ? 1 : kSlots - i;
          do {
            i -= step;
            if (i < 0) i += kSlots;
            found = keys_[static_cast<std::size_t>(i)] == key;
          } while (!found && keys_[static_cast<std::size_t>(i)] > 0);
        }
        if (found) {
          prefix = codes_[static_cast<std::size_t>(i)];
          continue;
        }
        Emit(prefix);
        prefix = c;
        if (next_ < 4096) {
          codes_[static_cast<std::size_t>(i)] = next_++;
          keys_[static_cast<std::size_t>(i)] = key;
        } else {
          keys_.fill(-1);
          next_ = clear_ + 2;
          clearFlag_ = true;
          Emit(clear_);
        }
      }
      Emit(prefix);
    }
    Emit(clear_ + 1);
  }

  void Emit(int code) {
    bitsHeld_ |= static_cast<std::uint32_t>(code) << bitCount_;
    bitCount_ += width_;
    for (; bitCount_ >= 8; bitCount_ -= 8, bitsHeld_ >>= 8) Put(static_cast<std::uint8_t>(bitsHeld_));
    if (next_ > largest_ || clearFlag_) {
      width_ = clearFlag_ ? initialWidth_ : width_ + 1;
      largest_ = width_ == 12 ? 4096 : (1 << width_) - 1;
      clearFlag_ = false;
    }
    if (code == clear_ + 1) {
      if (bitCount_ > 0) Put(static_cast<std::uint8_t>(bitsHeld_));
      if (!packet_.empty()) WritePacket();
    }
  }

  void Put(std::uint8_t byte) {
    packet_.push_back(byte);
    if (packet_.size() == 254) WritePacket();
  }

  void WritePacket() {
    out_.push_back(static_cast<std::uint8_t>(packet_.size()));
    out_.insert(out_.end(), packet_.begin(), packet_.end());
    packet_.clear();
  }

  std::vector<std::uint8_t> out_;
  std::vector<std::uint8_t> packet_;
  std::array<std::int32_t, kSlots> keys_{};
  std::array<int, kSlots> codes_{};
  int initialWidth_ = 0, width_ = 0, largest_ = 0, clear_ = 0, next_ = 0;
  bool clearFlag_ = false;
  std::uint32_t bitsHeld_ = 0;
  int bitCount_ = 0;
};

// Kinds of index images, as a quantised frame or a paletted screen gives them.
enum class Kind {
  kNoise,           // uniform over a few to all 256 indices
  kMostlyZero,      // index 0 with sparse others: the entry of key 0 is made and taken over again and again
  kRuns,            // runs of a few indices, up to hundreds long, with bursts of noise
  kMandelbrot,      // escape times over a black (index 0) set, as a many-colour frame quantises
  kGrainyGradient,  // a gradient with a grain of a few indices
  kWideBytes,       // any byte, more than the table holds at fewer bits
};
constexpr int kKinds = 6;

std::vector<std::uint8_t> MakeIndices(Kind kind, int width, int height, int bits, std::mt19937& random) {
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(width) * height);
  const int colours = 1 << bits;
  const int levels = std::min(colours, 2 + static_cast<int>(random() % 255));
  for (std::size_t n = 0; n < indices.size();) {
    const int x = static_cast<int>(n % static_cast<std::size_t>(std::max(width, 1)));
    const int y = static_cast<int>(n / static_cast<std::size_t>(std::max(width, 1)));
    int value = 0;
    switch (kind) {
      case Kind::kNoise: value = static_cast<int>(random() % levels); break;
      case Kind::kMostlyZero: value = random() % 10 < 7 ? 0 : static_cast<int>(random() % levels); break;
      case Kind::kRuns: {
        const int run = 1 + static_cast<int>(random() % (random() % 4 == 0 ? 400 : 30));
        const int v = random() % 5 == 0 ? 0 : static_cast<int>(random() % std::min(levels, 5));
        for (int k = 0; k < run && n < indices.size(); ++k) indices[n++] = static_cast<std::uint8_t>(v);
        if (random() % 6 == 0) {
          for (int k = 0; k < 60 && n < indices.size(); ++k)
            indices[n++] = static_cast<std::uint8_t>(random() % colours);
        }
        continue;
      }
      case Kind::kMandelbrot: {
        const double cx = -2.2 + 3.0 * x / std::max(width, 1);
        const double cy = -1.2 + 2.4 * y / std::max(height, 1);
        double zx = 0, zy = 0;
        int iteration = 0;
        for (; iteration < 200 && zx * zx + zy * zy < 4; ++iteration) {
          const double t = zx * zx - zy * zy + cx;
          zy = 2 * zx * zy + cy;
          zx = t;
        }
        value = iteration == 200
                    ? 0
                    : 8 + (iteration * 3 + static_cast<int>(random() % 2)) % (colours > 8 ? colours - 8 : 1);
        break;
      }
      case Kind::kGrainyGradient: value = (x / 7 + y / 11 + static_cast<int>(random() % 4)) % colours; break;
      case Kind::kWideBytes: value = static_cast<int>(random() % 256); break;
    }
    indices[n++] = static_cast<std::uint8_t>(value);
  }
  return indices;
}

class GifEncoderAgainstReference : public PlatformTest {
 protected:
  // Encodes the indices both ways (a row at a time, and through a pixel source for a few) and
  // compares the files.
  void ExpectSameBytes(int width, int height, int bits, const std::vector<std::uint8_t>& indices, bool perPixel) {
    std::vector<int> table(3 * 256);
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<int>((i * 89 + 7) % 256);
    std::vector<int> red, green, blue;
    for (std::size_t i = 0; i < 256; ++i) {
      red.push_back(table[3 * i]);
      green.push_back(table[3 * i + 1]);
      blue.push_back(table[3 * i + 2]);
    }
    const auto w = static_cast<std::uint16_t>(width);
    const auto h = static_cast<std::uint16_t>(height);
    const ImagingResult written =
        perPixel ? EncodeGif(path_.c_str(), w, h, 0, bits, red, green, blue,
                             [&](std::uint16_t x, std::uint16_t y) { return indices[std::size_t{y} * w + x]; })
                 : EncodeGifRows(path_.c_str(), w, h, 0, bits, red, green, blue,
                                 [&](std::uint16_t y, std::uint8_t*) { return &indices[std::size_t{y} * w]; });
    ASSERT_TRUE(written.ok());
    const std::vector<std::uint8_t> expected = ReferenceGif::Encode(width, height, bits, indices, table);
    const std::vector<std::uint8_t> file = ReadFileBytes(path_);
    const auto differ = std::mismatch(file.begin(), file.end(), expected.begin(), expected.end());
    EXPECT_TRUE(differ.first == file.end() && differ.second == expected.end())
        << "first difference at byte " << differ.first - file.begin() << " of " << file.size() << " (reference "
        << expected.size() << ")";
  }

  TempDir dir_;
  std::string path_ = dir_.file("image.gif");
};

TEST_F(GifEncoderAgainstReference, WritesTheSameBytesForEveryKindOfImage) {
  std::mt19937 random(90210);
  const int sizes[][2] = {{1, 1}, {2, 1}, {1, 9}, {0, 4}, {4, 0}, {7, 3}, {61, 47}, {320, 181}, {640, 480}};
  for (int kind = 0; kind < kKinds; ++kind) {
    for (const auto& size : sizes) {
      for (const int bits : {1, 4, 8}) {
        SCOPED_TRACE("kind " + std::to_string(kind) + ", " + std::to_string(size[0]) + "x" + std::to_string(size[1]) +
                     ", " + std::to_string(bits) + " bits");
        const auto indices = MakeIndices(static_cast<Kind>(kind), size[0], size[1], bits, random);
        ExpectSameBytes(size[0], size[1], bits, indices, size[0] * size[1] < 4000);
      }
    }
  }
}

// Random sizes, kinds and depths, and images spliced from pieces of several kinds, so that the
// table's clears fall anywhere in the runs and the takeovers of key 0.
TEST_F(GifEncoderAgainstReference, WritesTheSameBytesForRandomImages) {
  for (unsigned seed = 1; seed <= 120; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const int width = 1 + static_cast<int>(random() % 700);
    const int height = 1 + static_cast<int>(random() % (20000 / width + 1));
    const int bits = seed % 5 == 0 ? 1 + static_cast<int>(random() % 8) : 8;
    std::vector<std::uint8_t> indices;
    while (indices.size() < static_cast<std::size_t>(width) * height) {
      const auto piece =
          MakeIndices(static_cast<Kind>(random() % kKinds), width, 1 + static_cast<int>(random() % 8), bits, random);
      indices.insert(indices.end(), piece.begin(), piece.end());
    }
    indices.resize(static_cast<std::size_t>(width) * height);
    ExpectSameBytes(width, height, bits, indices, false);
  }
}

}  // namespace
}  // namespace quenzar::testing
