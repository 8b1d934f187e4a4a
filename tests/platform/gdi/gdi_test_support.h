// Helpers for GDI tests: memory DCs holding fresh bitmaps, released at the end of a test.
#pragma once

#include <gtest/gtest.h>

#include "platform_test.h"
#include "win16/gdi.h"

namespace quenzar::testing {

// A memory DC with its own bitmap selected (colour in the screen's format, or monochrome).
class MemoryCanvas {
 public:
  MemoryCanvas(int width, int height, bool monochrome = false) {
    screen_ = win16::CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    dc = win16::CreateCompatibleDC(screen_);
    bitmap = monochrome ? win16::CreateBitmap(width, height, 1, 1, nullptr)
                        : win16::CreateCompatibleBitmap(screen_, width, height);
    old_ = win16::HBITMAP(win16::SelectObject(dc, bitmap));
  }
  ~MemoryCanvas() {
    win16::SelectObject(dc, old_);
    win16::DeleteObject(bitmap);
    win16::DeleteDC(dc);
    win16::DeleteDC(screen_);
  }
  MemoryCanvas(const MemoryCanvas&) = delete;
  MemoryCanvas& operator=(const MemoryCanvas&) = delete;

  win16::COLORREF at(int x, int y) const { return win16::GetPixel(dc, x, y); }

  win16::HDC dc;
  win16::HBITMAP bitmap;

 private:
  win16::HDC screen_;
  win16::HBITMAP old_;
};

}  // namespace quenzar::testing
