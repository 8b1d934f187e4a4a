// The installed icons are the program's own icon: at 32 x 32 every pixel is what the platform
// draws for the icon resource (its colours, and transparency where the mask lets the background
// through), and at whole multiples each pixel repeats one of those.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform_test.h"
#include "resources/app_icon.h"
#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/user.h"

using namespace win16;

namespace {

struct Rgba {
  int side = 0;
  std::vector<std::uint8_t> pixels;
  const std::uint8_t* at(int x, int y) const { return &pixels[(static_cast<std::size_t>(y) * side + x) * 4]; }
};

Rgba readIcon(int side) {
  const std::string size = std::to_string(side) + "x" + std::to_string(side);
  const std::string path = std::string(QUENZAR_BUILD_DIR) + "/packaging/hicolor/" + size + "/apps/quenzar.png";
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Rgba out;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
  image.format = PNG_FORMAT_RGBA;
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  if (image.width != image.height || !png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) return {};
  out.side = static_cast<int>(image.width);
  return out;
}

using IconFiles = quenzar::testing::PlatformTest;

TEST_F(IconFiles, AreTheProgramsOwnIconAtEachSize) {
  const HINSTANCE instance = CreateModuleInstance("QUENZAR");
  RegisterAppIcon(instance);
  const HICON icon = LoadIcon(instance, "AppIcon");
  ASSERT_TRUE(icon);
  const COLORREF background = RGB(255, 0, 255);  // in no colour of the icon
  const HDC dc = GetDC(HWND{});
  const RECT area{0, 0, 32, 32};
  const HBRUSH brush = CreateSolidBrush(background);
  FillRect(dc, &area, brush);
  ASSERT_TRUE(DrawIcon(dc, 0, 0, icon));

  const Rgba icon32 = readIcon(32);
  ASSERT_EQ(icon32.side, 32);
  int transparent = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const std::uint8_t* p = icon32.at(x, y);
      const COLORREF drawn = GetPixel(dc, x, y);
      if (p[3] == 0) {
        ++transparent;
        EXPECT_EQ(drawn, background) << x << "," << y;
      } else {
        EXPECT_EQ(p[3], 255);
        EXPECT_EQ(drawn, RGB(p[0], p[1], p[2])) << x << "," << y;
      }
    }
  EXPECT_GT(transparent, 0);
  EXPECT_LT(transparent, 32 * 32 / 2);
  ReleaseDC(HWND{}, dc);
  DeleteObject(brush);

  for (const int side : {64, 128, 256}) {
    const Rgba big = readIcon(side);
    ASSERT_EQ(big.side, side);
    const int factor = side / 32;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x)
        ASSERT_TRUE(std::equal(big.at(x, y), big.at(x, y) + 4, icon32.at(x / factor, y / factor)))
            << side << ": " << x << "," << y;
  }
  // The other sizes average the areas they cover: clear at the transparent corner, opaque inside.
  for (const int side : {16, 22, 24, 48}) {
    const Rgba small = readIcon(side);
    ASSERT_EQ(small.side, side);
    EXPECT_EQ(small.at(0, 0)[3], 0) << side;
    EXPECT_EQ(small.at(side / 2, side / 2)[3], 255) << side;
  }
}

}  // namespace
