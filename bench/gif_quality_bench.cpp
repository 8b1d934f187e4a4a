// What a GIF palette costs a clip's pictures, and how long it takes:
//   gif_quality_bench psnr W H SOURCE OTHER     the mean PSNR (8-bit RGB, in dB) of the frames of
//                                               OTHER against those of SOURCE, both raw BGR
//                                               frames of W x H (files or pipes); a frame shown
//                                               exactly counts as 100 dB
//   gif_quality_bench palette W H MODE          each raw BGR frame on standard input through the
//                                               popularity or quality palette, in memory: prints
//                                               the mean PSNR, the mean processor time of the palette a frame,
//                                               the mean distinct 6-bit cells a frame and a digest of the
//                                               pictures shown, so that a faster build can be checked to
//                                               give the same pixels
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "imaging/colour_quantiser.h"
#include "imaging/quality_palette.h"

namespace {

constexpr double kExact = 100.0;

// The thread's processor time: the machine may be busy with other work.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Psnr(const std::uint8_t* a, const std::uint8_t* b, std::size_t bytes) {
  std::uint64_t squares = 0;
  for (std::size_t i = 0; i < bytes; ++i) {
    const int d = int{a[i]} - int{b[i]};
    squares += static_cast<std::uint64_t>(d * d);
  }
  if (squares == 0) return kExact;
  const double mse = static_cast<double>(squares) / static_cast<double>(bytes);
  return 10.0 * std::log10(255.0 * 255.0 / mse);
}

int MeanPsnr(std::size_t frameBytes, const char* sourcePath, const char* otherPath) {
  std::FILE* source = std::fopen(sourcePath, "rb");
  std::FILE* other = std::fopen(otherPath, "rb");
  if (!source || !other) {
    std::fprintf(stderr, "gif_quality_bench: cannot open the frames\n");
    return 1;
  }
  std::vector<std::uint8_t> a(frameBytes), b(frameBytes);
  double total = 0;
  long frames = 0;
  while (std::fread(a.data(), 1, frameBytes, source) == frameBytes) {
    if (std::fread(b.data(), 1, frameBytes, other) != frameBytes) {
      std::fprintf(stderr, "gif_quality_bench: the second clip has fewer frames (%ld)\n", frames);
      return 1;
    }
    total += Psnr(a.data(), b.data(), frameBytes);
    ++frames;
  }
  if (std::fread(b.data(), 1, 1, other) == 1) {
    std::fprintf(stderr, "gif_quality_bench: the second clip has more frames than %ld\n", frames);
    return 1;
  }
  std::fclose(source);
  std::fclose(other);
  std::printf("%.2f\n", frames ? total / static_cast<double>(frames) : 0.0);
  return 0;
}

// The frame's pixels as the palette shows them, and the number of cells it saw.
void ThroughPopularity(const std::uint8_t* bgr, std::size_t pixels, std::uint8_t* out) {
  auto q = std::make_unique<ColourQuantiser>();
  q->CountPixels(bgr, pixels);
  q->BuildPopularPalette();
  const Palette8 palette = q->MakePalette8();
  q->MapHistogram();
  std::vector<std::uint8_t> indices(pixels);
  q->MapPixels(bgr, pixels, indices.data());
  for (std::size_t i = 0; i < pixels; ++i) {
    out[3 * i] = static_cast<std::uint8_t>(palette.blue[indices[i]]);
    out[3 * i + 1] = static_cast<std::uint8_t>(palette.green[indices[i]]);
    out[3 * i + 2] = static_cast<std::uint8_t>(palette.red[indices[i]]);
  }
}

void ThroughQuality(QualityPalette& q, const std::uint8_t* bgr, std::size_t pixels, std::uint8_t* out) {
  q.Build(bgr, pixels);
  std::vector<std::uint8_t> indices(pixels);
  q.MapPixels(bgr, pixels, indices.data());
  const Palette8& palette = q.palette();
  for (std::size_t i = 0; i < pixels; ++i) {
    out[3 * i] = static_cast<std::uint8_t>(palette.blue[indices[i]]);
    out[3 * i + 1] = static_cast<std::uint8_t>(palette.green[indices[i]]);
    out[3 * i + 2] = static_cast<std::uint8_t>(palette.red[indices[i]]);
  }
}

std::size_t Cells(const std::uint8_t* bgr, std::size_t pixels) {
  std::vector<std::uint8_t> seen(std::size_t{1} << 18);
  std::size_t cells = 0;
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::size_t c =
        (std::size_t{bgr[3 * i + 2]} >> 2 << 12) | (std::size_t{bgr[3 * i + 1]} >> 2 << 6) | (bgr[3 * i] >> 2);
    cells += seen[c] == 0;
    seen[c] = 1;
  }
  return cells;
}

int ThroughPalette(int width, int height, const std::string& mode) {
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<std::uint8_t> frame(pixels * 3), shown(pixels * 3);
  QualityPalette quality;
  double psnr = 0, seconds = 0, cells = 0;
  std::uint64_t digest = 14695981039346656037u;  // FNV-1a
  long frames = 0;
  while (std::fread(frame.data(), 1, frame.size(), stdin) == frame.size()) {
    const double start = CpuSeconds();
    if (mode == "quality") {
      ThroughQuality(quality, frame.data(), pixels, shown.data());
    } else {
      ThroughPopularity(frame.data(), pixels, shown.data());
    }
    seconds += CpuSeconds() - start;
    psnr += Psnr(frame.data(), shown.data(), frame.size());
    for (const std::uint8_t byte : shown) digest = (digest ^ byte) * 1099511628211u;
    cells += static_cast<double>(Cells(frame.data(), pixels));
    ++frames;
  }
  if (frames == 0) return 1;
  std::printf("%s: %ld frames, PSNR %.2f dB, %.2f ms a frame, %.0f cells a frame, digest %016llx\n", mode.c_str(),
              frames, psnr / static_cast<double>(frames), seconds * 1e3 / static_cast<double>(frames),
              cells / static_cast<double>(frames), static_cast<unsigned long long>(digest));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "psnr" && argc == 6) {
    const std::size_t bytes =
        static_cast<std::size_t>(std::atoi(argv[2])) * static_cast<std::size_t>(std::atoi(argv[3])) * 3;
    return MeanPsnr(bytes, argv[4], argv[5]);
  }
  if (command == "palette" && argc == 5) return ThroughPalette(std::atoi(argv[2]), std::atoi(argv[3]), argv[4]);
  std::fputs("usage: gif_quality_bench psnr W H SOURCE OTHER | palette W H popularity|quality < BGR\n", stderr);
  return 2;
}
