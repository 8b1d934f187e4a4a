// Device bitmaps made from 16-colour DIBs recoloured to the current system colours, with an
// optional transparency mask, and the built-in images that stand in for missing resources.
#pragma once

#include "win16/gdi.h"
#include "win16/types.h"

// Flags of CreateMappedBitmap and LoadMappedBitmap.
inline constexpr win16::UINT kMapDiscardable = 0x01;  // CreateDiscardableBitmap
inline constexpr win16::UINT kMapWithMask = 0x02;     // a mask beside the image, transparency black

// One entry of a colour map: `from` is replaced by `to`.
struct ColourMapEntry {
  win16::COLORREF from;
  win16::COLORREF to;
};

// The bitmap of a packed 4-bit DIB with its colour table recoloured by `map` (the default map of
// button colours when null; at most 16 entries count). With kMapWithMask the bitmap is twice the
// DIB's width: the image in the left half with its magenta pixels black, the mask in the right
// half (white where transparent). The DIB is not changed. None on failure.
win16::HBITMAP CreateMappedBitmap(const win16::BITMAPINFO* dib, win16::UINT flags, const ColourMapEntry* map,
                                  int mapLength);

// CreateMappedBitmap of the bitmap resource `resource` of `instance`, or of a built-in image when
// there is no such resource: the thumb pair for kThumbResource, the button strip for any other id.
win16::HBITMAP LoadMappedBitmap(win16::HINSTANCE instance, win16::WORD resource, win16::UINT flags,
                                const ColourMapEntry* map, int mapLength);

inline constexpr win16::WORD kThumbResource = 300;
