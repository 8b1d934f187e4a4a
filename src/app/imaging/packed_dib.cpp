/*
 * Works out sizes and offsets inside a packed DIB from its header alone: the colour count, the
 * table bytes, the padded row length and where the pixels start. It also fills a fresh header for
 * a frame of a given device depth.
 */
#include "packed_dib.h"

using namespace win16;

namespace {

constexpr DWORD kInfoHeaderBytes = sizeof(BITMAPINFOHEADER);
constexpr DWORD kColourEntryBytes = sizeof(RGBQUAD);

WORD DibBitCountFor(int deviceBits) {
  if (deviceBits <= 1) return 1;
  if (deviceBits <= 4) return 4;
  if (deviceBits <= 8) return 8;
  return 24;
}

}  // namespace

DWORD DibColorCount(const BITMAPINFOHEADER& header) {
  // biClrUsed counts only in a header of exactly BITMAPINFOHEADER's size; any other size falls
  // back to the bit count.
  if (header.biSize == kInfoHeaderBytes && header.biClrUsed != 0) return header.biClrUsed;
  switch (header.biBitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

DWORD DibColorTableBytes(const BITMAPINFOHEADER& header) { return DibColorCount(header) * kColourEntryBytes; }

std::size_t DibRowBytes(const BITMAPINFOHEADER& header) {
  const auto bitsPerRow = static_cast<std::size_t>(header.biWidth < 0 ? 0 : header.biWidth) * header.biBitCount;
  // Rounds up to whole 32-bit units: width 3 at 24 bits is 72 bits, and (72 + 31) / 32 * 4 = 12
  // bytes.
  return (bitsPerRow + 31) / 32 * 4;
}

const BYTE* DibPixels(const BITMAPINFOHEADER& header) {
  return reinterpret_cast<const BYTE*>(&header) + header.biSize + DibColorTableBytes(header);
}

BYTE* DibPixels(BITMAPINFOHEADER& header) {
  return reinterpret_cast<BYTE*>(&header) + header.biSize + DibColorTableBytes(header);
}

void FillDibHeader(BITMAPINFOHEADER& header, int width, int height, int deviceBits) {
  header = BITMAPINFOHEADER{};
  header.biSize = kInfoHeaderBytes;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = DibBitCountFor(deviceBits);
  header.biCompression = BI_RGB;
  // Rows times padded row bytes; a height of zero or below gives 0.
  header.biSizeImage = static_cast<DWORD>(DibRowBytes(header) * static_cast<std::size_t>(height > 0 ? height : 0));
}

HGLOBAL FreeDib(HGLOBAL dib) {
  if (dib) GlobalFree(dib);
  return HGLOBAL{};
}
