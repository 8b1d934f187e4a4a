/*
 * Writes framebuffers to PNG files with saveScreenshot and reads them back through libpng's
 * simplified API to compare pixels. A 24-bit screen's pattern must come back exactly, whole or as
 * a clipped area, and an 8-bit screen must come out through its palette. Failures must return
 * false with a message and leave no file behind.
 */
#include "display/screenshot.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "temp_dir.h"

using namespace win16;
using quenzar::testing::TempDir;

namespace {

// A decoded image as read back, whose pixel at (x, y) sits at a row-major offset of three bytes a
// pixel.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<png_byte> rgb;  // three bytes a pixel, top row first

  HardwareColor at(int x, int y) const {
    // The index is widened before multiplying; pixel (5, 3) of a 12-wide picture starts at (3 * 12
    // + 5) * 3 = 123.
    const png_byte* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return HardwareColor{p[0], p[1], p[2]};
  }
};

// Reads a PNG back through libpng as 8-bit RGB, whatever its own format.
Picture readPng(const std::filesystem::path& file) {
  png_image image;
  // The simplified API needs a zeroed png_image with its version set before the first read call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  Picture picture;
  if (!png_image_begin_read_from_file(&image, file.c_str())) {
    ADD_FAILURE() << "cannot read " << file << ": " << image.message;
    return picture;
  }
  // Setting the format after the header is read makes libpng convert whatever the file stores,
  // palette included, to 8-bit RGB.
  image.format = PNG_FORMAT_RGB;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  // PNG_IMAGE_SIZE uses the format just set, so the buffer is width * height * 3 bytes.
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 asks for tightly packed rows, top row first.
  if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
    ADD_FAILURE() << "cannot decode " << file << ": " << image.message;
  }
  return picture;
}

void putTrueColour(Framebuffer& fb, int x, int y, HardwareColor c) {
  // True-colour pixels take four bytes stored blue, green, red; the fourth is left as it was.
  BYTE* p = fb.row(y) + x * 4;
  p[0] = c.blue;
  p[1] = c.green;
  p[2] = c.red;
}

// Every pixel differs from its neighbours, so a shifted or swapped area shows.
HardwareColor patternAt(int x, int y) {
  // Values wrap within a BYTE: at (11, 8) red is 176, green 128 and blue 89.
  return HardwareColor{static_cast<BYTE>(x * 16), static_cast<BYTE>(y * 16), static_cast<BYTE>(x * y + 1)};
}

TEST(Screenshot, TrueColourScreenAndAreaComeBackExactly) {
  TempDir dir;
  Framebuffer fb(12, 9, 24);
  for (int y = 0; y < fb.height(); ++y) {
    for (int x = 0; x < fb.width(); ++x) putTrueColour(fb, x, y, patternAt(x, y));
  }

  ASSERT_TRUE(saveScreenshot(fb, dir.file("all.png")));
  Picture all = readPng(dir.file("all.png"));
  ASSERT_EQ(all.width, 12);
  ASSERT_EQ(all.height, 9);
  EXPECT_EQ(all.at(0, 0), patternAt(0, 0));
  EXPECT_EQ(all.at(11, 8), patternAt(11, 8));
  EXPECT_EQ(all.at(5, 3), patternAt(5, 3));

  // An area reaching past the screen is clipped to it.
  ASSERT_TRUE(saveScreenshot(fb, dir.file("part.png"), RECT{7, 5, 20, 20}));
  Picture part = readPng(dir.file("part.png"));
  // RECT{7, 5, 20, 20} clipped to the 12 by 9 screen keeps columns 7 to 11 and rows 5 to 8, and
  // picture (0, 0) is screen (7, 5).
  ASSERT_EQ(part.width, 5);
  ASSERT_EQ(part.height, 4);
  for (int y = 0; y < part.height; ++y) {
    for (int x = 0; x < part.width; ++x) EXPECT_EQ(part.at(x, y), patternAt(x + 7, y + 5));
  }
}

TEST(Screenshot, PalettisedScreenIsSeenThroughItsHardwarePalette) {
  TempDir dir;
  Framebuffer fb(6, 4, 8);
  // Only entries 0, 7 and 255 are set; the test expects untouched pixels to show entry 0.
  fb.palette()[0] = HardwareColor{0, 0, 0};
  fb.palette()[7] = HardwareColor{200, 10, 30};
  fb.palette()[255] = HardwareColor{255, 255, 255};
  fb.row(1)[2] = 7;
  fb.row(3)[5] = 255;

  // The area starts at (1, 1), so screen (2, 1) lands at picture (1, 0) and screen (5, 3) at (4,
  // 2).
  ASSERT_TRUE(saveScreenshot(fb, dir.file("p.png"), RECT{1, 1, 6, 4}));
  Picture p = readPng(dir.file("p.png"));
  ASSERT_EQ(p.width, 5);
  ASSERT_EQ(p.height, 3);
  EXPECT_EQ(p.at(1, 0), (HardwareColor{200, 10, 30}));
  EXPECT_EQ(p.at(4, 2), (HardwareColor{255, 255, 255}));
  EXPECT_EQ(p.at(0, 0), (HardwareColor{0, 0, 0}));
}

TEST(Screenshot, FailuresAreAnsweredAndLeaveNoFile) {
  TempDir dir;
  Framebuffer fb(8, 8, 24);

  // A path inside a directory that does not exist cannot be opened; the failure must carry a
  // message and create nothing.
  const auto missingDir = dir.path() / "no such directory" / "shot.png";
  ScreenshotResult unwritable = saveScreenshot(fb, missingDir);
  EXPECT_FALSE(unwritable);
  EXPECT_FALSE(unwritable.error.empty());
  EXPECT_FALSE(std::filesystem::exists(missingDir));

  // RECT{8, 0, 16, 8} starts at the right edge of an 8-wide screen, so clipping leaves nothing to
  // save, and that counts as a failure.
  ScreenshotResult offScreen = saveScreenshot(fb, dir.file("off.png"), RECT{8, 0, 16, 8});
  EXPECT_FALSE(offScreen);
  EXPECT_FALSE(offScreen.error.empty());
  EXPECT_FALSE(std::filesystem::exists(dir.file("off.png")));

  // A directory in the file's place cannot be written over.
  std::filesystem::create_directory(dir.path() / "taken.png");
  EXPECT_FALSE(saveScreenshot(fb, dir.path() / "taken.png"));
}

}  // namespace
