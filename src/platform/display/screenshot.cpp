#include "screenshot.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace win16 {

namespace {

RECT clipToScreen(const Framebuffer& screen, const RECT& r) {
  return RECT{std::max(0, r.left), std::max(0, r.top), std::min(screen.width(), r.right),
              std::min(screen.height(), r.bottom)};
}

}  // namespace

ScreenshotResult saveScreenshot(const Framebuffer& screen, const std::filesystem::path& file,
                                std::optional<RECT> area) {
  const RECT r = clipToScreen(screen, area.value_or(RECT{0, 0, screen.width(), screen.height()}));
  if (r.left >= r.right || r.top >= r.bottom) return {false, "the area lies outside the screen"};
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);

  // libpng's simplified writer reports errors as results, and removes the file it could not
  // finish, so no error path here jumps over a destructor.
  int written = 0;
  if (screen.isPalettised()) {
    // The pixels are palette indices already: write them straight from the screen rows.
    std::array<png_byte, 256 * 3> colormap{};
    for (std::size_t i = 0; i < 256; ++i) {
      const HardwareColor& c = screen.palette()[i];
      colormap[i * 3] = c.red;
      colormap[i * 3 + 1] = c.green;
      colormap[i * 3 + 2] = c.blue;
    }
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 256;
    written = png_image_write_to_file(&image, file.c_str(), 0, screen.row(r.top) + r.left,
                                      static_cast<png_int_32>(screen.stride()), colormap.data());
  } else {
    // True colour is stored blue, green, red, unused: drop the unused byte.
    std::vector<png_byte> pixels(static_cast<std::size_t>(width) * height * 3);
    png_byte* out = pixels.data();
    for (int y = r.top; y < r.bottom; ++y) {
      const BYTE* in = screen.row(y) + static_cast<std::size_t>(r.left) * 4;
      for (int x = 0; x < width; ++x, in += 4, out += 3) std::memcpy(out, in, 3);
    }
    image.format = PNG_FORMAT_BGR;
    written = png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), 0, nullptr);
  }
  if (!written) {
    std::string why = image.message;
    png_image_free(&image);
    return {false, file.string() + ": " + why};
  }
  return {true, {}};
}

}  // namespace win16
