// 32-bit multiply-divide through an exact 64-bit product.
#pragma once

#include <cstdint>

// m x n / d rounded half away from zero; 0x7FFFFFFF or -0x80000000 (by the sign) when d is 0 or
// the quotient does not fit in 31 bits.
std::int32_t LongMulDiv(std::int32_t m, std::int32_t n, std::int32_t d);
