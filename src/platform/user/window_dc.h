// The device contexts USER hands out for a window: drawing on the screen at the window's place,
// clipped to what of it is visible (and, while painting, to its update region).
#pragma once

#include "gdi/region.h"
#include "window.h"

namespace win16 {

// client: the origin and clipping of the client area, else of the whole window.
// limit: a further clip in client (or window) coordinates; null for none.
HDC acquireWindowDC(Window& w, bool client, const Region* limit);
void releaseWindowDC(HDC dc);

}  // namespace win16
