// Where the video chunks of an AVI file lie, so tests can damage a file the way disks and
// broken writers do: a chunk's bytes overwritten in place, the index left as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quenzar::testing {

struct AviChunk {
  std::size_t offset;  // of the chunk's data, past its 8-byte header
  std::size_t size;
};

// The video chunks (`##dc`, `##db`) of the movi list, in file order; empty when the bytes are
// not a RIFF AVI file.
std::vector<AviChunk> aviVideoChunks(const std::vector<std::uint8_t>& file);

}  // namespace quenzar::testing
