#include "gif_encoder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "imaging_file.h"

namespace {

constexpr int kMaxCodeBits = 12;
constexpr int kMaxCodes = 1 << kMaxCodeBits;  // codes 0..4095
constexpr int kHashSize = 5003;               // prime, about 130 % of the largest table
constexpr int kPacketLimit = 254;             // data bytes per sub-block

// 8 minus the number of doublings that take the hash size to 65536 or more.
constexpr int HashShift() {
  int doublings = 0;
  for (long size = kHashSize; size < 65536; size *= 2) ++doublings;
  return 8 - doublings;
}
constexpr int kHashShift = HashShift();
static_assert(kHashShift == 4);

constexpr int LargestCodeFor(int codeWidth) {
  return codeWidth == kMaxCodeBits ? kMaxCodes : (1 << codeWidth) - 1;
}

void PutWord(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// The LZW state of one image: the code table as an open-addressing hash of (pixel, prefix)
// keys, and the bit packer appending 254-byte sub-blocks to the file's bytes.
class GifCompressor {
 public:
  GifCompressor(std::vector<std::uint8_t>& out, int initialWidth, int pixelMask)
      : out_(out),
        pixelMask_(pixelMask),
        initialWidth_(initialWidth),
        codeWidth_(initialWidth),
        largestCode_(LargestCodeFor(initialWidth)),
        clearCode_(1 << (initialWidth - 1)),
        endCode_(clearCode_ + 1),
        nextFreeCode_(clearCode_ + 2) {
    StartPacket();
    ClearHashTable();
    StartRuns();
    Emit(clearCode_);
  }

  // The next pixels of the image, in order.
  void Compress(const std::uint8_t* pixels, std::size_t count) {
    std::size_t i = 0;
    if (prefix_ < 0) {
      if (count == 0) return;
      prefix_ = pixels[i++] & pixelMask_;
    }
    int prefix = prefix_;
    while (i < count) {
      const int pixel = pixels[i] & pixelMask_;
      if (const std::size_t followed = FollowRun(prefix, pixel, pixels + i, count - i)) {
        i += followed;
        continue;
      }
      ++i;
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
      Miss(prefix, pixel, slot, key);
      prefix = pixel;
    }
    prefix_ = prefix;
  }

  // The last prefix and the end code; an empty image has no prefix, only the clear and end codes.
  void Finish() {
    if (prefix_ >= 0) Emit(prefix_);
    Emit(endCode_);
  }

 private:
  void ClearHashTable() { keys_.fill(-1); }

  // The prefix is not in the table followed by the pixel: emit it, and give the pair the next
  // code in the slot where the probe ended, or start a new table when it is full.
  void Miss(int prefix, int pixel, int slot, std::int32_t key) {
    Emit(prefix);
    if (nextFreeCode_ < kMaxCodes) {
      // A key of 0 (index 0 after prefix 0) loses its slot here: that pair is no longer found.
      if (keys_[slot] == 0) ForgetRun(0);
      const int code = nextFreeCode_++;
      codes_[slot] = static_cast<std::uint16_t>(code);
      keys_[slot] = key;
      ExtendRun(prefix, pixel, code);
    } else {
      ClearCodeTable();
    }
  }

  // Runs of one index: the codes of that index repeated 2, 3, ... times, as far as the table
  // holds them, so that a run is followed without asking the hash table once per pixel. The
  // table gives the same codes: an entry stays where it was put until the table is cleared,
  // except the pair of key 0, which ForgetRun drops from its run when its slot is taken.

  // The code of `length` pixels of `pixel`; length 1 is the pixel itself.
  int RunCode(int pixel, std::size_t length) const {
    return length == 1 ? pixel : runCodes_[static_cast<std::size_t>(pixel)][length - 2];
  }
  std::size_t RunCodes(int pixel) const { return 1 + runCodes_[static_cast<std::size_t>(pixel)].size(); }

  // When the prefix is a run of the pixel and more of it follow, moves the prefix along the
  // run's known codes; answers how many pixels it took.
  std::size_t FollowRun(int& prefix, const int pixel, const std::uint8_t* next, std::size_t available) const {
    const std::size_t length = runLength_[static_cast<std::size_t>(prefix)];
    const std::size_t known = RunCodes(pixel);
    if (length == 0 || length >= known || RunCode(pixel, length) != prefix) return 0;
    const std::size_t same = LeadingRun(next, std::min(known - length, available), pixel);
    if (same > 0) prefix = RunCode(pixel, length + same);
    return same;
  }

  // How many of the first `most` pixels are the pixel: eight at a time where the indices need
  // no mask.
  std::size_t LeadingRun(const std::uint8_t* pixels, std::size_t most, int pixel) const {
    std::size_t same = 0;
    if (pixelMask_ == 0xFF) {
      const std::uint64_t all = 0x0101010101010101 * static_cast<std::uint64_t>(pixel);
      for (; same + 8 <= most; same += 8) {
        std::uint64_t word;
        std::memcpy(&word, pixels + same, sizeof word);
        if (word != all) break;
      }
    }
    while (same < most && (pixels[same] & pixelMask_) == pixel) ++same;
    return same;
  }

  // A new code for the prefix followed by the pixel: when the prefix is the longest known run
  // of that pixel, the code is the next longer one.
  void ExtendRun(int prefix, int pixel, int code) {
    const std::size_t length = runLength_[static_cast<std::size_t>(prefix)];
    if (length == 0 || length != RunCodes(pixel) || RunCode(pixel, length) != prefix) return;
    runCodes_[static_cast<std::size_t>(pixel)].push_back(static_cast<std::uint16_t>(code));
    runLength_[static_cast<std::size_t>(code)] = static_cast<std::uint16_t>(length + 1);
  }

  void ForgetRun(int pixel) {
    auto& codes = runCodes_[static_cast<std::size_t>(pixel)];
    for (const std::uint16_t code : codes) runLength_[code] = 0;
    codes.clear();
  }

  void StartRuns() {
    runLength_.fill(0);
    for (int pixel = 0; pixel < clearCode_; ++pixel) {
      runLength_[static_cast<std::size_t>(pixel)] = 1;
      runCodes_[static_cast<std::size_t>(pixel)].clear();
    }
  }

  // The table is full: start a new one, and tell the decoder with a clear code.
  void ClearCodeTable() {
    ClearHashTable();
    StartRuns();
    nextFreeCode_ = clearCode_ + 2;
    clearFlag_ = true;
    Emit(clearCode_);
  }

  // Packs the code least significant bit first at the current width; the width changes after
  // the emit that finds the next free code beyond the largest code of this width.
  void Emit(int code) {
    accumulator_ |= static_cast<std::uint32_t>(code) << bitCount_;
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
      if (bitCount_ > 0) PutByte(static_cast<std::uint8_t>(accumulator_ & 0xFF));
      accumulator_ = 0;
      bitCount_ = 0;
      EndPacket();
    }
  }

  // A sub-block's count byte is reserved when it starts and filled in when it ends.
  void StartPacket() {
    packetStart_ = out_.size();
    out_.push_back(0);
  }

  void PutByte(std::uint8_t byte) {
    out_.push_back(byte);
    if (out_.size() - packetStart_ - 1 >= kPacketLimit) {
      out_[packetStart_] = static_cast<std::uint8_t>(kPacketLimit);
      StartPacket();
    }
  }

  // The last sub-block, unless it is empty.
  void EndPacket() {
    const std::size_t bytes = out_.size() - packetStart_ - 1;
    if (bytes == 0) {
      out_.pop_back();
    } else {
      out_[packetStart_] = static_cast<std::uint8_t>(bytes);
    }
  }

  std::vector<std::uint8_t>& out_;
  int pixelMask_;

  int initialWidth_;
  int codeWidth_;
  int largestCode_;
  int clearCode_;
  int endCode_;
  int nextFreeCode_;
  bool clearFlag_ = false;
  int prefix_ = -1;  // none until the first pixel

  // Holds fewer than 8 bits between emits; a code adds at most 12.
  std::uint32_t accumulator_ = 0;
  int bitCount_ = 0;
  std::size_t packetStart_ = 0;

  std::array<std::int32_t, kHashSize> keys_;
  std::array<std::uint16_t, kHashSize> codes_;

  std::array<std::uint16_t, kMaxCodes> runLength_;  // by code: n when it is n pixels of one index, else 0
  std::array<std::vector<std::uint16_t>, 256> runCodes_;  // by index: the codes of 2, 3, ... of it
};

void PutHeader(std::vector<std::uint8_t>& out, std::uint16_t width, std::uint16_t height,
               int background, int bitsPerPixel, std::span<const int> red,
               std::span<const int> green, std::span<const int> blue) {
  for (const char c : {'G', 'I', 'F', '8', '7', 'a'}) out.push_back(static_cast<std::uint8_t>(c));
  PutWord(out, width);
  PutWord(out, height);
  const int sizeBits = bitsPerPixel - 1;
  out.push_back(static_cast<std::uint8_t>(0x80 | (sizeBits << 4) | sizeBits));
  out.push_back(static_cast<std::uint8_t>(background & 0xFF));
  out.push_back(0);
  const std::size_t colours = std::size_t{1} << bitsPerPixel;
  for (std::size_t i = 0; i < colours; ++i) {
    out.push_back(static_cast<std::uint8_t>(red[i] & 0xFF));
    out.push_back(static_cast<std::uint8_t>(green[i] & 0xFF));
    out.push_back(static_cast<std::uint8_t>(blue[i] & 0xFF));
  }
  out.push_back(',');
  PutWord(out, 0);
  PutWord(out, 0);
  PutWord(out, width);
  PutWord(out, height);
  out.push_back(0);
}

}  // namespace

ImagingResult EncodeGifRows(const char* fileName, std::uint16_t width, std::uint16_t height,
                            int background, int bitsPerPixel, std::span<const int> red,
                            std::span<const int> green, std::span<const int> blue,
                            const RowSource& rows) {
  if (bitsPerPixel < 1 || bitsPerPixel > 8) {
    return ImagingFailure(ImagingError::kBadImageFormat, fileName);
  }
  const std::size_t colours = std::size_t{1} << bitsPerPixel;
  if (red.size() < colours || green.size() < colours || blue.size() < colours) {
    return ImagingFailure(ImagingError::kBadImageFormat, fileName);
  }
  ImagingFile file = ImagingFile::Open(fileName, "wb");
  if (!file.is_open()) return ImagingFailure(ImagingError::kCannotOpen, fileName);

  std::vector<std::uint8_t> bytes;
  // Room for the header and a typical frame's codes, so that it seldom grows.
  bytes.reserve(13 + 3 * colours + 11 + std::size_t{width} * height / 2 + 64);
  PutHeader(bytes, width, height, background, bitsPerPixel, red, green, blue);
  const int minimumCodeSize = bitsPerPixel <= 1 ? 2 : bitsPerPixel;
  bytes.push_back(static_cast<std::uint8_t>(minimumCodeSize));

  const auto compressor = std::make_unique<GifCompressor>(bytes, minimumCodeSize + 1, static_cast<int>(colours - 1));
  const auto scratch = std::make_unique_for_overwrite<std::uint8_t[]>(width);
  if (width > 0) {
    for (std::uint16_t y = 0; y < height; ++y) compressor->Compress(rows(y, scratch.get()), width);
  }
  compressor->Finish();

  bytes.push_back(0);
  bytes.push_back(';');
  // The whole file, gathered in memory, goes out in one write.
  std::fwrite(bytes.data(), 1, bytes.size(), file.stream());
  if (!file.Close()) return ImagingFailure(ImagingError::kCannotWrite, fileName);
  return {};
}

ImagingResult EncodeGif(const char* fileName, std::uint16_t width, std::uint16_t height,
                        int background, int bitsPerPixel, std::span<const int> red,
                        std::span<const int> green, std::span<const int> blue,
                        const PixelSource& source) {
  return EncodeGifRows(fileName, width, height, background, bitsPerPixel, red, green, blue,
                       [&](std::uint16_t y, std::uint8_t* scratch) {
                         for (std::uint16_t x = 0; x < width; ++x) {
                           scratch[x] = static_cast<std::uint8_t>(source(x, y));
                         }
                         return scratch;
                       });
}
