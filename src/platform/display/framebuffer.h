// The screen: one framebuffer that every window paints into. Its mode (size and bits per pixel) is
// fixed at start. Pixels are stored top-down: one byte (a hardware palette index) per pixel in the
// palettised modes, four bytes (blue, green, red, unused) per pixel in true colour, so a pixel is
// one aligned 32-bit load.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "win16/types.h"

namespace win16 {

struct HardwareColor {
  BYTE red = 0;
  BYTE green = 0;
  BYTE blue = 0;
  friend constexpr bool operator==(const HardwareColor&, const HardwareColor&) = default;
};

class Framebuffer {
 public:
  // bitsPerPixel is 8 (palettised) or 24 (true colour).
  Framebuffer(int width, int height, int bitsPerPixel);

  int width() const { return width_; }
  int height() const { return height_; }
  int bitsPerPixel() const { return bits_; }
  bool isPalettised() const { return bits_ <= 8; }
  int bytesPerPixel() const { return isPalettised() ? 1 : 4; }
  std::size_t stride() const { return stride_; }

  BYTE* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * stride_; }
  const BYTE* row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * stride_; }

  // The hardware palette of the palettised modes.
  std::array<HardwareColor, 256>& palette() { return palette_; }
  const std::array<HardwareColor, 256>& palette() const { return palette_; }

  // Areas changed since the backend last sent the screen to the host.
  void markDirty(const RECT& r);
  void markAllDirty() { markDirty(RECT{0, 0, width_, height_}); }
  std::vector<RECT> takeDirty();
  bool hasDirty() const { return !dirty_.empty(); }
  // How many times drawing marked the screen changed (even where the mark was empty): while it
  // stays the same, no pixel has changed.
  std::uint64_t changeCount() const { return changes_; }

 private:
  int width_;
  int height_;
  int bits_;
  std::size_t stride_;
  std::vector<BYTE> pixels_;
  std::array<HardwareColor, 256> palette_{};
  std::vector<RECT> dirty_;
  std::uint64_t changes_ = 0;
};

}  // namespace win16
