/*
 * Rewrites the display matrix of every track header in an MP4 or MOV file in place. setTrackMatrix
 * reads the whole file into memory and patchTrackHeaders walks the boxes, descending only through
 * moov and trak. It overwrites the 36 matrix bytes of each tkhd it finds, and the file is
 * rewritten only when at least one header was patched.
 */
#include "mp4_boxes.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace quenzar::testing {
namespace {

std::uint32_t be32(const std::uint8_t* p) { return (std::uint32_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

void putBe32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

// Walks the boxes in [begin, end), descending into the containers on the way to tkhd.
int patchTrackHeaders(std::vector<std::uint8_t>& file, std::size_t begin, std::size_t end,
                      const std::array<std::int32_t, 9>& matrix) {
  int patched = 0;
  std::size_t at = begin;
  while (at + 8 <= end) {
    std::size_t size = be32(&file[at]);
    const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
    std::size_t header = 8;
    // A size of 1 means a 64-bit size follows the type; if those 8 bytes run past the range, size
    // stays 1 and fails the check below.
    if (size == 1 && at + 16 <= end) {  // 64-bit size
      size = (std::size_t{be32(&file[at + 8])} << 32) | be32(&file[at + 12]);
      header = 16;
    } else if (size == 0) {
      size = end - at;
    }
    // A truncated or malformed box ends the walk of this range.
    if (size < header || at + size > end) break;
    if (type == "moov" || type == "trak") {
      patched += patchTrackHeaders(file, at + header, at + size, matrix);
    } else if (type == "tkhd") {
      // Version 1 has 64-bit times: 12 more bytes before the matrix.
      const std::size_t matrixAt = at + header + (file[at + header] == 1 ? 52 : 40);
      // A version 0 tkhd at offset 1000 with an 8-byte header has its matrix at 1048, ending at
      // 1084, which must still lie inside the box.
      if (matrixAt + 36 <= at + size) {
        for (int i = 0; i < 9; ++i) putBe32(&file[matrixAt + 4 * i], static_cast<std::uint32_t>(matrix[i]));
        ++patched;
      }
    }
    at += size;
  }
  return patched;
}

}  // namespace

bool setTrackMatrix(const std::string& path, const std::array<std::int32_t, 9>& matrix) {
  std::vector<std::uint8_t> file;
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // With no tkhd found, the file is left untouched.
  if (patchTrackHeaders(file, 0, file.size(), matrix) == 0) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return static_cast<bool>(out);
}

}  // namespace quenzar::testing
