/*
 * Multiplies and divides using 64-bit unsigned magnitudes, then applies the sign, so no 32-bit
 * product can overflow.
 */
#include "long_mul_div.h"

namespace {

std::uint64_t Magnitude(std::int32_t v) {
  // Negating in unsigned arithmetic gives INT32_MIN its magnitude 2^31 without overflow.
  return v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(static_cast<std::int64_t>(v))
               : static_cast<std::uint64_t>(v);
}

}  // namespace

std::int32_t LongMulDiv(std::int32_t m, std::int32_t n, std::int32_t d) {
  const bool negative = ((m < 0) + (n < 0) + (d < 0)) % 2 == 1;
  const std::uint64_t divisor = Magnitude(d);
  // Adding half the divisor rounds: 7 x 1 / 2 becomes (7 + 1) / 2 = 4.
  const std::uint64_t q = divisor ? (Magnitude(m) * Magnitude(n) + divisor / 2) / divisor : 0;
  if (divisor == 0 || q >= (std::uint64_t{1} << 31)) return negative ? INT32_MIN : INT32_MAX;
  return negative ? -static_cast<std::int32_t>(q) : static_cast<std::int32_t>(q);
}
