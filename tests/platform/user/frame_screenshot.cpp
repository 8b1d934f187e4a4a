/*
 * Saves the display's screen as PNG files for visual tests and compares it with reference
 * pictures. screenshotPath builds a file name from the running gtest suite and test, placing it
 * under $QUENZAR_SCREENSHOT_DIR or else the current directory. screenshotNote saves a picture for
 * a failing assertion and numbers repeated shots of one test. screenMatches either rewrites the
 * reference, or saves the screen to a ".actual" file and reads both files back through libpng's
 * simplified API as packed 8-bit RGB. It then counts the colour values that differ.
 */
#include "frame_screenshot.h"

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/display.h"
#include "display/screenshot.h"

namespace quenzar::testing {

namespace {

// A decoded PNG as packed RGB, three bytes per pixel, row after row. A non-empty error means the
// read failed; on an early failure width, height and rgb stay zero and empty.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<png_byte> rgb;
  std::string error;
};

// Reads in two steps: first the header, then the pixels into a buffer of PNG_IMAGE_SIZE bytes,
// which with a row stride of 0 is width × 3 × height. Any failure leaves libpng's message in
// error.
Picture readPng(const std::filesystem::path& file) {
  png_image image;
  // libpng's simplified API needs the png_image zeroed apart from version before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  Picture p;
  if (!png_image_begin_read_from_file(&image, file.c_str())) {
    p.error = image.message;
    return p;
  }
  // Must come after begin_read, which fills format with the file's own format, and before
  // PNG_IMAGE_SIZE, whose result depends on it.
  image.format = PNG_FORMAT_RGB;
  p.width = static_cast<int>(image.width);
  p.height = static_cast<int>(image.height);
  p.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) p.error = image.message;
  return p;
}

// For example, test Foo.Bar with suffix ".actual" and no directory set gives ./Foo.Bar.actual.png.
// Outside a test the name is "screen".
std::filesystem::path screenshotPath(const std::string& suffix) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "screen";
  // gtest puts '/' in parameterised test names, and it would otherwise be read as a subdirectory.
  for (char& c : name)
    if (c == '/') c = '_';
  const char* dir = std::getenv("QUENZAR_SCREENSHOT_DIR");
  // An empty variable counts as unset.
  return std::filesystem::path(dir && *dir ? dir : ".") / (name + suffix + ".png");
}

}  // namespace

// The first shot of a test has no suffix and later ones get ".2", ".3" and so on. A test that
// fails three times therefore leaves Foo.Bar.png, Foo.Bar.2.png and Foo.Bar.3.png. The count
// restarts whenever a different test calls.
std::string screenshotNote() {
  // A test that fails more than once keeps every picture.
  static std::string lastTest;
  static int shots = 0;
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string test = info ? std::string(info->test_suite_name()) + "." + info->name() : "";
  shots = test == lastTest ? shots + 1 : 1;
  lastTest = test;
  const std::filesystem::path file = screenshotPath(shots == 1 ? "" : "." + std::to_string(shots));
  const win16::ScreenshotResult r = win16::saveScreenshot(win16::display().screen(), file);
  return r ? "\nscreen saved to " + std::filesystem::absolute(file).string()
           : "\nscreen could not be saved: " + r.error;
}

::testing::AssertionResult screenMatches(const std::filesystem::path& reference) {
  // Only the exact value "1" selects update mode. In that mode the reference is overwritten and
  // the check passes without any comparison.
  const char* update = std::getenv("QUENZAR_UPDATE_REFERENCES");
  if (update && std::strcmp(update, "1") == 0) {
    const win16::ScreenshotResult r = win16::saveScreenshot(win16::display().screen(), reference);
    if (!r) return ::testing::AssertionFailure() << "cannot write " << reference << ": " << r.error;
    return ::testing::AssertionSuccess();
  }
  // The actual picture stays on disk so that a failing comparison leaves it there to inspect. It
  // is removed only on a match.
  const std::filesystem::path actualFile = screenshotPath(".actual");
  const win16::ScreenshotResult saved = win16::saveScreenshot(win16::display().screen(), actualFile);
  if (!saved) return ::testing::AssertionFailure() << "cannot write " << actualFile << ": " << saved.error;
  const Picture want = readPng(reference);
  const Picture got = readPng(actualFile);
  // A missing or unreadable reference fails before any size check.
  if (!want.error.empty()) return ::testing::AssertionFailure() << "cannot read " << reference << ": " << want.error;
  // A size mismatch also saves a numbered screenshot through screenshotNote, beside the .actual
  // file.
  if (want.width != got.width || want.height != got.height)
    return ::testing::AssertionFailure() << "screen is " << got.width << "x" << got.height << ", reference "
                                         << want.width << "x" << want.height << screenshotNote();
  std::size_t differing = 0, first = 0;
  // Counts differing bytes, not pixels, so a pixel wrong in all three channels counts 3.
  // differing++ == 0 is true only at the first difference, and first holds that pixel's index. For
  // example, byte 1205 in a 400-wide picture is pixel 401, which is reported as (1, 1).
  for (std::size_t i = 0; i < want.rgb.size(); ++i)
    if (want.rgb[i] != got.rgb[i] && differing++ == 0) first = i / 3;
  if (differing == 0) {
    // On a match the .actual file is deleted, so only failures leave pictures behind.
    std::filesystem::remove(actualFile);
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << differing << " colour values differ from " << reference << ", the first at ("
                                       << first % static_cast<std::size_t>(want.width) << ", "
                                       << first / static_cast<std::size_t>(want.width) << ")\nscreen saved to "
                                       << std::filesystem::absolute(actualFile).string();
}

}  // namespace quenzar::testing
