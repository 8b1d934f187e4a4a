#include "colour_codes.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>

#include "bgr_blocks.h"

namespace {

constexpr std::size_t kBgrBytes = 3;
constexpr std::size_t kBlock = 8;
// No pixel's code (codes have 18 bits): what comes before the first pixel, so that it starts a run.
constexpr std::uint32_t kNoCode = ~std::uint32_t{0};
// Starts count pixels in 32 bits: a call looks at no more pixels than that, and the next goes on.
constexpr std::size_t kMostPixels = std::size_t{1} << 31;

constexpr std::uint64_t kTopSixBits = 0xFCFCFCFCFCFCFCFC;

// Whether the eight pixels (24 bytes) at bgr have one code: every byte has the top six bits of
// the byte three before it.
bool EightOfOneCode(const std::uint8_t* bgr) { return EightPixelsAgree(bgr, kTopSixBits); }

// How many pixels from the block of one code at `block` on, at most `pixels`, are whole blocks of
// its code: blocks with the top six bits of its bytes, compared a word at a time.
std::size_t BlocksOfOneCode(const std::uint8_t* block, std::size_t pixels) {
  const std::uint64_t first = BgrWordAt(block);
  const std::uint64_t second = BgrWordAt(block + 8);
  const std::uint64_t third = BgrWordAt(block + 16);
  std::size_t run = kBlock;
  for (; run + kBlock <= pixels; run += kBlock) {
    const std::uint8_t* next = block + run * kBgrBytes;
    if ((((BgrWordAt(next) ^ first) | (BgrWordAt(next + 8) ^ second) | (BgrWordAt(next + 16) ^ third)) & kTopSixBits) !=
        0) {
      break;
    }
  }
  return run;
}

// Notes the runs that start among pixels from `from` on, after a pixel of code `previous`, without
// a branch on the codes: each pixel is written at the next run's place (codes and starts have one
// value more than the room), which moves on only when the code changes. Stops before a pixel
// that would start a run past the room.
CodeRuns NoteRuns(const std::uint8_t* bgr, std::size_t from, std::size_t pixels, std::uint32_t previous,
                  std::size_t runs, std::size_t room, std::uint32_t* codes, std::uint32_t* starts) {
  std::size_t n = from;
  for (; n < pixels; ++n) {
    const std::uint32_t code = ColourCodeOfBgr(bgr + n * kBgrBytes);
    if (runs == room && code != previous) break;
    codes[runs] = code;
    starts[runs] = static_cast<std::uint32_t>(n);
    runs += code != previous;
    previous = code;
  }
  starts[runs] = static_cast<std::uint32_t>(n);
  return {runs, n};
}

// After blocks of eight stopped at pixel n: there when they ran out of room (the next call goes
// on from there, blocks first), otherwise the pixels left one by one.
CodeRuns RoomLeftOrTheRest(const std::uint8_t* bgr, std::size_t n, std::size_t pixels, std::uint32_t previous,
                           std::size_t runs, std::size_t room, std::uint32_t* codes, std::uint32_t* starts) {
  if (n > 0 && n + kBlock <= pixels) {
    starts[runs] = static_cast<std::uint32_t>(n);
    return {runs, n};
  }
  return NoteRuns(bgr, n, pixels, previous, runs, room, codes, starts);
}

}  // namespace

CodeRuns FindCodeRunsPortable(const std::uint8_t* bgr, std::size_t pixels, std::uint32_t* codes, std::uint32_t* starts,
                              std::size_t room) {
  pixels = std::min(pixels, kMostPixels);
  // Eight pixels of one code, and the blocks of eight of that code after them, as flat areas have,
  // are one run or go on the run before.
  std::size_t runs = 0;
  std::uint32_t previous = kNoCode;
  std::size_t n = 0;
  while (n + kBlock <= pixels && runs + kBlock <= room) {
    const std::uint8_t* block = bgr + n * kBgrBytes;
    const bool flat = EightOfOneCode(block);
    runs = NoteRuns(bgr, n, n + (flat ? 1 : kBlock), previous, runs, room, codes, starts).runs;
    previous = codes[runs - 1];
    n += flat ? BlocksOfOneCode(block, pixels - n) : kBlock;
  }
  return RoomLeftOrTheRest(bgr, n, pixels, previous, runs, room, codes, starts);
}

void LookUpCodesPortable(const std::uint8_t* bgr, std::size_t pixels, const std::uint8_t* table,
                         std::uint8_t* indices) {
  // Eight pixels of one code, and the blocks of eight of that code after them, take their entry
  // from one look-up.
  std::size_t n = 0;
  while (n + kBlock <= pixels) {
    const std::uint8_t* block = bgr + n * kBgrBytes;
    if (EightOfOneCode(block)) {
      const std::size_t run = BlocksOfOneCode(block, pixels - n);
      std::memset(indices + n, table[ColourCodeOfBgr(block)], run);
      n += run;
    } else {
      for (std::size_t k = 0; k < kBlock; ++k) indices[n + k] = table[ColourCodeOfBgr(block + k * kBgrBytes)];
      n += kBlock;
    }
  }
  for (; n < pixels; ++n) indices[n] = table[ColourCodeOfBgr(bgr + n * kBgrBytes)];
}

#if defined(__x86_64__) && defined(__GNUC__)
namespace {

// For each byte value, the places of its set bits, lowest first (the rest 0).
constexpr auto kSetBits = [] {
  std::array<std::array<std::uint8_t, 8>, 256> places{};
  for (std::size_t mask = 0; mask < places.size(); ++mask) {
    std::size_t k = 0;
    for (std::uint8_t bit = 0; bit < 8; ++bit) {
      if ((mask >> bit) & 1) places[mask][k++] = bit;
    }
  }
  return places;
}();

// The codes of eight pixels (24 bytes), read by two 16-byte loads at 0 and 8 so that nothing past
// them is touched: each lane's shuffle spreads its four pixels over four 32-bit words, the top six
// bits of each byte kept. Then blue + 64 green in one 16-bit half and red in the other
// (pmaddubsw), joined as blue + 64 green + 4096 red (pmaddwd): four times the code, since each
// component kept its low two bits as zeros.
__attribute__((target("avx2"))) inline __m256i CodesOfEight(const std::uint8_t* bgr) {
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                          4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
  const __m256i bytes =
      _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr))),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr + 8)), 1);
  const __m256i components = _mm256_and_si256(_mm256_shuffle_epi8(bytes, spread), _mm256_set1_epi32(0x00FCFCFC));
  const __m256i halves = _mm256_maddubs_epi16(components, _mm256_set1_epi32(0x00014001));  // bytes 1, 64, 1, 0
  return _mm256_srli_epi32(_mm256_madd_epi16(halves, _mm256_set1_epi32(0x10000001)), 2);   // words 1, 4096
}

// Each pixel's code is compared with the one before it (the block shifted a lane, its first lane
// the last of the block before), and the lanes that start runs are packed to the front by a
// permutation from the table of set bits. A block that goes on the run before skips the blocks of
// its code after it, as flat areas have.
__attribute__((target("avx2"))) CodeRuns FindCodeRunsAvx2(const std::uint8_t* bgr, std::size_t pixels,
                                                          std::uint32_t* codes, std::uint32_t* starts,
                                                          std::size_t room) {
  pixels = std::min(pixels, kMostPixels);
  const __m256i rotate = _mm256_setr_epi32(7, 0, 1, 2, 3, 4, 5, 6);
  __m256i rotatedBefore = _mm256_set1_epi32(static_cast<int>(kNoCode));
  std::size_t runs = 0;
  std::size_t n = 0;
  while (n + kBlock <= pixels && runs + kBlock <= room) {
    const std::uint8_t* bytes = bgr + n * kBgrBytes;
    const __m256i block = CodesOfEight(bytes);
    const __m256i rotated = _mm256_permutevar8x32_epi32(block, rotate);
    const __m256i before = _mm256_blend_epi32(rotated, rotatedBefore, 0x01);
    rotatedBefore = rotated;
    const auto same = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(block, before))));
    const unsigned startsRun = ~same & 0xFF;
    if (startsRun != 0) {
      const __m256i places =
          _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(kSetBits[startsRun].data())));
      // Stores of eight from `runs` stay inside the room, which the loop keeps eight places of.
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(codes + runs), _mm256_permutevar8x32_epi32(block, places));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(starts + runs),
                          _mm256_add_epi32(places, _mm256_set1_epi32(static_cast<int>(n))));
      runs += static_cast<std::size_t>(std::popcount(startsRun));
    }
    n += startsRun == 0 ? BlocksOfOneCode(bytes, pixels - n) : kBlock;
  }
  const std::uint32_t previous = n > 0 ? ColourCodeOfBgr(bgr + (n - 1) * kBgrBytes) : kNoCode;
  return RoomLeftOrTheRest(bgr, n, pixels, previous, runs, room, codes, starts);
}

// A block of one code is filled from one look-up; the codes of any other block are looked up one
// by one, unrolled.
__attribute__((target("avx2"))) void LookUpCodesAvx2(const std::uint8_t* bgr, std::size_t pixels,
                                                     const std::uint8_t* table, std::uint8_t* indices) {
  std::size_t n = 0;
  for (; n + kBlock <= pixels; n += kBlock) {
    const __m256i block = CodesOfEight(bgr + n * kBgrBytes);
    const __m256i first = _mm256_broadcastd_epi32(_mm256_castsi256_si128(block));
    if (_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(block, first))) == 0xFF) {
      const std::size_t run = BlocksOfOneCode(bgr + n * kBgrBytes, pixels - n);
      std::memset(indices + n, table[_mm256_cvtsi256_si32(block)], run);
      n += run - kBlock;  // the loop's step passes the last block of the run
      continue;
    }
    alignas(32) std::array<std::uint32_t, kBlock> codes;
    _mm256_store_si256(reinterpret_cast<__m256i*>(codes.data()), block);
#pragma GCC unroll 8
    for (std::size_t k = 0; k < kBlock; ++k) indices[n + k] = table[codes[k]];
  }
  for (; n < pixels; ++n) indices[n] = table[ColourCodeOfBgr(bgr + n * kBgrBytes)];
}

bool HasAvx2() {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
}

}  // namespace

CodeRuns FindCodeRuns(const std::uint8_t* bgr, std::size_t pixels, std::uint32_t* codes, std::uint32_t* starts,
                      std::size_t room) {
  return HasAvx2() ? FindCodeRunsAvx2(bgr, pixels, codes, starts, room)
                   : FindCodeRunsPortable(bgr, pixels, codes, starts, room);
}

void LookUpCodes(const std::uint8_t* bgr, std::size_t pixels, const std::uint8_t* table, std::uint8_t* indices) {
  if (HasAvx2())
    LookUpCodesAvx2(bgr, pixels, table, indices);
  else
    LookUpCodesPortable(bgr, pixels, table, indices);
}
#else
CodeRuns FindCodeRuns(const std::uint8_t* bgr, std::size_t pixels, std::uint32_t* codes, std::uint32_t* starts,
                      std::size_t room) {
  return FindCodeRunsPortable(bgr, pixels, codes, starts, room);
}

void LookUpCodes(const std::uint8_t* bgr, std::size_t pixels, const std::uint8_t* table, std::uint8_t* indices) {
  LookUpCodesPortable(bgr, pixels, table, indices);
}
#endif
