// Writes the program's icon as the PNG files of the desktop's icon theme:
//   make_icons DIR  ->  DIR/NxN/apps/quenzar.png for each size the theme lists.
// The pixels are the program's own: its 32 x 32 icon resource, scaled by whole factors pixel for
// pixel, and by area averaging where the factor is not whole.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "resources/app_icon.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// Red, green, blue, alpha per pixel, rows top-down.
struct RgbaImage {
  int side = 0;
  std::vector<std::uint8_t> pixels;
  std::uint8_t* at(int x, int y) { return &pixels[(static_cast<std::size_t>(y) * side + x) * 4]; }
  const std::uint8_t* at(int x, int y) const { return &pixels[(static_cast<std::size_t>(y) * side + x) * 4]; }
};

std::uint32_t readLE(std::span<const std::byte> bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) value |= std::to_integer<std::uint32_t>(bytes[at + i]) << (8 * i);
  return value;
}

// The icon resource's image: header, colour table (blue, green, red, 0), 4-bit colour rows and
// 1-bit mask rows, both bottom-up with rows padded to 4 bytes; a set mask bit is transparent.
RgbaImage decodeIcon(std::span<const std::byte> dib) {
  const std::size_t headerBytes = readLE(dib, 0, 4);
  const int side = static_cast<int>(readLE(dib, 4, 4));
  const int bits = static_cast<int>(readLE(dib, 14, 2));
  if (bits != 4 || readLE(dib, 8, 4) != static_cast<std::uint32_t>(2 * side)) {
    std::fprintf(stderr, "make_icons: the icon is not a 16-colour icon\n");
    std::exit(1);
  }
  const std::size_t colours = headerBytes;
  const std::size_t xorRow = ((side * 4 + 31) / 32) * 4;
  const std::size_t andRow = ((side + 31) / 32) * 4;
  const std::size_t xorAt = colours + 16 * 4;
  const std::size_t andAt = xorAt + xorRow * side;
  RgbaImage image{side, std::vector<std::uint8_t>(static_cast<std::size_t>(side) * side * 4)};
  for (int y = 0; y < side; ++y) {
    const std::size_t row = static_cast<std::size_t>(side - 1 - y);
    for (int x = 0; x < side; ++x) {
      std::uint8_t* p = image.at(x, y);
      const bool transparent = (readLE(dib, andAt + row * andRow + x / 8, 1) >> (7 - x % 8)) & 1;
      if (transparent) continue;  // stays (0, 0, 0, 0)
      const std::uint32_t pair = readLE(dib, xorAt + row * xorRow + x / 2, 1);
      const std::size_t index = (x % 2) ? (pair & 0x0F) : (pair >> 4);
      p[0] = static_cast<std::uint8_t>(readLE(dib, colours + index * 4 + 2, 1));
      p[1] = static_cast<std::uint8_t>(readLE(dib, colours + index * 4 + 1, 1));
      p[2] = static_cast<std::uint8_t>(readLE(dib, colours + index * 4 + 0, 1));
      p[3] = 255;
    }
  }
  return image;
}

// Pixel for pixel where one side is a whole multiple of the other, so the drawing stays crisp;
// otherwise each pixel averages the source area it covers (colours weighted by their alpha).
RgbaImage scaled(const RgbaImage& source, int side) {
  RgbaImage out{side, std::vector<std::uint8_t>(static_cast<std::size_t>(side) * side * 4)};
  const int from = source.side;
  if (side % from == 0 || from % side == 0) {
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        // The source pixel under the output pixel's centre.
        const int sx = static_cast<int>((x + 0.5) * from / side);
        const int sy = static_cast<int>((y + 0.5) * from / side);
        std::copy_n(source.at(sx, sy), 4, out.at(x, y));
      }
    return out;
  }
  const double step = static_cast<double>(from) / side;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      double sum[4] = {0, 0, 0, 0};
      const double x0 = x * step, x1 = x0 + step, y0 = y * step, y1 = y0 + step;
      for (int sy = static_cast<int>(y0); sy < std::min<double>(from, std::ceil(y1)); ++sy)
        for (int sx = static_cast<int>(x0); sx < std::min<double>(from, std::ceil(x1)); ++sx) {
          const double cover = (std::min<double>(x1, sx + 1) - std::max<double>(x0, sx)) *
                               (std::min<double>(y1, sy + 1) - std::max<double>(y0, sy));
          const std::uint8_t* p = source.at(sx, sy);
          const double weight = cover * p[3];
          for (int c = 0; c < 3; ++c) sum[c] += weight * p[c];
          sum[3] += weight;
        }
      std::uint8_t* p = out.at(x, y);
      const double area = step * step;
      if (sum[3] <= 0) continue;
      for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(std::lround(sum[c] / sum[3]));
      p[3] = static_cast<std::uint8_t>(std::lround(sum[3] / area));
    }
  return out;
}

bool writePng(const fs::path& path, const RgbaImage& image) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool written = false;
  if (info && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, image.side, image.side, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < image.side; ++y) png_write_row(png, image.at(0, y));
    png_write_end(png, nullptr);
    written = true;
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icons DIR\n");
    return 2;
  }
  const RgbaImage icon = decodeIcon(AppIconImage());
  for (const int side : kSizes) {
    const std::string size = std::to_string(side) + "x" + std::to_string(side);
    const fs::path dir = fs::path(argv[1]) / size / "apps";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !writePng(dir / "quenzar.png", scaled(icon, side))) {
      std::fprintf(stderr, "make_icons: cannot write %s\n", (dir / "quenzar.png").c_str());
      return 1;
    }
  }
  return 0;
}
