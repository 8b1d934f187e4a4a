/*
 * Turns a packed 16-colour DIB into a device bitmap whose colours follow the current system
 * colours. A private copy of the colour table is recoloured through a from/to map, and the bits
 * are drawn through it into a memory DC. Optionally, a second copy drawn through a black and white
 * table gives a mask. LoadMappedBitmap finds the DIB in the instance's resources, or falls back on
 * a built-in image, and hands it to CreateMappedBitmap.
 */
#include "mapped_bitmap.h"

#include <algorithm>
#include <cstring>

#include "program/scope_guards.h"
#include "resources/control_images.h"
#include "win16/kernel.h"
#include "win16/user.h"

using namespace win16;

namespace {

constexpr int kTableSize = 16;
constexpr int kLongestMap = 16;
// Destination AND NOT source: clears the image where the mask is white.
constexpr DWORD kMaskOutRop = 0x00220326;

// A DIB header with a colour table of its own, so the caller's DIB stays as it was.
struct DibHeader {
  BITMAPINFOHEADER header;
  RGBQUAD colours[kTableSize];
  const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};

RGBQUAD QuadOf(COLORREF c) { return RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0}; }

bool SameQuad(const RGBQUAD& a, const RGBQUAD& b) {
  return a.rgbBlue == b.rgbBlue && a.rgbGreen == b.rgbGreen && a.rgbRed == b.rgbRed && a.rgbReserved == b.rgbReserved;
}

// Maps the standard black, grey, light grey, white, blue and magenta of button art to the user's
// system colours and returns the six entries.
int DefaultMap(ColourMapEntry (&map)[6]) {
  const ColourMapEntry entries[] = {
      {RGB(0, 0, 0), GetSysColor(COLOR_BTNTEXT)},       {RGB(128, 128, 128), GetSysColor(COLOR_BTNSHADOW)},
      {RGB(192, 192, 192), GetSysColor(COLOR_BTNFACE)}, {RGB(255, 255, 255), GetSysColor(COLOR_BTNHIGHLIGHT)},
      {RGB(0, 0, 255), GetSysColor(COLOR_HIGHLIGHT)},   {RGB(255, 0, 255), GetSysColor(COLOR_WINDOW)},
  };
  std::copy(std::begin(entries), std::end(entries), map);
  return static_cast<int>(std::size(entries));
}

bool IsMagenta(const RGBQUAD& q) {
  return q.rgbBlue == 255 && q.rgbGreen == 0 && q.rgbRed == 255 && q.rgbReserved == 0;
}

}  // namespace

HBITMAP CreateMappedBitmap(const BITMAPINFO* dib, UINT flags, const ColourMapEntry* map, int mapLength) {
  if (!dib) return HBITMAP{};
  ColourMapEntry defaults[6];
  if (!map) {
    mapLength = DefaultMap(defaults);
    map = defaults;
  }
  // Entries past 16 are ignored; a negative length counts as none.
  mapLength = std::clamp(mapLength, 0, kLongestMap);

  const BITMAPINFOHEADER& h = dib->bmiHeader;
  // The bits follow the header and a full colour table of 4 bytes per entry; for a 4-bit DIB with
  // a 40-byte header that is 40 + 64 = 104 bytes in.
  const auto* bits = reinterpret_cast<const BYTE*>(dib) + h.biSize + 4 * (1u << h.biBitCount);
  DibHeader image{h, {}};
  DibHeader mask{h, {}};
  std::memcpy(image.colours, dib->bmiColors, sizeof image.colours);
  for (int i = 0; i < kTableSize; ++i) {
    // Transparency is judged on the original colour, before the map can change it.
    const bool transparent = IsMagenta(image.colours[i]);
    mask.colours[i] = transparent ? RGBQUAD{255, 255, 255, 0} : RGBQUAD{0, 0, 0, 0};
    for (int m = 0; m < mapLength; ++m)
      if (SameQuad(image.colours[i], QuadOf(map[m].from))) {
        image.colours[i] = QuadOf(map[m].to);
        break;
      }
  }

  const int width = h.biWidth;
  const int height = h.biHeight;
  const bool withMask = (flags & kMapWithMask) != 0;
  const HDC screen = GetDC(HWND{});
  const HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap;
  if (memory) {
    // With a mask the bitmap is double width: a 16-pixel-wide DIB gives 32 pixels, the mask
    // starting at x = 16.
    const int fullWidth = withMask ? 2 * width : width;
    bitmap = (flags & kMapDiscardable) ? CreateDiscardableBitmap(screen, fullWidth, height)
                                       : CreateCompatibleBitmap(screen, fullWidth, height);
  }
  if (bitmap) {
    const SelectedObject selected(memory, bitmap);
    StretchDIBits(memory, 0, 0, width, height, 0, 0, width, height, bits, image.info(), DIB_RGB_COLORS, SRCCOPY);
    if (withMask) {
      StretchDIBits(memory, width, 0, width, height, 0, 0, width, height, bits, mask.info(), DIB_RGB_COLORS, SRCCOPY);
      // Clears image pixels wherever the mask is white, leaving the transparent areas black in the
      // left half.
      BitBlt(memory, 0, 0, width, height, memory, width, 0, kMaskOutRop);
    }
  }
  if (memory) DeleteDC(memory);
  ReleaseDC(HWND{}, screen);
  return bitmap;
}

HBITMAP LoadMappedBitmap(HINSTANCE instance, WORD resource, UINT flags, const ColourMapEntry* map, int mapLength) {
  const HRSRC found = FindResource(instance, resource, RT_BITMAP);
  if (!found) {
    const BITMAPINFO* builtIn = resource == kThumbResource ? ThumbPairDib() : ButtonStripDib();
    return CreateMappedBitmap(builtIn, flags, map, mapLength);
  }
  const HGLOBAL loaded = LoadResource(instance, found);
  const auto* dib = static_cast<const BITMAPINFO*>(LockResource(loaded));
  if (!dib) {
    if (loaded) FreeResource(loaded);
    return HBITMAP{};
  }
  const HBITMAP bitmap = CreateMappedBitmap(dib, flags, map, mapLength);
  // The resource stays locked until CreateMappedBitmap has read the bits.
  UnlockResource(loaded);
  FreeResource(loaded);
  return bitmap;
}
