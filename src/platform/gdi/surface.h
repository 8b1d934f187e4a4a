// A rectangle of pixels GDI draws on: the screen framebuffer or a bitmap's own buffer. Pixel
// values are raw device values: 0 or 1 for monochrome, a hardware palette index for the 8-bit
// mode, 0x00RRGGBB (stored as the bytes blue, green, red, 0) for true colour. Raster operations
// combine these values bit by bit, as the original's drivers did.
#pragma once

#include <cstdint>
#include <cstring>

#include "win16/types.h"

namespace win16 {

enum class PixelFormat { Mono, Indexed8, Rgb32 };

constexpr int bytesPerPixel(PixelFormat f) { return f == PixelFormat::Rgb32 ? 4 : 1; }
// The bits a pixel value may hold.
constexpr std::uint32_t pixelMask(PixelFormat f) {
  return f == PixelFormat::Mono ? 1u : f == PixelFormat::Indexed8 ? 0xFFu : 0x00FFFFFFu;
}
// Bits per pixel as GetObject and GetDeviceCaps report them.
constexpr int reportedBits(PixelFormat f) { return f == PixelFormat::Mono ? 1 : f == PixelFormat::Indexed8 ? 8 : 24; }

// A non-owning view. Monochrome pixels take one byte each (0 or 1): cheaper to combine than
// packed bits, and masks are small.
struct Surface {
  PixelFormat format = PixelFormat::Mono;
  int width = 0;
  int height = 0;
  std::size_t stride = 0;
  BYTE* bits = nullptr;

  bool valid() const { return bits != nullptr && width > 0 && height > 0; }
  RECT bounds() const { return RECT{0, 0, width, height}; }
  BYTE* row(int y) const { return bits + static_cast<std::size_t>(y) * stride; }

  std::uint32_t get(int x, int y) const {
    const BYTE* p = row(y);
    if (format == PixelFormat::Rgb32) {
      std::uint32_t v;
      std::memcpy(&v, p + static_cast<std::size_t>(x) * 4, 4);
      return v & 0x00FFFFFFu;
    }
    return p[x];
  }
  void set(int x, int y, std::uint32_t v) const {
    BYTE* p = row(y);
    if (format == PixelFormat::Rgb32) {
      v &= 0x00FFFFFFu;
      std::memcpy(p + static_cast<std::size_t>(x) * 4, &v, 4);
    } else {
      p[x] = static_cast<BYTE>(v & pixelMask(format));
    }
  }
};

// True-colour pixel values and COLORREFs hold red and blue in opposite bytes.
constexpr std::uint32_t rgbToPixel(COLORREF c) {
  return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
         GetBValue(c);
}
constexpr COLORREF pixelToRgb(std::uint32_t v) {
  return RGB(static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v));
}

}  // namespace win16
