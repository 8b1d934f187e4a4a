/*
 * Drives the ffmpeg command-line tool for tests. run forks a child, optionally pipes its standard
 * output back, and reports success on exit status 0. ffmpegFrames has ffmpeg decode a video into a
 * concatenated stream of 24-bit BMP images, which framesOfBmpStream splits into packed top-down
 * BGR frames. readBmpFile reuses the same splitter for a single file. psnr compares two frames.
 */
#include "ffmpeg_cli.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace quenzar::testing {
namespace {

// The pointers point into `words`, which must outlive the returned argv. execvp needs the trailing
// null.
std::vector<char*> argvOf(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  return argv;
}

std::vector<std::string> ffmpegWords(const std::vector<std::string>& args) {
  // No reading from stdin, errors only, and existing outputs are overwritten.
  std::vector<std::string> words{"ffmpeg", "-nostdin", "-v", "error", "-y"};
  words.insert(words.end(), args.begin(), args.end());
  return words;
}

// Runs ffmpeg with its standard output into `out` (when given); true on exit status 0.
bool run(const std::vector<std::string>& args, std::vector<std::uint8_t>* out) {
  std::vector<std::string> words = ffmpegWords(args);
  std::vector<char*> argv = argvOf(words);
  int pipeFds[2] = {-1, -1};
  if (out && ::pipe(pipeFds) != 0) return false;
  const pid_t child = ::fork();
  if (child < 0) return false;
  // The child points stdout at the pipe's write end and closes both originals. If exec fails, it
  // exits with 127, which counts as failure.
  if (child == 0) {
    if (out) {
      ::dup2(pipeFds[1], STDOUT_FILENO);
      ::close(pipeFds[0]);
      ::close(pipeFds[1]);
    }
    ::execvp("ffmpeg", argv.data());
    ::_exit(127);
  }
  if (out) {
    ::close(pipeFds[1]);
    std::uint8_t buffer[1 << 16];
    for (;;) {
      // Interrupted reads are retried; end of file or any other error ends collection.
      const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
      if (n > 0)
        out->insert(out->end(), buffer, buffer + n);
      else if (n == 0 || errno != EINTR)
        break;
    }
    ::close(pipeFds[0]);
  }
  int status = 0;
  // The wait is retried when a signal interrupts it.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal has no exit status and counts as failure.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::uint32_t le32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24); }

// Splits a stream of 24-bit BMP files into frames; stops at the first one it cannot read.
std::vector<BgrFrame> framesOfBmpStream(const std::vector<std::uint8_t>& bytes) {
  std::vector<BgrFrame> frames;
  std::size_t at = 0;
  // 54 bytes cover the 14-byte file header and the 40-byte info header read below.
  while (at + 54 <= bytes.size() && bytes[at] == 'B' && bytes[at + 1] == 'M') {
    const std::uint8_t* file = bytes.data() + at;
    const std::uint32_t fileSize = le32(file + 2);
    const std::uint32_t offset = le32(file + 10);
    const auto width = static_cast<std::int32_t>(le32(file + 18));
    const auto height = static_cast<std::int32_t>(le32(file + 22));
    const int bits = file[28] | (file[29] << 8);
    if (bits != 24 || width <= 0 || height == 0 || at + fileSize > bytes.size()) break;
    const int rows = std::abs(height);
    // Source rows are padded to four bytes: width 5 gives 15 bytes, stored as 16.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    if (offset + stride * rows > fileSize) break;
    // The frame is packed without row padding.
    BgrFrame frame{width, rows, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * rows * 3)};
    for (int y = 0; y < rows; ++y) {
      const int sourceRow = height > 0 ? rows - 1 - y : y;  // positive heights are bottom-up
      std::memcpy(frame.pixels.data() + static_cast<std::size_t>(y) * width * 3, file + offset + stride * sourceRow,
                  static_cast<std::size_t>(width) * 3);
    }
    frames.push_back(std::move(frame));
    // The next image starts where this one's declared size ends.
    at += fileSize;
  }
  return frames;
}

}  // namespace

bool runFfmpeg(const std::vector<std::string>& args) { return run(args, nullptr); }

std::vector<BgrFrame> ffmpegFrames(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  // Passthrough keeps decoded frames as they are, and each one is written as a BMP to standard
  // output.
  if (!run({"-i", path, "-fps_mode", "passthrough", "-f", "image2pipe", "-c:v", "bmp", "-pix_fmt", "bgr24", "-"},
           &bytes))
    return {};
  return framesOfBmpStream(bytes);
}

BgrFrame readBmpFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<BgrFrame> frames = framesOfBmpStream(bytes);
  // Anything but exactly one image yields an empty frame.
  return frames.size() == 1 ? std::move(frames.front()) : BgrFrame{};
}

double psnr(const BgrFrame& a, const BgrFrame& b) {
  // Mismatched or empty frames score 0.
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size() || a.pixels.empty()) return 0.0;
  double sum = 0.0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    const double d = static_cast<double>(a.pixels[i]) - b.pixels[i];
    sum += d * d;
  }
  // Identical frames have zero error and an infinite score.
  if (sum == 0.0) return std::numeric_limits<double>::infinity();
  const double mse = sum / static_cast<double>(a.pixels.size());
  // A mean squared error of 1 gives 10 × log10(65025) ≈ 48.1 dB.
  return 10.0 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace quenzar::testing
