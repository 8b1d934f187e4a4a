// The 6-bit colour codes of pixels of blue, green and red bytes, as the popularity quantiser
// counts and maps them: (red >> 2) << 12 | (green >> 2) << 6 | (blue >> 2). Each pass over the
// pixels works the codes out again, eight at a time with AVX2 where the processor has it, which
// costs less than keeping a frame's codes in memory between the passes.
#pragma once

#include <cstddef>
#include <cstdint>

// The code of one pixel's blue, green and red bytes.
inline std::uint32_t ColourCodeOfBgr(const std::uint8_t* bgr) {
  return static_cast<std::uint32_t>((bgr[2] >> 2) << 12 | (bgr[1] >> 2) << 6 | (bgr[0] >> 2));
}

// Splits `pixels` pixels at bgr into runs of one code: run k has codes[k] and starts at pixel
// starts[k], and starts[runs] is `pixels`. Returns the number of runs. codes and starts have
// room for pixels + 1 values.
std::size_t FindCodeRuns(const std::uint8_t* bgr, std::size_t pixels, std::uint32_t* codes, std::uint32_t* starts);

// indices[k] = table[code of pixel k] for `pixels` pixels at bgr.
void LookUpCodes(const std::uint8_t* bgr, std::size_t pixels, const std::uint8_t* table, std::uint8_t* indices);

// The same, a pixel or a block of eight at a time on any processor: what the faster path must
// match.
std::size_t FindCodeRunsPortable(const std::uint8_t* bgr, std::size_t pixels, std::uint32_t* codes,
                                 std::uint32_t* starts);
void LookUpCodesPortable(const std::uint8_t* bgr, std::size_t pixels, const std::uint8_t* table, std::uint8_t* indices);
