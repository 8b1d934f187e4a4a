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

// The runs of one code found among pixels.
struct CodeRuns {
  std::size_t runs;    // how many
  std::size_t pixels;  // how many pixels they hold, from the first on
};

// Splits pixels at bgr into runs of one code, at most `room` runs: run k has codes[k] and starts at
// pixel starts[k], and starts[runs] is where the last ends. It may stop short of the last pixel,
// out of room or after 2^31 pixels, having taken at least one when room > 0: the next call goes on
// from there, and may start a run of the code the last one had. codes and starts have room + 1
// values.
CodeRuns FindCodeRuns(const std::uint8_t* bgr, std::size_t pixels, std::uint32_t* codes, std::uint32_t* starts,
                      std::size_t room);

// indices[k] = table[code of pixel k] for `pixels` pixels at bgr.
void LookUpCodes(const std::uint8_t* bgr, std::size_t pixels, const std::uint8_t* table, std::uint8_t* indices);

// The same, a pixel or a block of eight at a time on any processor: what the faster path must
// match, code for code and pixel for pixel (where a call stops out of room may differ).
CodeRuns FindCodeRunsPortable(const std::uint8_t* bgr, std::size_t pixels, std::uint32_t* codes, std::uint32_t* starts,
                              std::size_t room);
void LookUpCodesPortable(const std::uint8_t* bgr, std::size_t pixels, const std::uint8_t* table, std::uint8_t* indices);
