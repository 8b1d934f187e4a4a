// GIF87a writer: one image with a global colour table and LZW-compressed pixels, which it asks
// of a pixel source one at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "imaging_result.h"

// Answers the colour index of the pixel at x, y (y = 0 is the top row). EncodeGif calls it
// exactly width x height times, row by row from the top, each row left to right, so a source
// that reads a stream may ignore x and y.
using PixelSource = std::function<int(std::uint16_t x, std::uint16_t y)>;

// Answers the colour indices of image row y (0 the top row), width of them: either a row of its
// own or the scratch row it was handed (width bytes), filled. EncodeGifRows asks for each row
// once, from the top.
using RowSource = std::function<const std::uint8_t*(std::uint16_t y, std::uint8_t* scratch)>;

// Writes fileName (a DOS-style path) as a GIF87a file of width x height pixels with
// bitsPerPixel (1..8) bits per pixel, whose colour table holds the low 8 bits of the first
// 2^bitsPerPixel elements of red, green and blue. Indices the source answers beyond the table
// are taken modulo its size. Answers what failed, if anything; a file that failed part-way
// stays on disk but is never reported as written.
ImagingResult EncodeGif(const char* fileName, std::uint16_t width, std::uint16_t height, int background,
                        int bitsPerPixel, std::span<const int> red, std::span<const int> green,
                        std::span<const int> blue, const PixelSource& source);

// The same file from whole rows of indices, for callers that hold the image: one call per row
// instead of one per pixel, and the same bytes as EncodeGif of the same indices.
ImagingResult EncodeGifRows(const char* fileName, std::uint16_t width, std::uint16_t height, int background,
                            int bitsPerPixel, std::span<const int> red, std::span<const int> green,
                            std::span<const int> blue, const RowSource& rows);
