// The system colours (COLOR_SCROLLBAR .. COLOR_BTNHIGHLIGHT), starting from the original
// system's default colour scheme.
#pragma once

#include <array>

#include "win16/gdi.h"

namespace win16 {

inline constexpr int kSysColorCount = COLOR_ENDCOLORS + 1;

class SystemColors {
 public:
  SystemColors();
  static const std::array<COLORREF, kSysColorCount>& defaults();

  // 0 for an index out of range, as the original answers.
  COLORREF get(int index) const;
  bool set(int index, COLORREF color);

 private:
  std::array<COLORREF, kSysColorCount> colors_;
};

}  // namespace win16
