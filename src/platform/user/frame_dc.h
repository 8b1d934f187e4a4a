// A DC from the window system (a window's or a part of the screen's) that is released when it
// goes out of scope.
#pragma once

#include "window_dc.h"

namespace win16 {

class ScopedWindowDC {
 public:
  explicit ScopedWindowDC(HDC dc) : dc_(dc) {}
  ~ScopedWindowDC() { releaseWindowDC(dc_); }
  ScopedWindowDC(const ScopedWindowDC&) = delete;
  ScopedWindowDC& operator=(const ScopedWindowDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

}  // namespace win16
