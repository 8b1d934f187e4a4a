// Blocks of eight pixels of blue, green and red bytes (24 bytes), compared a word at a time:
// flat areas are found eight pixels at a time without a branch per pixel.
#pragma once

#include <cstdint>
#include <cstring>

// The eight bytes at `bytes`, in the processor's order.
inline std::uint64_t BgrWordAt(const std::uint8_t* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// Whether the eight pixels at bgr agree in the bits `mask` keeps of each byte: every byte has
// those bits of the byte three before it.
inline bool EightPixelsAgree(const std::uint8_t* bgr, std::uint64_t mask) {
  return (((BgrWordAt(bgr + 3) ^ BgrWordAt(bgr)) | (BgrWordAt(bgr + 11) ^ BgrWordAt(bgr + 8)) |
           (BgrWordAt(bgr + 16) ^ BgrWordAt(bgr + 13))) &
          mask) == 0;
}
