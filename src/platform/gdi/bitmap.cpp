/*
 * Allocates a bitmap's pixels uninitialised and zeroes them only on the first surface() call, so a
 * caller writing everything through surfaceToOverwrite skips the clearing.
 */
#include "bitmap.h"

#include <cstring>

namespace win16 {

Bitmap::Bitmap(PixelFormat format, int width, int height) : GdiObject(GdiKind::Bitmap) {
  surface_.format = format;
  surface_.width = width;
  surface_.height = height;
  surface_.stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(bytesPerPixel(format));
  pixels_ = std::make_unique_for_overwrite<BYTE[]>(surface_.stride * static_cast<std::size_t>(height));
  surface_.bits = pixels_.get();
}

const Surface& Bitmap::surface() const {
  if (awaitsClearing_) {
    std::memset(surface_.bits, 0, surface_.stride * static_cast<std::size_t>(surface_.height));
    awaitsClearing_ = false;
  }
  return surface_;
}

// Rows are padded to 16 bits: width 10 at 1 bit gives (10 + 15) / 16 * 2 = 2 bytes.
int Bitmap::widthBytes() const { return ((width() * reportedBits(format()) + 15) / 16) * 2; }

}  // namespace win16
