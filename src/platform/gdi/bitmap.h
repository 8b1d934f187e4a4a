// A device-dependent bitmap: monochrome, or colour in the screen's own format so that copies
// between it and the screen are plain row copies.
#pragma once

#include <memory>

#include "gdi_object.h"
#include "surface.h"

namespace win16 {

class Bitmap final : public GdiObject {
 public:
  // Pixels start at 0 (black for colour, black for monochrome). The clearing waits for the first
  // use of the pixels, which a copy over all of them makes needless.
  Bitmap(PixelFormat format, int width, int height);

  PixelFormat format() const { return surface_.format; }
  int width() const { return surface_.width; }
  int height() const { return surface_.height; }
  // The pixels, cleared first if nothing has written them yet.
  const Surface& surface() const;

  // Whether the pixels still wait for their clearing.
  bool awaitsClearing() const { return awaitsClearing_; }
  // The pixels without their clearing, for a caller about to write every one of them before
  // anything reads one: a copy over the whole bitmap.
  const Surface& surfaceToOverwrite() const {
    awaitsClearing_ = false;
    return surface_;
  }

  // The memory DC it is selected into, if any; a bitmap lives in one DC at a time.
  HDC selectedInto;

  // Row layout of GetBitmapBits/SetBitmapBits and CreateBitmap data: rows padded to 16 bits.
  int widthBytes() const;

 private:
  std::unique_ptr<BYTE[]> pixels_;
  Surface surface_;
  mutable bool awaitsClearing_ = true;
};

// Largest bitmap GDI makes; beyond it creation fails instead of exhausting memory.
inline constexpr long long kMaxBitmapPixels = 64LL * 1024 * 1024;

}  // namespace win16
