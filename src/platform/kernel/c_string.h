// Handing text to a caller's fixed buffer, the way every KERNEL call that fills one does.
#pragma once

#include <algorithm>
#include <cstring>
#include <string_view>

namespace win16 {

// Copies at most size - 1 characters and a terminator; answers the characters copied. A null
// buffer or a size of 0 receives nothing.
inline int copyTruncated(std::string_view text, char* buffer, long long size) {
  if (!buffer || size <= 0) return 0;
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

}  // namespace win16
