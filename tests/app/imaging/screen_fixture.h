// Windows on the headless screen painted with known colours, and packed DIBs made by hand, for
// the capture and frame writer tests.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "harness.h"
#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/user.h"

namespace quenzar::testing {

// A platform session on a screen of ScreenBits() bits per pixel, with a window class that
// paints nothing itself, so that the screen keeps exactly what a test draws.
class ScreenTest : public HarnessTest {
 protected:
  virtual int ScreenBits() const { return 24; }
  void SetUp() override;

  // A visible popup window without border, its client area at `clientOnScreen`.
  win16::HWND MakeWindow(const win16::RECT& clientOnScreen);
  // Fills a rectangle of the window's client area through its DC.
  void Paint(win16::HWND window, const win16::RECT& rect, win16::COLORREF colour);
  void PaintPixel(win16::HWND window, int x, int y, win16::COLORREF colour);
};

// The bytes of a global block, in its reported size.
std::vector<std::uint8_t> BlockBytes(win16::HGLOBAL block);

// A packed DIB made by hand: `pixel(x, y)` (y = 0 the top row) answers a colour index for 1, 4
// and 8 bits, a COLORREF for 24. `extraBytes` lengthens the block beyond what it needs.
win16::HGLOBAL MakePackedDib(int width, int height, int bits, const std::vector<win16::RGBQUAD>& colours,
                             const std::function<std::uint32_t(int x, int y)>& pixel, std::uint32_t extraBytes = 0);

}  // namespace quenzar::testing
