// What the window system tells windows when colours change: WM_SYSCOLORCHANGE after
// SetSysColors, WM_PALETTECHANGED after a realisation changed the system palette, and
// WM_QUERYNEWPALETTE to a window being activated.
#pragma once

#include "win16/types.h"

namespace win16 {

// Installs the hooks through which GDI reports colour changes.
void installColorNotifications();

// Lets a top-level window that is being activated realise its palette in the foreground.
void sendQueryNewPalette(HWND activated);

// The window a window DC draws for (its client or whole-window DC); none for other DCs.
HWND windowOfDC(HDC dc);

}  // namespace win16
