// Platform-internal help for the video device's drawing: decoded true-colour rows put on a
// true-colour screen without a DIB in between (the same clipping and dirty-area tracking as
// SetDIBitsToDevice), and what it takes to know a frame drawn before is still on the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "win16/types.h"

namespace win16 {

// Copies width x height B,G,R,0 rows (top row first) to x, y of the DC. False, drawing nothing,
// when the DC's surface is not true colour or the DC does not exist; the caller then draws
// through a DIB.
bool BlitBgrxRows(HDC hdc, int x, int y, int width, int height, const BYTE* rows, std::size_t stride);

// Writes width x height B,G,R,0 rows into `rows`, `stride` bytes apart; false on failure.
using BgrxRowFill = std::function<bool(BYTE* rows, std::size_t stride)>;

// Where rows drawn in place landed: the framebuffer, its change count right after, and the area
// in screen coordinates. Empty (no screen) for a DC that draws on a bitmap.
struct DrawnArea {
  const void* screen = nullptr;
  std::uint64_t changes = 0;
  RECT area{};
  bool operator==(const DrawnArea&) const = default;
};

enum class InPlace {
  Unavailable,  // not a true-colour surface, or part of the rectangle is clipped: nothing drawn
  Drawn,
  Failed,  // `fill` failed; the rectangle may hold part of its rows and is marked changed
};

// Lets `fill` write width x height rows straight into the DC's pixels at x, y, saving a copy,
// when the surface is true colour and every pixel of the rectangle is visible: then the result
// is what BlitBgrxRows of the same rows would give. `drawn` receives where they went.
// Bytes a fill may need past the end of its rectangle's last row: a scaler writes in blocks. A
// rectangle without that much of the surface after it is not filled in place.
inline constexpr std::size_t kInPlaceSlackBytes = 256;

InPlace FillBgrxRowsInPlace(HDC hdc, int x, int y, int width, int height, const BgrxRowFill& fill, DrawnArea& drawn);

// True when x, y, width, height of the screen DC is the area `drawn` describes and nothing has
// been drawn on the screen since: the rows there are still the ones drawn. Then the DC's visible
// part of the area is marked changed, as drawing the rows again would, and `drawn` follows.
bool StillShown(HDC hdc, int x, int y, int width, int height, DrawnArea& drawn);

// Where x, y, width, height of the DC lies now, when every pixel of it is visible: the area a
// drawing just made there covered in full.
std::optional<DrawnArea> WhollyVisibleArea(HDC hdc, int x, int y, int width, int height);

// The hardware slot each entry of the palette was last realised to; empty before that.
std::vector<BYTE> RealizedSlots(HPALETTE palette);

}  // namespace win16
