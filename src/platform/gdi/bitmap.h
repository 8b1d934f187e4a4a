// A device-dependent bitmap: monochrome, or colour in the screen's own format so that copies
// between it and the screen are plain row copies.
#pragma once

#include <vector>

#include "gdi_object.h"
#include "surface.h"

namespace win16 {

class Bitmap final : public GdiObject {
 public:
  // Pixels start at 0 (black for colour, black for monochrome).
  Bitmap(PixelFormat format, int width, int height);

  PixelFormat format() const { return surface_.format; }
  int width() const { return surface_.width; }
  int height() const { return surface_.height; }
  const Surface& surface() const { return surface_; }

  // The memory DC it is selected into, if any; a bitmap lives in one DC at a time.
  HDC selectedInto;

  // Row layout of GetBitmapBits/SetBitmapBits and CreateBitmap data: rows padded to 16 bits.
  int widthBytes() const;

 private:
  std::vector<BYTE> pixels_;
  Surface surface_;
};

// Largest bitmap GDI makes; beyond it creation fails instead of exhausting memory.
inline constexpr long long kMaxBitmapPixels = 64LL * 1024 * 1024;

}  // namespace win16
