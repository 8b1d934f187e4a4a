/*
 * Measures a line of text in a control's font. boundaryOffsets adds up per-character widths into
 * running pixel offsets, and nearestBoundary picks the offset closest to a pixel position.
 * MeasuringDC lends a client DC with the font selected and restores both when it goes.
 */
#include "text_measure.h"

#include <array>
#include <cstdlib>

#include "win16/user.h"

namespace win16 {

std::vector<int> boundaryOffsets(HDC dc, std::string_view text) {
  // Characters advance by their own widths (no kerning), so one width per character serves.
  std::array<int, 256> widths;
  // A width of -1 marks a byte not yet measured, so each distinct byte costs one GetTextExtent
  // call.
  widths.fill(-1);
  std::vector<int> x(text.size() + 1, 0);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (widths[c] < 0) widths[c] = LOWORD(GetTextExtent(dc, &text[i], 1));
    x[i + 1] = x[i] + widths[c];
  }
  return x;
}

int nearestBoundary(const std::vector<int>& x, int offset) {
  int best = 0;
  for (std::size_t i = 1; i < x.size(); ++i)
    if (std::abs(x[i] - offset) < std::abs(x[static_cast<std::size_t>(best)] - offset)) best = static_cast<int>(i);
  return best;
}

int lineHeight(HDC dc) {
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  return tm.tmHeight;
}

MeasuringDC::MeasuringDC(HWND hwnd, HFONT font) : hwnd_(hwnd), dc_(GetDC(hwnd)) { oldFont_ = SelectObject(dc_, font); }

MeasuringDC::~MeasuringDC() {
  SelectObject(dc_, oldFont_);
  ReleaseDC(hwnd_, dc_);
}

}  // namespace win16
