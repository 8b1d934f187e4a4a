// The GIF path of the frame writer, measured two ways:
//   gif_bench throughput          EncodeGif and QuantizeTgaToGif on 640x480 frames, in MB of
//                                 pixels per second
//   gif_bench make-bmp OUT.bmp    a 640x480 true-colour frame (a gradient with noise, so it has
//                                 many colours) for the side-by-side run
//   gif_bench bmp-to-gif IN OUT   one BMP frame through WriteFrameFile as a GIF, the way an
//                                 export writes it; bench/run times this beside ffmpeg
//   gif_bench frames W H < BGR    the quantiser and encoder on real frames (raw top-down BGR,
//                                 as `ffmpeg -f rawvideo -pix_fmt bgr24` writes them), one
//                                 thread: milliseconds a frame, each stage's share, and a
//                                 digest of the GIF bytes, so that a faster build can be checked
//                                 to write the same files
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "export/export_settings.h"
#include "export/frame_file.h"
#include "imaging/colour_quantiser.h"
#include "imaging/frame_writer.h"
#include "imaging/gif_encoder.h"
#include "kernel/session.h"
#include "program/program_records.h"
#include "win16/gdi.h"
#include "win16/kernel.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A timing of a write that failed would measure nothing: the bench stops instead.
void mustSucceed(const ImagingResult& result, const char* what) {
  if (result.ok()) return;
  std::fprintf(stderr, "gif_bench: %s failed: %s\n", what, result.path.c_str());
  std::exit(1);
}

// Bottom-up BGR rows of a gradient with noise: thousands of distinct colours.
std::vector<unsigned char> noisyGradient() {
  std::mt19937 random(7);
  std::vector<unsigned char> rows(static_cast<std::size_t>(kWidth) * 3 * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      unsigned char* p = &rows[(static_cast<std::size_t>(y) * kWidth + x) * 3];
      const int noise = static_cast<int>(random() % 24);
      p[0] = static_cast<unsigned char>((x * 255 / kWidth + noise) & 0xFF);
      p[1] = static_cast<unsigned char>((y * 255 / kHeight + noise) & 0xFF);
      p[2] = static_cast<unsigned char>(((x + y) * 255 / (kWidth + kHeight)) ^ noise);
    }
  return rows;
}

void put16(std::vector<unsigned char>& out, unsigned v) {
  out.push_back(static_cast<unsigned char>(v));
  out.push_back(static_cast<unsigned char>(v >> 8));
}
void put32(std::vector<unsigned char>& out, unsigned v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

int makeBmp(const char* path) {
  const std::vector<unsigned char> rows = noisyGradient();
  std::vector<unsigned char> file;
  put16(file, 0x4D42);
  put32(file, static_cast<unsigned>(14 + 40 + rows.size()));
  put32(file, 0);
  put32(file, 14 + 40);
  put32(file, 40);
  put32(file, kWidth);
  put32(file, kHeight);
  put16(file, 1);
  put16(file, 24);
  for (int i = 0; i < 6; ++i) put32(file, 0);
  file.insert(file.end(), rows.begin(), rows.end());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return out ? 0 : 1;
}

// Reads a BMP file into a packed DIB, as the capture would hand it over.
win16::HGLOBAL readBmpAsDib(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (file.size() <= 14) return win16::HGLOBAL{};
  const win16::HGLOBAL dib = win16::GlobalAlloc(win16::GMEM_MOVEABLE, static_cast<win16::DWORD>(file.size() - 14));
  if (!dib) return dib;
  std::memcpy(win16::GlobalLock(dib), file.data() + 14, file.size() - 14);
  win16::GlobalUnlock(dib);
  return dib;
}

int bmpToGif(const char* in, const char* out) {
  const win16::HGLOBAL dib = readBmpAsDib(in);
  if (!dib) {
    std::fprintf(stderr, "gif_bench: cannot read %s\n", in);
    return 1;
  }
  exportSettings.outputType = kOutputGif;
  const std::string temp = std::string(out) + ".tmp.tga";
  std::snprintf(appState.lastFramePath, sizeof appState.lastFramePath, "%s", temp.c_str());
  const int result = WriteFrameFile(out, dib);
  win16::GlobalFree(dib);
  return result == 1 ? 0 : 1;
}

template <class F>
double secondsPerRun(int runs, F&& f) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i) f();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return took.count() / runs;
}

int throughput() {
  const double megabytes = static_cast<double>(kWidth) * kHeight / 1e6;
  std::mt19937 random(3);
  std::vector<unsigned char> indices(static_cast<std::size_t>(kWidth) * kHeight);
  for (auto& i : indices) i = static_cast<unsigned char>(random() % 64 + (random() % 4) * 64);
  std::vector<int> red(256), green(256), blue(256);
  for (int i = 0; i < 256; ++i) red[i] = green[i] = blue[i] = i;
  const char* gif = "gif_bench_out.gif";
  const double encode = secondsPerRun(20, [&] {
    mustSucceed(
        EncodeGif(gif, kWidth, kHeight, 0, 8, red, green, blue,
                  [&](std::uint16_t x, std::uint16_t y) { return indices[static_cast<std::size_t>(y) * kWidth + x]; }),
        "EncodeGif");
  });
  std::printf("EncodeGif, 640x480 8-bit:          %7.1f MB of pixels/s (%.1f ms a frame)\n", megabytes / encode,
              encode * 1e3);

  // The quantiser reads a top-down 24-bit TGA at lastFramePath.
  const std::vector<unsigned char> rows = noisyGradient();
  std::vector<unsigned char> tga(18, 0);
  tga[2] = 2;
  tga[12] = kWidth & 0xFF;
  tga[13] = kWidth >> 8;
  tga[14] = kHeight & 0xFF;
  tga[15] = kHeight >> 8;
  tga[16] = 24;
  tga[17] = 0x20;
  for (int y = kHeight - 1; y >= 0; --y) {
    const auto* row = &rows[static_cast<std::size_t>(y) * kWidth * 3];
    tga.insert(tga.end(), row, row + kWidth * 3);
  }
  std::snprintf(appState.lastFramePath, sizeof appState.lastFramePath, "gif_bench_in.tga");
  std::ofstream(appState.lastFramePath, std::ios::binary)
      .write(reinterpret_cast<const char*>(tga.data()), static_cast<std::streamsize>(tga.size()));
  const double quantise =
      secondsPerRun(10, [&] { mustSucceed(QuantizeTgaToGif(appState.lastFramePath, gif), "QuantizeTgaToGif"); });
  std::printf("QuantizeTgaToGif, 640x480 24-bit:  %7.1f MB of pixels/s (%.1f ms a frame)\n", megabytes / quantise,
              quantise * 1e3);
  std::remove(gif);
  std::remove(appState.lastFramePath);
  return 0;
}

// The mean number of distinct 24-bit colours a frame among raw BGR frames of width x height on
// standard input, so a reader sees what each clip of the bench measures.
int distinctColours(int width, int height) {
  const std::size_t frameBytes = static_cast<std::size_t>(width) * height * 3;
  if (frameBytes == 0) return 2;
  std::vector<std::uint8_t> frame(frameBytes);
  std::vector<std::uint64_t> seen((std::size_t{1} << 24) / 64);
  double total = 0;
  long frames = 0;
  while (std::fread(frame.data(), 1, frameBytes, stdin) == frameBytes) {
    std::fill(seen.begin(), seen.end(), 0);
    long distinct = 0;
    for (std::size_t i = 0; i < frameBytes; i += 3) {
      const std::uint32_t c = frame[i] | (frame[i + 1] << 8) | (std::uint32_t{frame[i + 2]} << 16);
      const std::uint64_t bit = std::uint64_t{1} << (c % 64);
      distinct += (seen[c / 64] & bit) == 0;
      seen[c / 64] |= bit;
    }
    total += static_cast<double>(distinct);
    ++frames;
  }
  std::printf("%.0f\n", frames ? total / static_cast<double>(frames) : 0.0);
  return 0;
}

// FNV-1a over every GIF written, in order.
std::uint64_t digestFile(const char* path, std::uint64_t hash) {
  std::ifstream in(path, std::ios::binary);
  for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) {
    hash = (hash ^ static_cast<std::uint8_t>(*it)) * 1099511628211ull;
  }
  return hash;
}

// The stages of one frame's GIF, run one after the other through the quantiser's steps: their
// times add to the seconds given.
struct StageSeconds {
  double count = 0, palette = 0, mapColours = 0, mapPixels = 0, encode = 0;
};

void timeStages(const std::vector<std::uint8_t>& tga, int width, int height, const char* gif, StageSeconds& seconds) {
  using Clock = std::chrono::steady_clock;
  const auto lap = [](Clock::time_point& since, double& total) {
    const auto now = Clock::now();
    total += std::chrono::duration<double>(now - since).count();
    since = now;
  };
  const std::size_t pixels = static_cast<std::size_t>(width) * height;
  std::vector<std::uint8_t> indices(pixels);
  auto t = Clock::now();
  auto quantiser = std::make_unique<ColourQuantiser>();
  quantiser->CountPixels(tga.data() + 18, pixels);
  lap(t, seconds.count);
  quantiser->BuildPopularPalette();
  const Palette8 palette = quantiser->MakePalette8();
  lap(t, seconds.palette);
  quantiser->MapHistogram();
  lap(t, seconds.mapColours);
  quantiser->MapPixels(tga.data() + 18, pixels, indices.data());
  lap(t, seconds.mapPixels);
  mustSucceed(EncodeGifRows(gif, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 0, 8,
                            palette.red, palette.green, palette.blue,
                            [&](std::uint16_t y, std::uint8_t*) { return &indices[std::size_t{y} * width]; }),
              "EncodeGifRows");
  lap(t, seconds.encode);
}

int realFrames(int width, int height) {
  const std::size_t pixelBytes = static_cast<std::size_t>(width) * height * 3;
  if (pixelBytes == 0) return 2;
  // Each frame becomes the TGA bytes the frame writer makes: a header, then the top row first.
  std::vector<std::uint8_t> tga(18 + pixelBytes, 0);
  tga[2] = 2;
  tga[12] = static_cast<std::uint8_t>(width & 0xFF);
  tga[13] = static_cast<std::uint8_t>(width >> 8);
  tga[14] = static_cast<std::uint8_t>(height & 0xFF);
  tga[15] = static_cast<std::uint8_t>(height >> 8);
  tga[16] = 24;
  tga[17] = 0x20;
  const char* gif = "gif_bench_frame.gif";
  std::uint64_t digest = 14695981039346656037ull;
  double seconds = 0;
  StageSeconds stages;
  int frames = 0;
  while (std::fread(tga.data() + 18, 1, pixelBytes, stdin) == pixelBytes) {
    // Each file is made afresh, as an export makes it: rewriting one in place would time the
    // file system's flush of the old blocks.
    std::remove(gif);
    const auto start = std::chrono::steady_clock::now();
    const bool ok = QuantizeTgaBytesToGif(tga, "frame.tga", gif).ok();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ok) {
      std::fprintf(stderr, "gif_bench: frame %d failed\n", frames);
      return 1;
    }
    digest = digestFile(gif, digest);
    std::remove(gif);
    timeStages(tga, width, height, gif, stages);
    ++frames;
  }
  std::remove(gif);
  const double perFrame = frames ? 1e3 / frames : 0.0;
  std::printf(
      "%d frames of %dx%d: %.2f ms a frame (count %.2f, palette %.2f, map colours %.2f, map pixels %.2f, "
      "encode %.2f), digest %016llx\n",
      frames, width, height, seconds * perFrame, stages.count * perFrame, stages.palette * perFrame,
      stages.mapColours * perFrame, stages.mapPixels * perFrame, stages.encode * perFrame,
      static_cast<unsigned long long>(digest));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  win16::SessionOptions options;
  options.windowsDirectory = ".";
  win16::Session session(options);
  const std::string mode = argc > 1 ? argv[1] : "throughput";
  if (mode == "make-bmp" && argc == 3) return makeBmp(argv[2]);
  if (mode == "bmp-to-gif" && argc == 4) return bmpToGif(argv[2], argv[3]);
  if (mode == "throughput") return throughput();
  if (mode == "frames" && argc == 4) return realFrames(std::atoi(argv[2]), std::atoi(argv[3]));
  if (mode == "colours" && argc == 4) return distinctColours(std::atoi(argv[2]), std::atoi(argv[3]));
  std::fputs(
      "usage: gif_bench [throughput | make-bmp OUT.bmp | bmp-to-gif IN.bmp OUT.gif | frames W H < BGR |\n"
      "       colours W H < BGR]\n",
      stderr);
  return 2;
}
