// The trackbar's multiply-divide: exact 64-bit product, rounding half away from zero, saturation.
#include "controls/trackbar/long_mul_div.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

// The same result from 128-bit arithmetic.
std::int32_t Reference(std::int32_t m, std::int32_t n, std::int32_t d) {
  const bool negative = ((m < 0) + (n < 0) + (d < 0)) % 2 == 1;
  if (d == 0) return negative ? INT32_MIN : INT32_MAX;
  const __int128 am = m < 0 ? -static_cast<__int128>(m) : m;
  const __int128 an = n < 0 ? -static_cast<__int128>(n) : n;
  const __int128 ad = d < 0 ? -static_cast<__int128>(d) : d;
  const __int128 q = (am * an + ad / 2) / ad;
  if (q >= (static_cast<__int128>(1) << 31)) return negative ? INT32_MIN : INT32_MAX;
  return static_cast<std::int32_t>(negative ? -q : q);
}

TEST(LongMulDiv, RoundsHalfAwayFromZeroAndSaturates) {
  struct Case {
    std::int32_t m, n, d, expected;
  };
  const Case cases[] = {
      {5, 1, 2, 3},
      {-5, 1, 2, -3},
      {7, 1, 3, 2},
      {8, 1, 3, 3},
      {1, 1, 0, INT32_MAX},
      {-1, 1, 0, INT32_MIN},
      {0, 0, 0, INT32_MAX},
      {5, -1, -2, 3},
      {INT32_MIN, -1, 1, INT32_MAX},  // 2^31 does not fit
      {INT32_MIN, 1, 1, INT32_MIN},   // its magnitude saturates to the same value
      {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
      {50, 99, 100, 50},  // 49.5: the half goes up
      {50, 100, 99, 51},
  };
  for (const Case& c : cases) EXPECT_EQ(LongMulDiv(c.m, c.n, c.d), c.expected) << c.m << " * " << c.n << " / " << c.d;
}

TEST(LongMulDiv, MatchesWideArithmeticOnRandomTriples) {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::int32_t> any(INT32_MIN, INT32_MAX);
  std::uniform_int_distribution<std::int32_t> small(-70000, 70000);
  for (int i = 0; i < 200000; ++i) {
    // Mix full-range values with small ones, so that unsaturated results are common too.
    const std::int32_t m = i % 3 ? small(random) : any(random);
    const std::int32_t n = i % 2 ? small(random) : any(random);
    const std::int32_t d = i % 5 ? any(random) : small(random);
    ASSERT_EQ(LongMulDiv(m, n, d), Reference(m, n, d)) << m << " * " << n << " / " << d;
  }
}

}  // namespace
