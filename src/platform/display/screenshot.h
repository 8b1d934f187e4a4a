// Pictures of the screen as PNG files, for failing visual tests and for looking at a session.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "framebuffer.h"

namespace win16 {

struct ScreenshotResult {
  bool ok = false;
  std::string error;  // why it failed, when it did
  explicit operator bool() const { return ok; }
};

// Writes `area` of the screen (clipped to it; the whole screen when none is given) to `file` as a
// PNG: a palette image with the hardware palette for palettised screens, 8-bit RGB for true
// colour. A failure (an area outside the screen, a file that cannot be written) is answered, and
// leaves no partial file behind.
ScreenshotResult saveScreenshot(const Framebuffer& screen, const std::filesystem::path& file,
                                std::optional<RECT> area = std::nullopt);

}  // namespace win16
