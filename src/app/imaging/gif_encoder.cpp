#include "gif_encoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "imaging_file.h"

namespace {

constexpr int kMaxCodeBits = 12;
constexpr int kMaxCodes = 1 << kMaxCodeBits;  // codes 0..4095
constexpr int kPacketLimit = 254;             // data bytes per sub-block

constexpr int LargestCodeFor(int codeWidth) { return codeWidth == kMaxCodeBits ? kMaxCodes : (1 << codeWidth) - 1; }

// A table entry's key: the pixel above the 12 bits of the prefix code.
constexpr std::uint32_t KeyOf(int prefix, int pixel) {
  return static_cast<std::uint32_t>(pixel) << kMaxCodeBits | static_cast<std::uint32_t>(prefix);
}

void PutWord(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Codes packed least significant bit first into the bytes at `out`, which has room for them and
// 8 bytes more: each code stores the 8 bytes of bits held and moves on by the whole bytes among
// them, so that no branch depends on the code.
class BitPacker {
 public:
  explicit BitPacker(std::uint8_t* out) : start_(out), out_(out) {}

  void Put(int code, int width) {
    bits_ |= static_cast<std::uint64_t>(code) << count_;
    count_ += static_cast<unsigned>(width);
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(out_, &bits_, sizeof bits_);
    } else {
      for (std::size_t i = 0; i < sizeof bits_; ++i) out_[i] = static_cast<std::uint8_t>(bits_ >> (8 * i));
    }
    out_ += count_ / 8;
    bits_ >>= count_ & ~7u;
    count_ &= 7;
  }

  // The bits held, in a last byte with its bits in its low positions.
  void Flush() {
    if (count_ > 0) *out_++ = static_cast<std::uint8_t>(bits_);
    bits_ = 0;
    count_ = 0;
  }

  std::size_t size() const { return static_cast<std::size_t>(out_ - start_); }

  // The bytes were moved to `start`.
  void Move(std::uint8_t* start) {
    out_ = start + size();
    start_ = start;
  }

  // The first `count` bytes went out: the rest move to the start.
  void Drop(std::size_t count) {
    std::memmove(start_, start_ + count, size() - count);
    out_ -= count;
  }

 private:
  std::uint8_t* start_;
  std::uint8_t* out_;
  std::uint64_t bits_ = 0;  // fewer than 8 between puts
  unsigned count_ = 0;
};

constexpr int kHashSize = 5003;  // the classic table's slots: prime, about 130 % of the largest table

// 8 minus the number of doublings that take the hash size to 65536 or more.
constexpr int HashShift() {
  int doublings = 0;
  for (long size = kHashSize; size < 65536; size *= 2) ++doublings;
  return 8 - doublings;
}
constexpr int kHashShift = HashShift();
static_assert(kHashShift == 4);

// The table of the format's classic encoder, in which the codes must be found: an open-addressing
// hash of 5003 slots, home slot (pixel << 4) ^ prefix and a probe step derived from it, in which
// a probe also ends at the slot of key 0 (index 0 after prefix 0) and the new entry then takes
// that slot, so that the pair 0, 0 is no longer found. That takeover is the only way in which
// the classic table answers otherwise than a plain dictionary, so only which slots are taken is
// kept, and only when it is asked: the entries are placed, in the order they were made, where
// the classic table put them.
class ClassicSlots {
 public:
  void Reset() {
    if (placed_) slots_.fill(kFree);
    placed_ = false;
  }

  // Puts the entry of a key that is not in the table where the classic probe ends; answers
  // whether it took the slot of key 0.
  bool Place(std::uint32_t key) {
    const int slot = ProbeEnd(static_cast<int>((key >> kMaxCodeBits) << kHashShift ^ (key & (kMaxCodes - 1))));
    const bool tookZero = slots_[static_cast<std::size_t>(slot)] == kZero;
    slots_[static_cast<std::size_t>(slot)] = key == 0 ? kZero : kTaken;
    placed_ = true;
    return tookZero;
  }

 private:
  enum Slot : std::uint8_t { kFree, kTaken, kZero };  // kZero: the slot of key 0

  // A missing key's probe: its home slot when free; otherwise on by the step to the first slot
  // that is free or holds key 0 (which at home counts as taken). The step, kHashSize - home (1
  // from home 0), makes each slot the one before plus home, modulo kHashSize.
  int ProbeEnd(int slot) const {
    if (slots_[static_cast<std::size_t>(slot)] == kFree) return slot;
    const int advance = slot == 0 ? kHashSize - 1 : slot;
    do {
      slot += advance;
      if (slot >= kHashSize) slot -= kHashSize;
    } while (slots_[static_cast<std::size_t>(slot)] == kTaken);
    return slot;
  }

  std::array<Slot, kHashSize> slots_{};
  bool placed_ = false;
};

// The codes of the current table by key, cheaper to ask than the classic table. A key whose
// prefix is below 256 (after a miss, the prefix is a single pixel) has a slot of its own in a
// table by prefix and pixel; the others are hashed into a table of slots probed one after the
// other, kept at most half full so that a probe mostly ends at its first slot.
class CodeTable {
 public:
  CodeTable() {
    pairs_.fill(0);
    slots_.fill(0);
  }

  // Empties the table: the hashed slots all at once, the pairs' slots one by one as they were made.
  void Clear() {
    for (std::size_t i = 0; i < madePairs_; ++i) pairs_[pairSlots_[i]] = 0;
    madePairs_ = 0;
    slots_.fill(0);
  }

  // The key's code; when it has none, 0, after giving it `code` unless that is 0 (no code is
  // below 4).
  int FindOrAdd(std::uint32_t key, int code) {
    const std::uint32_t prefix = key & kCodeBits;
    if (prefix < kPairPrefixes) {
      const std::uint16_t slot = PairSlot(key);
      std::uint16_t& entry = pairs_[slot];
      if (entry != 0) return entry;
      if (code != 0) {
        entry = static_cast<std::uint16_t>(code);
        pairSlots_[madePairs_++] = slot;
      }
      return 0;
    }
    const std::uint32_t wanted = key << kMaxCodeBits;
    for (std::size_t slot = HomeOf(key);; slot = (slot + 1) & kMask) {
      const std::uint32_t entry = slots_[slot];
      // A long prefix makes the wanted key non-zero, so a free slot never matches.
      if ((entry & ~kCodeBits) == wanted) return static_cast<int>(entry & kCodeBits);
      if (entry == 0) {
        if (code != 0) slots_[slot] = wanted | static_cast<std::uint32_t>(code);
        return 0;
      }
    }
  }

  // Key 0, index 0 after prefix 0.
  bool HasZero() const { return pairs_[0] != 0; }
  // The pair 0, 0 lost its slot in the classic table.
  void ForgetZero() { pairs_[0] = 0; }

 private:
  static constexpr std::uint32_t kPairPrefixes = 256;
  static constexpr int kSlotBits = 13;  // 8192 slots, at most 47 % used
  static constexpr std::size_t kMask = (std::size_t{1} << kSlotBits) - 1;
  static constexpr std::uint32_t kCodeBits = kMaxCodes - 1;

  static std::uint16_t PairSlot(std::uint32_t key) {
    return static_cast<std::uint16_t>((key >> kMaxCodeBits) * kPairPrefixes + (key & kCodeBits));
  }
  static std::size_t HomeOf(std::uint32_t key) { return (key * 0x9E3779B1u) >> (32 - kSlotBits); }

  std::array<std::uint16_t, 256 * kPairPrefixes> pairs_;  // by pixel and prefix: the code, or 0
  std::array<std::uint16_t, kMaxCodes> pairSlots_;        // the pairs' slots given codes, in order
  std::size_t madePairs_ = 0;
  alignas(64) std::array<std::uint32_t, std::size_t{1} << kSlotBits> slots_;  // key << 12 | code; 0 when free
};

// The LZW state of one image: the code table, the runs of one index, and the codes packed into
// a stream of bytes that becomes the image's sub-blocks.
class GifCompressor {
 public:
  GifCompressor(std::uint8_t* stream, int initialWidth, int pixelMask)
      : packer_(stream),
        pixelMask_(pixelMask),
        initialWidth_(initialWidth),
        codeWidth_(initialWidth),
        largestCode_(LargestCodeFor(initialWidth)),
        clearCode_(1 << (initialWidth - 1)),
        endCode_(clearCode_ + 1),
        nextFreeCode_(clearCode_ + 2),
        placed_(nextFreeCode_) {
    StartRuns();
    Emit(clearCode_);
  }

  // The next pixels of the image, in order.
  void Compress(const std::uint8_t* pixels, std::size_t count) {
    const int mask = pixelMask_;
    std::size_t i = 0;
    if (prefix_ < 0) {
      if (count == 0) return;
      prefix_ = pixels[i++] & mask;
    }
    int prefix = prefix_;
    while (i < count) {
      const int pixel = pixels[i++] & mask;
      const std::uint32_t key = KeyOf(prefix, pixel);
      if (key == 0) PlaceInClassicSlots();
      const int code = table_.FindOrAdd(key, nextFreeCode_ < kMaxCodes ? nextFreeCode_ : 0);
      if (code == 0) {
        Miss(prefix, pixel, key);
        prefix = pixel;
        continue;
      }
      prefix = code;
      // In a run of one index, the run's known codes take the pixels that repeat it, compared
      // eight at a time; the table would give the same codes one pixel at a time.
      if (runLength_[static_cast<std::size_t>(code)] != 0) i += FollowRun(prefix, pixel, pixels + i, count - i);
    }
    prefix_ = prefix;
  }

  std::size_t StreamSize() const { return packer_.size(); }
  void MoveStream(std::uint8_t* stream) { packer_.Move(stream); }
  void DropStream(std::size_t count) { packer_.Drop(count); }

  // The last prefix and the end code; an empty image has no prefix, only the clear and end
  // codes. Answers the stream's length.
  std::size_t Finish() {
    if (prefix_ >= 0) Emit(prefix_);
    Emit(endCode_);
    packer_.Flush();
    return packer_.size();
  }

 private:
  // The prefix is not in the table followed by the pixel: emit it; the table gave the pair the
  // next code, unless it is full, when a new table starts.
  void Miss(int prefix, int pixel, std::uint32_t key) {
    Emit(prefix);
    if (nextFreeCode_ < kMaxCodes) {
      const int code = nextFreeCode_++;
      keys_[static_cast<std::size_t>(code)] = key;
      ExtendRun(prefix, pixel, code);
    } else {
      ClearCodeTable();
    }
  }

  // Places the entries made since the last call in the classic table, and forgets the pair 0, 0
  // when one of them took its slot. Only what is answered for index 0 after a run of 0 depends
  // on that, so this is called only before key 0 is asked for, and does nothing while the pair
  // is not in the table. A longer run of 0 is reached only through key 0, with no entry made
  // since, so its codes are as current as the pair's.
  void PlaceInClassicSlots() {
    if (!table_.HasZero()) return;
    for (; placed_ < nextFreeCode_; ++placed_) {
      if (classic_.Place(keys_[static_cast<std::size_t>(placed_)])) {
        table_.ForgetZero();
        ForgetRun(0);
      }
    }
  }

  // Runs of one index: the codes of that index repeated 2, 3, ... times, as far as the table
  // holds them, so that a run is followed without asking the table once per pixel. The table
  // gives the same codes: an entry stays until the table is cleared, except the pair of key 0,
  // which ForgetRun drops from its run when the classic table loses it.

  // The code of `length` pixels of `pixel`; length 1 is the pixel itself.
  int RunCode(int pixel, std::size_t length) const {
    return length == 1 ? pixel : runCodes_[static_cast<std::size_t>(pixel)][length - 2];
  }
  std::size_t RunCodes(int pixel) const { return 1 + runCodes_[static_cast<std::size_t>(pixel)].size(); }

  // The prefix is the code of a run of the pixel: while more of it follow, moves the prefix
  // along the run's known codes; answers how many pixels it took.
  std::size_t FollowRun(int& prefix, const int pixel, const std::uint8_t* next, std::size_t available) const {
    const std::size_t length = runLength_[static_cast<std::size_t>(prefix)];
    const std::size_t known = RunCodes(pixel);
    if (length >= known) return 0;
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
    const auto index = static_cast<std::size_t>(pixel);
    if (prefix != longestRun_[index]) return;
    runCodes_[index].push_back(static_cast<std::uint16_t>(code));
    runLength_[static_cast<std::size_t>(code)] = static_cast<std::uint16_t>(runCodes_[index].size() + 1);
    longestRun_[index] = static_cast<std::uint16_t>(code);
  }

  void ForgetRun(int pixel) {
    auto& codes = runCodes_[static_cast<std::size_t>(pixel)];
    for (const std::uint16_t code : codes) runLength_[code] = 0;
    codes.clear();
    longestRun_[static_cast<std::size_t>(pixel)] = static_cast<std::uint16_t>(pixel);
  }

  void StartRuns() {
    runLength_.fill(0);
    for (int pixel = 0; pixel < clearCode_; ++pixel) {
      runLength_[static_cast<std::size_t>(pixel)] = 1;
      runCodes_[static_cast<std::size_t>(pixel)].clear();
      longestRun_[static_cast<std::size_t>(pixel)] = static_cast<std::uint16_t>(pixel);
    }
  }

  // The table is full: start a new one, and tell the decoder with a clear code, at the width of
  // the codes before it; the codes after it start again at the initial width.
  void ClearCodeTable() {
    table_.Clear();
    classic_.Reset();
    StartRuns();
    nextFreeCode_ = placed_ = clearCode_ + 2;
    packer_.Put(clearCode_, codeWidth_);
    codeWidth_ = initialWidth_;
    largestCode_ = LargestCodeFor(codeWidth_);
  }

  // Packs the code at the current width; the width grows after the emit that finds the next
  // free code beyond the largest code of this width.
  void Emit(int code) {
    packer_.Put(code, codeWidth_);
    if (nextFreeCode_ > largestCode_) largestCode_ = LargestCodeFor(++codeWidth_);
  }

  BitPacker packer_;
  int pixelMask_;

  int initialWidth_;
  int codeWidth_;
  int largestCode_;
  int clearCode_;
  int endCode_;
  int nextFreeCode_;
  int placed_;       // the first code not yet placed in the classic slots
  int prefix_ = -1;  // none until the first pixel

  CodeTable table_;
  ClassicSlots classic_;
  std::array<std::uint32_t, kMaxCodes> keys_;  // by code, the key it was made for

  std::array<std::uint16_t, kMaxCodes> runLength_;        // by code: n when it is n pixels of one index, else 0
  std::array<std::vector<std::uint16_t>, 256> runCodes_;  // by index: the codes of 2, 3, ... of it
  std::array<std::uint16_t, 256> longestRun_;             // by index: its longest run's code
};

// The most bytes the codes of `pixels` more pixels add to the stream: a code per pixel at most,
// and a clear code per full table, each at most 12 bits, beside the last prefix and the end code,
// and the 8 bytes the packer stores past its last byte.
constexpr std::size_t StreamBound(std::size_t pixels) {
  return (std::size_t{kMaxCodeBits} * (pixels + pixels / 2048 + 4) + 7) / 8 + sizeof(std::uint64_t);
}

// The stream's bytes not yet written: a block that grows only when a row's codes need more room.
class FileBytes {
 public:
  // Room for `bytes` in all; false when there is no memory for it.
  bool Reserve(std::size_t bytes) {
    if (bytes <= capacity_) return true;
    const std::size_t capacity = std::max(bytes, 2 * capacity_);
    std::unique_ptr<std::uint8_t[]> grown(new (std::nothrow) std::uint8_t[capacity]);
    if (!grown) return false;
    if (data_) std::memcpy(grown.get(), data_.get(), capacity_);
    data_ = std::move(grown);
    capacity_ = capacity;
    return true;
  }

  std::uint8_t* data() { return data_.get(); }

 private:
  std::unique_ptr<std::uint8_t[]> data_;
  std::size_t capacity_ = 0;
};

// Writes `length` bytes of the stream as sub-blocks, each with its count byte before it, a batch
// of blocks at a time.
void WriteSubBlocks(std::FILE* file, const std::uint8_t* data, std::size_t length) {
  constexpr std::size_t kBatchBlocks = 64;
  std::array<std::uint8_t, kBatchBlocks*(kPacketLimit + 1)> batch;
  std::size_t held = 0;
  for (std::size_t from = 0; from < length; from += kPacketLimit) {
    const std::size_t bytes = std::min<std::size_t>(kPacketLimit, length - from);
    batch[held++] = static_cast<std::uint8_t>(bytes);
    std::memcpy(batch.data() + held, data + from, bytes);
    held += bytes;
    if (held + kPacketLimit + 1 > batch.size()) {
      std::fwrite(batch.data(), 1, held, file);
      held = 0;
    }
  }
  std::fwrite(batch.data(), 1, held, file);
}

void PutHeader(std::vector<std::uint8_t>& out, std::uint16_t width, std::uint16_t height, int background,
               int bitsPerPixel, std::span<const int> red, std::span<const int> green, std::span<const int> blue) {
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

ImagingResult EncodeGifRows(const char* fileName, std::uint16_t width, std::uint16_t height, int background,
                            int bitsPerPixel, std::span<const int> red, std::span<const int> green,
                            std::span<const int> blue, const RowSource& rows) {
  if (bitsPerPixel < 1 || bitsPerPixel > 8) {
    return ImagingFailure(ImagingError::kBadImageFormat, fileName);
  }
  const std::size_t colours = std::size_t{1} << bitsPerPixel;
  if (red.size() < colours || green.size() < colours || blue.size() < colours) {
    return ImagingFailure(ImagingError::kBadImageFormat, fileName);
  }
  ImagingFile file = ImagingFile::Open(fileName, "wb");
  if (!file.is_open()) return ImagingFailure(ImagingError::kCannotOpen, fileName);

  std::vector<std::uint8_t> header;
  PutHeader(header, width, height, background, bitsPerPixel, red, green, blue);
  const int minimumCodeSize = bitsPerPixel <= 1 ? 2 : bitsPerPixel;
  header.push_back(static_cast<std::uint8_t>(minimumCodeSize));

  // The stream goes out as whole sub-blocks whenever this much of it is held, so that a writer
  // keeps this much of a frame's codes and not all of them; a write failure is told at the close.
  constexpr std::size_t kWrittenAt = 64 * 1024;
  const ImagingResult noMemory = ImagingFailure(ImagingError::kNoConversionMemory, fileName);
  FileBytes bytes;
  if (!bytes.Reserve(kWrittenAt + StreamBound(width))) return noMemory;
  std::fwrite(header.data(), 1, header.size(), file.stream());
  const auto compressor =
      std::make_unique<GifCompressor>(bytes.data(), minimumCodeSize + 1, static_cast<int>(colours - 1));
  // Room for `more` bytes after the stream's.
  const auto makeRoom = [&](std::size_t more) {
    if (!bytes.Reserve(compressor->StreamSize() + more)) return false;
    compressor->MoveStream(bytes.data());
    return true;
  };
  const auto scratch = std::make_unique_for_overwrite<std::uint8_t[]>(width);
  for (std::uint16_t y = 0; width > 0 && y < height; ++y) {
    if (!makeRoom(StreamBound(width))) return noMemory;
    compressor->Compress(rows(y, scratch.get()), width);
    if (const std::size_t held = compressor->StreamSize(); held >= kWrittenAt) {
      const std::size_t whole = held - held % kPacketLimit;
      WriteSubBlocks(file.stream(), bytes.data(), whole);
      compressor->DropStream(whole);
    }
  }
  if (!makeRoom(StreamBound(0))) return noMemory;
  const std::size_t length = compressor->Finish();
  WriteSubBlocks(file.stream(), bytes.data(), length);
  constexpr std::array<std::uint8_t, 2> kTrailer{0, ';'};  // the empty block, then the trailer
  std::fwrite(kTrailer.data(), 1, kTrailer.size(), file.stream());
  if (!file.Close()) return ImagingFailure(ImagingError::kCannotWrite, fileName);
  return {};
}

ImagingResult EncodeGif(const char* fileName, std::uint16_t width, std::uint16_t height, int background,
                        int bitsPerPixel, std::span<const int> red, std::span<const int> green,
                        std::span<const int> blue, const PixelSource& source) {
  return EncodeGifRows(fileName, width, height, background, bitsPerPixel, red, green, blue,
                       [&](std::uint16_t y, std::uint8_t* scratch) {
                         for (std::uint16_t x = 0; x < width; ++x) {
                           scratch[x] = static_cast<std::uint8_t>(source(x, y));
                         }
                         return scratch;
                       });
}
