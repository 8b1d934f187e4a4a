#include "bitmap.h"

namespace win16 {

Bitmap::Bitmap(PixelFormat format, int width, int height) : GdiObject(GdiKind::Bitmap) {
  surface_.format = format;
  surface_.width = width;
  surface_.height = height;
  surface_.stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(bytesPerPixel(format));
  pixels_.assign(surface_.stride * static_cast<std::size_t>(height), 0);
  surface_.bits = pixels_.data();
}

int Bitmap::widthBytes() const { return ((width() * reportedBits(format()) + 15) / 16) * 2; }

}  // namespace win16
