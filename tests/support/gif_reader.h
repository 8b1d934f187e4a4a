// An independent reader of the GIF files the encoder writes: the header fields, the sub-block
// layout and the pixels decoded with a plain LZW decoder of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quenzar::testing {

struct DecodedGif {
  std::string error;  // empty when the file decoded cleanly
  std::string signature;
  std::uint16_t screenWidth = 0;
  std::uint16_t screenHeight = 0;
  std::uint8_t screenFlags = 0;
  std::uint8_t background = 0;
  std::vector<std::uint8_t> colourTable;  // r, g, b per entry
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint8_t imageFlags = 0;
  int minimumCodeSize = 0;
  std::vector<std::size_t> subBlockSizes;
  std::vector<std::uint8_t> indices;  // decoded pixels, top row first
  int clearCodes = 0;                 // the first included
  int widestCode = 0;
  bool endCodeSeen = false;
};

DecodedGif DecodeGif(const std::vector<std::uint8_t>& file);

std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

}  // namespace quenzar::testing
