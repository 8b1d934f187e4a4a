// Measuring a line of text in a control's font: where each character boundary lies, and which
// boundary a pixel offset is nearest to.
#pragma once

#include <string_view>
#include <vector>

#include "win16/gdi.h"

namespace win16 {

// x[i] is the width of the first i characters; x.size() == text.size() + 1.
std::vector<int> boundaryOffsets(HDC dc, std::string_view text);
int nearestBoundary(const std::vector<int>& x, int offset);
// The height of a line in the font selected into `dc`.
int lineHeight(HDC dc);

// A DC of the window's client area with a font selected, given back when it goes.
class MeasuringDC {
 public:
  MeasuringDC(HWND hwnd, HFONT font);
  ~MeasuringDC();
  MeasuringDC(const MeasuringDC&) = delete;
  MeasuringDC& operator=(const MeasuringDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND hwnd_;
  HDC dc_;
  HGDIOBJ oldFont_;
};

}  // namespace win16
