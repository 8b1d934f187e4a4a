/*
 * Locates the video chunks of a RIFF AVI file. The walk starts past the 12-byte RIFF header and
 * steps over each chunk's 8-byte header and data, entering LIST chunks past their 4-byte type. It
 * records the data offset and size of chunks whose ids match the video pattern, and stops at the
 * first chunk that runs past its container.
 */
#include "avi_chunks.h"

#include <cstring>

namespace quenzar::testing {
namespace {

// Little-endian; the top byte is widened before its 24-bit shift.
std::uint32_t le32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24); }

bool isVideoChunk(const std::uint8_t* id) {
  // Only the first id character is checked for a digit.
  return (id[2] == 'd' && (id[3] == 'c' || id[3] == 'b')) && id[0] >= '0' && id[0] <= '9';
}

// Walks the chunks between `begin` and `end`, descending into LIST chunks.
void walk(const std::vector<std::uint8_t>& file, std::size_t begin, std::size_t end, std::vector<AviChunk>& out) {
  std::size_t at = begin;
  while (at + 8 <= end) {
    const std::uint8_t* header = file.data() + at;
    const std::size_t size = le32(header + 4);
    const std::size_t dataAt = at + 8;
    // A chunk that overruns its container ends the walk there.
    if (dataAt + size > end) return;
    if (std::memcmp(header, "LIST", 4) == 0 && size >= 4)
      walk(file, dataAt + 4, dataAt + size, out);
    else if (isVideoChunk(header))
      out.push_back({dataAt, size});
    // Odd sizes are padded by one byte: a 5-byte chunk at 12 puts the next at 12 + 8 + 5 + 1 = 26.
    at = dataAt + size + (size & 1);
  }
}

}  // namespace

std::vector<AviChunk> aviVideoChunks(const std::vector<std::uint8_t>& file) {
  std::vector<AviChunk> chunks;
  if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "AVI ", 4) != 0)
    return chunks;
  walk(file, 12, file.size(), chunks);
  return chunks;
}

}  // namespace quenzar::testing
