// A client of the X server: finds a top-level window by its title, reads what it shows, and
// asks it to close as a window manager does. Kept apart from the tests, whose names clash with
// Xlib's macros.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quenzar::testing {

// What a window shows, scaled back down by a whole factor.
struct Shot {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB, top row first
  std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

class XClient {
 public:
  using WindowId = unsigned long;

  // `logicalWidth` is the width the window's picture stands for; the window may show it
  // magnified by a whole factor.
  XClient(const std::string& display, int logicalWidth);
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;
  bool open() const { return display_ != nullptr; }

  WindowId findWindow(const std::string& title);
  std::optional<Shot> grab(WindowId window);
  int scale() const { return scale_; }
  // What a window manager sends when the user closes a window.
  void requestClose(WindowId window);

 private:
  void* display_;
  int logicalWidth_;
  int scale_ = 1;
};

}  // namespace quenzar::testing
