// The raster-operation engine: combines a pattern, a source and a destination pixel by the
// boolean function that a ternary raster-operation code names, over rectangles of surfaces.
#pragma once

#include <cstdint>
#include <vector>

#include "brush.h"
#include "surface.h"

namespace win16 {

// The function's truth table: bit (P << 2 | S << 1 | D) of the index is the result.
constexpr BYTE ropIndex(DWORD rop) { return static_cast<BYTE>((rop >> 16) & 0xFF); }
constexpr bool ropUsesPattern(BYTE i) { return ((i >> 4) ^ i) & 0x0F; }
constexpr bool ropUsesSource(BYTE i) { return ((i >> 2) ^ i) & 0x33; }
constexpr bool ropUsesDest(BYTE i) { return ((i >> 1) ^ i) & 0x55; }

// The ternary function of `index`, bit by bit over whole pixel values.
constexpr std::uint32_t ternaryRop(BYTE index, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  std::uint32_t r = 0;
  for (int i = 0; i < 8; ++i)
    if (index & (1 << i)) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  return r;
}

// The binary pen operation R2_* as the equivalent ternary index over pattern and destination.
constexpr BYTE rop2ToTernary(int rop2) {
  const int table = (rop2 - 1) & 0x0F;  // bit (P << 1 | D)
  BYTE index = 0;
  for (int i = 0; i < 8; ++i)
    if (table & (1 << (((i >> 2) << 1) | (i & 1)))) index |= static_cast<BYTE>(1 << i);
  return index;
}

// How source pixels become destination pixels when the two surfaces differ in format.
struct SourceConversion {
  enum class Kind { Same, ColorToMono, MonoToColor } kind = Kind::Same;
  std::uint32_t sourceBackground = 0;  // ColorToMono: this source value becomes 1 (white)
  std::uint32_t zero = 0;              // MonoToColor: 0 becomes the text colour...
  std::uint32_t one = 0;               // ...and 1 the background colour
};

struct BlitSource {
  Surface surface;
  RECT rect;  // in source surface coordinates; its extent may differ from the destination's
  SourceConversion conversion;
};

// Applies `index` over `dest` (surface coordinates, normalised) within `clip`. With a source
// whose extent differs from the destination's, the source is stretched (nearest pixel); negative
// extents mirror. Source pixels outside the source surface leave the destination alone.
void rasterBlit(const Surface& dst, const RECT& dest, const std::vector<RECT>& clip, const BlitSource* src,
                const Pattern* pattern, BYTE index, bool mirrorX = false, bool mirrorY = false);

}  // namespace win16
