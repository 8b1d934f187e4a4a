#include "png_writer.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "imaging_file.h"
#include "packed_dib.h"

using namespace win16;

namespace {

// Frames are written as they are exported, one per step: speed before size. Level 1 takes a
// fraction of the default level's time for files a little larger.
constexpr int kCompressionLevel = 1;

// libpng reports a failure by calling this, which must not return: back to the setjmp.
[[noreturn]] void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

// The PNG palette: the DIB's colour table, padded with black to every value the pixels can hold.
std::vector<png_color> PaletteOf(const BITMAPINFOHEADER& dib) {
  std::vector<png_color> palette(std::size_t{1} << dib.biBitCount, png_color{0, 0, 0});
  const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(&dib) + dib.biSize);
  const std::size_t count = std::min<std::size_t>(DibColorCount(dib), palette.size());
  for (std::size_t i = 0; i < count; ++i) palette[i] = {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue};
  return palette;
}

// Runs libpng over the rows, top row first. Holds no object with a destructor between the
// setjmp and the end, as a failure jumps back over everything in between.
bool EncodeRows(std::FILE* stream, const BITMAPINFOHEADER& dib, const std::vector<png_color>& palette,
                png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, stream);
  png_set_compression_level(png, kCompressionLevel);
  const bool indexed = !palette.empty();
  // Filters cost time and gain little on palette images; Sub is cheap and helps true colour.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, indexed ? PNG_FILTER_NONE : PNG_FILTER_SUB);
  png_set_IHDR(png, info, static_cast<png_uint_32>(dib.biWidth), static_cast<png_uint_32>(dib.biHeight),
               indexed ? dib.biBitCount : 8, indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  if (indexed) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  png_write_info(png, info);
  if (!indexed) png_set_bgr(png);  // DIB pixels are blue, green, red
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

ImagingResult WritePng(const char* path, const BITMAPINFOHEADER& dib, const char* reportedPath) {
  ImagingFile file = ImagingFile::Open(path, "wb");
  if (!file.is_open()) return ImagingFailure(ImagingError::kCannotOpen, reportedPath);
  const std::vector<png_color> palette = dib.biBitCount == 24 ? std::vector<png_color>{} : PaletteOf(dib);
  // Pixel rows are packed as PNG packs them (1- and 4-bit pixels from a byte's top bit); the DIB
  // only pads them and stores them bottom row first.
  std::vector<png_bytep> rows(static_cast<std::size_t>(dib.biHeight));
  BYTE* bottom = const_cast<BYTE*>(DibPixels(dib));
  const std::size_t rowBytes = DibRowBytes(dib);
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = bottom + (rows.size() - 1 - y) * rowBytes;
  const bool encoded = EncodeRows(file.stream(), dib, palette, rows.data());
  if (!file.Close() || !encoded) return ImagingFailure(ImagingError::kCannotWrite, reportedPath);
  return {};
}
