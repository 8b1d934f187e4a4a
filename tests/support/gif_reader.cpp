/*
 * Decodes one GIF from its bytes. DecodeGif reads the header, an optional global colour table, a
 * single image descriptor and the image sub-blocks through a bounds-checked ByteCursor, and joins
 * the sub-block data. DecodeLzw then turns that data into pixel indices and code statistics in the
 * same DecodedGif. Decoding stops at the first problem and leaves its reason in error, keeping the
 * fields already read.
 */
#include "gif_reader.h"

#include <array>
#include <fstream>
#include <iterator>

namespace quenzar::testing {
namespace {

// Refers to the vector without copying it. Byte and Word don't check bounds, so callers test Has
// first.
class ByteCursor {
 public:
  explicit ByteCursor(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  bool Has(std::size_t n) const { return pos_ + n <= bytes_.size(); }
  std::uint8_t Byte() { return bytes_[pos_++]; }
  // Little-endian: bytes 0x40 0x01 give 0x0140. low is read into its own variable first so the two
  // reads happen in a fixed order.
  std::uint16_t Word() {
    const std::uint16_t low = Byte();
    return static_cast<std::uint16_t>(low | (Byte() << 8));
  }
  std::size_t pos() const { return pos_; }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t pos_ = 0;
};

// Reads codes least significant bit first from the joined sub-block data.
class CodeReader {
 public:
  explicit CodeReader(const std::vector<std::uint8_t>& data) : data_(data) {}
  bool Read(int width, int& code) {
    if (bit_ + static_cast<std::size_t>(width) > data_.size() * 8) return false;
    code = 0;
    // Bit 0 of each byte is read first: width 3 over a first byte 0b00000110 gives code 6.
    for (int i = 0; i < width; ++i, ++bit_) {
      if (data_[bit_ / 8] & (1 << (bit_ % 8))) code |= 1 << i;
    }
    return true;
  }

 private:
  const std::vector<std::uint8_t>& data_;
  std::size_t bit_ = 0;
};

// With minimumCodeSize 2, codes 0-3 are pixels, clear is 4 and end is 5; new entries start at 6
// and codes start 3 bits wide. Each entry is a prefix code plus a last byte, and output walks the
// prefixes back to -1 and reverses what it collected.
void DecodeLzw(const std::vector<std::uint8_t>& data, DecodedGif& gif) {
  const int clear = 1 << gif.minimumCodeSize;
  const int end = clear + 1;
  std::array<int, 4096> prefix{};
  std::array<std::uint8_t, 4096> suffix{};
  std::array<std::uint8_t, 4096> first{};
  for (int i = 0; i < clear; ++i) {
    prefix[i] = -1;
    suffix[i] = static_cast<std::uint8_t>(i);
    first[i] = static_cast<std::uint8_t>(i);
  }
  std::vector<std::uint8_t> string;
  const auto output = [&](int code) {
    string.clear();
    for (int c = code; c >= 0; c = prefix[c]) string.push_back(suffix[c]);
    gif.indices.insert(gif.indices.end(), string.rbegin(), string.rend());
  };

  CodeReader reader(data);
  int width = gif.minimumCodeSize + 1;
  int next = clear + 2;
  int previous = -1;
  int code = 0;
  while (reader.Read(width, code)) {
    gif.widestCode = std::max(gif.widestCode, width);
    if (code == clear) {
      ++gif.clearCodes;
      width = gif.minimumCodeSize + 1;
      next = clear + 2;
      previous = -1;
      continue;
    }
    if (code == end) {
      gif.endCodeSeen = true;
      return;
    }
    // Right after a clear there is no string to extend, so the code must be a single pixel and
    // adds no entry.
    if (previous < 0) {
      if (code >= clear) {
        gif.error = "first code after a clear is not a pixel";
        return;
      }
      output(code);
      previous = code;
      continue;
    }
    // code == next is the one undefined code allowed, meaning previous plus its own first byte;
    // once the table holds 4096 entries no such code exists.
    if (code > next || (code == next && next >= 4096)) {
      gif.error = "code " + std::to_string(code) + " beyond the table (next " + std::to_string(next) + ")";
      return;
    }
    if (next < 4096) {
      prefix[next] = previous;
      // For a previous string 'ab', code == next builds 'aba', whose last byte is previous's
      // first.
      suffix[next] = code < next ? first[code] : first[previous];
      first[next] = first[previous];
      ++next;
    }
    output(code);
    // Width 3 grows to 4 as soon as next reaches 8, and it stops at 12.
    if (next == (1 << width) && width < 12) ++width;
    previous = code;
  }
  // Running out of bits before an end code counts as an error, even if every pixel was decoded.
  gif.error = "no end code";
}

}  // namespace

DecodedGif DecodeGif(const std::vector<std::uint8_t>& file) {
  DecodedGif gif;
  ByteCursor in(file);
  if (!in.Has(13)) {
    gif.error = "short header";
    return gif;
  }
  for (int i = 0; i < 6; ++i) gif.signature.push_back(static_cast<char>(in.Byte()));
  gif.screenWidth = in.Word();
  gif.screenHeight = in.Word();
  gif.screenFlags = in.Byte();
  gif.background = in.Byte();
  in.Byte();  // reserved
  if (gif.screenFlags & 0x80) {
    // A size field of 7 gives 3 << 8 = 768 bytes, which is 256 colours.
    const std::size_t bytes = 3u << ((gif.screenFlags & 7) + 1);
    if (!in.Has(bytes)) {
      gif.error = "short colour table";
      return gif;
    }
    for (std::size_t i = 0; i < bytes; ++i) gif.colourTable.push_back(in.Byte());
  }
  // The descriptor must follow the table at once, so an extension block there fails here.
  if (!in.Has(11) || in.Byte() != ',') {
    gif.error = "no image descriptor";
    return gif;
  }
  in.Word();
  in.Word();
  gif.width = in.Word();
  gif.height = in.Word();
  gif.imageFlags = in.Byte();
  gif.minimumCodeSize = in.Byte();

  std::vector<std::uint8_t> data;
  for (;;) {
    if (!in.Has(1)) {
      gif.error = "no block terminator";
      return gif;
    }
    const std::size_t size = in.Byte();
    if (size == 0) break;
    if (!in.Has(size)) {
      gif.error = "short sub-block";
      return gif;
    }
    gif.subBlockSizes.push_back(size);
    for (std::size_t i = 0; i < size; ++i) data.push_back(in.Byte());
  }
  // Exactly one ';' must follow the data and end the file.
  if (!in.Has(1) || in.Byte() != ';' || in.Has(1)) {
    gif.error = "no trailer, or bytes after it";
    return gif;
  }
  DecodeLzw(data, gif);
  return gif;
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace quenzar::testing
