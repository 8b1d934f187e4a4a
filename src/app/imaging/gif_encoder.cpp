#include "gif_encoder.h"

#include <array>
#include <cstdio>

#include "imaging_file.h"

namespace {

constexpr int kMaxCodeBits = 12;
constexpr int kMaxCodes = 1 << kMaxCodeBits;  // codes 0..4095
constexpr int kHashSize = 5003;               // prime, about 130 % of the largest table
constexpr int kEndOfPixels = -1;
constexpr int kPacketLimit = 254;             // data bytes per sub-block

// 8 minus the number of doublings that take the hash size to 65536 or more.
constexpr int HashShift() {
  int doublings = 0;
  for (long size = kHashSize; size < 65536; size *= 2) ++doublings;
  return 8 - doublings;
}
constexpr int kHashShift = HashShift();
static_assert(kHashShift == 4);

constexpr std::array<std::uint32_t, 17> kMasks = [] {
  std::array<std::uint32_t, 17> masks{};
  for (std::size_t k = 0; k < masks.size(); ++k) masks[k] = (std::uint32_t{1} << k) - 1;
  return masks;
}();

constexpr int LargestCodeFor(int codeWidth) {
  return codeWidth == kMaxCodeBits ? kMaxCodes : (1 << codeWidth) - 1;
}

void PutWord(std::FILE* out, std::uint16_t value) {
  std::fputc(value & 0xFF, out);
  std::fputc(value >> 8, out);
}

// The LZW state of one image: the pixel cursor, the code table as an open-addressing hash of
// (pixel, prefix) keys, and the bit packer feeding 254-byte sub-blocks.
class GifCompressor {
 public:
  GifCompressor(std::FILE* out, std::uint16_t width, std::uint16_t height,
                const PixelSource& source, int pixelMask)
      : out_(out),
        source_(source),
        pixelMask_(pixelMask),
        width_(width),
        remaining_(std::uint32_t{width} * height) {}

  void Compress(int initialWidth) {
    initialWidth_ = initialWidth;
    codeWidth_ = initialWidth;
    largestCode_ = LargestCodeFor(codeWidth_);
    clearCode_ = 1 << (initialWidth - 1);
    endCode_ = clearCode_ + 1;
    nextFreeCode_ = clearCode_ + 2;

    int prefix = NextPixel();
    ClearHashTable();
    Emit(clearCode_);

    for (int pixel = NextPixel(); pixel != kEndOfPixels; pixel = NextPixel()) {
      const std::int32_t key = (std::int32_t{pixel} << kMaxCodeBits) + prefix;
      int slot = (pixel << kHashShift) ^ prefix;
      if (keys_[slot] == key) {
        prefix = codes_[slot];
        continue;
      }
      if (keys_[slot] >= 0) {
        // Occupied: probe with a step derived from the slot. A key of 0 met while probing
        // ends the probe as a miss, and the new entry then takes that slot.
        const int step = slot == 0 ? 1 : kHashSize - slot;
        bool found = false;
        do {
          slot -= step;
          if (slot < 0) slot += kHashSize;
          if (keys_[slot] == key) {
            found = true;
            break;
          }
        } while (keys_[slot] > 0);
        if (found) {
          prefix = codes_[slot];
          continue;
        }
      }
      Emit(prefix);
      prefix = pixel;
      if (nextFreeCode_ < kMaxCodes) {
        codes_[slot] = static_cast<std::uint16_t>(nextFreeCode_++);
        keys_[slot] = key;
      } else {
        ClearCodeTable();
      }
    }
    // An empty image has no first pixel: then only the clear and end codes go out.
    if (prefix != kEndOfPixels) Emit(prefix);
    Emit(endCode_);
  }

 private:
  int NextPixel() {
    if (remaining_ == 0) return kEndOfPixels;
    --remaining_;
    const int pixel = source_(x_, y_) & pixelMask_;
    if (++x_ == width_) {
      x_ = 0;
      ++y_;
    }
    return pixel;
  }

  void ClearHashTable() { keys_.fill(-1); }

  // The table is full: start a new one, and tell the decoder with a clear code.
  void ClearCodeTable() {
    ClearHashTable();
    nextFreeCode_ = clearCode_ + 2;
    clearFlag_ = true;
    Emit(clearCode_);
  }

  // Packs the code least significant bit first at the current width; the width changes after
  // the emit that finds the next free code beyond the largest code of this width.
  void Emit(int code) {
    accumulator_ &= kMasks[bitCount_];
    if (bitCount_ > 0) {
      accumulator_ |= static_cast<std::uint32_t>(code) << bitCount_;
    } else {
      accumulator_ = static_cast<std::uint32_t>(code);
    }
    bitCount_ += codeWidth_;
    while (bitCount_ >= 8) {
      PutByte(static_cast<std::uint8_t>(accumulator_ & 0xFF));
      accumulator_ >>= 8;
      bitCount_ -= 8;
    }

    if (nextFreeCode_ > largestCode_ || clearFlag_) {
      if (clearFlag_) {
        codeWidth_ = initialWidth_;
        clearFlag_ = false;
      } else {
        ++codeWidth_;
      }
      largestCode_ = LargestCodeFor(codeWidth_);
    }

    if (code == endCode_) {
      while (bitCount_ > 0) {
        PutByte(static_cast<std::uint8_t>(accumulator_ & 0xFF));
        accumulator_ >>= 8;
        bitCount_ -= 8;
      }
      WritePacket();
    }
  }

  void PutByte(std::uint8_t byte) {
    packet_[packetCount_++] = byte;
    if (packetCount_ >= kPacketLimit) WritePacket();
  }

  void WritePacket() {
    if (packetCount_ == 0) return;
    std::fputc(packetCount_, out_);
    std::fwrite(packet_.data(), 1, static_cast<std::size_t>(packetCount_), out_);
    packetCount_ = 0;
  }

  std::FILE* out_;
  const PixelSource& source_;
  int pixelMask_;

  std::uint16_t width_;
  std::uint16_t x_ = 0;
  std::uint16_t y_ = 0;
  std::uint32_t remaining_;

  int initialWidth_ = 0;
  int codeWidth_ = 0;
  int largestCode_ = 0;
  int clearCode_ = 0;
  int endCode_ = 0;
  int nextFreeCode_ = 0;
  bool clearFlag_ = false;

  std::uint32_t accumulator_ = 0;
  int bitCount_ = 0;
  std::array<std::uint8_t, 256> packet_{};
  int packetCount_ = 0;

  std::array<std::int32_t, kHashSize> keys_{};
  std::array<std::uint16_t, kHashSize> codes_{};
};

void WriteHeader(std::FILE* out, std::uint16_t width, std::uint16_t height, int background,
                 int bitsPerPixel, std::span<const int> red, std::span<const int> green,
                 std::span<const int> blue) {
  std::fputs("GIF87a", out);
  PutWord(out, width);
  PutWord(out, height);
  const int sizeBits = bitsPerPixel - 1;
  std::fputc(0x80 | (sizeBits << 4) | sizeBits, out);
  std::fputc(background & 0xFF, out);
  std::fputc(0, out);
  const std::size_t colours = std::size_t{1} << bitsPerPixel;
  for (std::size_t i = 0; i < colours; ++i) {
    std::fputc(red[i] & 0xFF, out);
    std::fputc(green[i] & 0xFF, out);
    std::fputc(blue[i] & 0xFF, out);
  }
  std::fputc(',', out);
  PutWord(out, 0);
  PutWord(out, 0);
  PutWord(out, width);
  PutWord(out, height);
  std::fputc(0, out);
}

}  // namespace

ImagingResult EncodeGif(const char* fileName, std::uint16_t width, std::uint16_t height,
                        int background, int bitsPerPixel, std::span<const int> red,
                        std::span<const int> green, std::span<const int> blue,
                        const PixelSource& source) {
  if (bitsPerPixel < 1 || bitsPerPixel > 8) {
    return ImagingFailure(ImagingError::kBadImageFormat, fileName);
  }
  const std::size_t colours = std::size_t{1} << bitsPerPixel;
  if (red.size() < colours || green.size() < colours || blue.size() < colours) {
    return ImagingFailure(ImagingError::kBadImageFormat, fileName);
  }

  ImagingFile file = ImagingFile::Open(fileName, "wb");
  if (!file.is_open()) return ImagingFailure(ImagingError::kCannotOpen, fileName);
  std::FILE* out = file.stream();

  WriteHeader(out, width, height, background, bitsPerPixel, red, green, blue);
  const int minimumCodeSize = bitsPerPixel <= 1 ? 2 : bitsPerPixel;
  std::fputc(minimumCodeSize, out);

  GifCompressor compressor(out, width, height, source, static_cast<int>(colours - 1));
  compressor.Compress(minimumCodeSize + 1);

  std::fputc(0, out);
  std::fputc(';', out);
  if (!file.Close()) return ImagingFailure(ImagingError::kCannotWrite, fileName);
  return {};
}
