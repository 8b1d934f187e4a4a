// The ffmpeg command-line tool as a test peer: it makes fixtures the way people make their files
// (trims by stream copy, colour tags, rotation metadata) and decodes the reference frames a
// clip's frames are checked against, as its own frame export shows them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quenzar::testing {

// Runs `ffmpeg -nostdin -v error -y ARGS...` without a shell; true when it exits with status 0.
bool runFfmpeg(const std::vector<std::string>& args);

// One decoded frame: 3 bytes per pixel (blue, green, red), rows top-down, no padding.
struct BgrFrame {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// Every frame ffmpeg's frame export writes for `path` (`-fps_mode passthrough`, as BMP); empty
// when ffmpeg fails.
std::vector<BgrFrame> ffmpegFrames(const std::string& path);

// A 24-bit BMP file's picture (such as one of our own exported frames); empty when it is not one.
BgrFrame readBmpFile(const std::string& path);

// Peak signal-to-noise ratio of `b` against `a` in dB (infinity when equal); 0 when the sizes
// differ.
double psnr(const BgrFrame& a, const BgrFrame& b);

}  // namespace quenzar::testing
