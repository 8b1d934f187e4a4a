// Uncompressed true-colour TGA files made in the tests, laid out as the frame writer makes them.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace quenzar::testing {

struct Rgb8 {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

// An 18-byte header and blue, green, red bytes per pixel, top row first.
inline std::vector<std::uint8_t> MakeTga(std::uint16_t width, std::uint16_t height, const std::vector<Rgb8>& pixels,
                                         std::uint8_t imageType = 2) {
  std::vector<std::uint8_t> bytes(18, 0);
  bytes[2] = imageType;
  bytes[12] = static_cast<std::uint8_t>(width);
  bytes[13] = static_cast<std::uint8_t>(width >> 8);
  bytes[14] = static_cast<std::uint8_t>(height);
  bytes[15] = static_cast<std::uint8_t>(height >> 8);
  bytes[16] = 24;
  bytes[17] = 0x20;
  for (const Rgb8& p : pixels) {
    bytes.push_back(p.blue);
    bytes.push_back(p.green);
    bytes.push_back(p.red);
  }
  return bytes;
}

inline void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace quenzar::testing
