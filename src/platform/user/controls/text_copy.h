// WM_GETTEXT's copy: as much of a text as fits a buffer of `size` bytes with its terminator.
#pragma once

#include <algorithm>
#include <cstring>
#include <string_view>

#include "win16/types.h"

namespace win16 {

inline LRESULT copyTextTo(std::string_view text, WPARAM size, LPARAM buffer) {
  auto* out = reinterpret_cast<char*>(buffer);
  if (!out || size == 0) return 0;
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size) - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return static_cast<LRESULT>(n);
}

}  // namespace win16
