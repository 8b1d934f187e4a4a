// What the window system needs from GDI beyond the public calls: DCs that draw on the screen
// at a window's position, clipped to the part of the screen the window owns, and the hooks that
// tell it about colour changes.
#pragma once

#include <functional>

#include "region.h"
#include "win16/types.h"

namespace win16 {

// A DC whose device (0, 0) is the screen point `origin` (a window's client or window corner)
// and which draws only inside `visible` (screen coordinates). It starts in the default state.
HDC createDisplayDC(POINT origin, const Region& visible);
// Moves a display DC after its window moved, or changes what of it shows.
bool setDisplayDCOrigin(HDC hdc, POINT origin);
bool setDisplayDCVisibleRegion(HDC hdc, const Region& visible);
// Puts a display DC back in its default state (objects, colours, origins, clip, saved states),
// as when a common DC is handed out again.
bool resetDisplayDC(HDC hdc);
bool releaseDisplayDC(HDC hdc);
// The clip region a program set on the DC (device coordinates), or none.
const Region* displayDCClip(HDC hdc);

// Called after SetSysColors changed a colour (broadcast WM_SYSCOLORCHANGE).
void setSysColorsChangedHook(std::function<void()> hook);
// Called after RealizePalette changed the hardware palette, with the DC it realised in (send
// WM_PALETTECHANGED).
void setSystemPaletteChangedHook(std::function<void(HDC)> hook);

// A region object's region, for calls taking an HRGN (InvalidateRgn, GetUpdateRgn...); null when
// the handle is not a region.
Region* regionOf(HRGN region);

}  // namespace win16
