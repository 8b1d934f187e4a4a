// The dialog font and dialog units: a template's units are quarters of the font's average
// character width and eighths of its height.
#pragma once

#include "win16/gdi.h"
#include "win16/user.h"

namespace win16 {

// The font a template asks for with DS_SETFONT, or none (the system font) without it.
// "MS Sans Serif" and "Helv" are drawn in a stand-in whose words fit the layouts made for them.
HFONT makeDialogFont(const DialogTemplate& t);

// The average character width and the height of a font (none: the system font).
SIZE dialogBaseUnits(HFONT font);
// The units of a template's dialog: the classic faces keep their classic 6 x 13 cell at 8
// points, whatever the stand-in measures; other fonts are measured.
SIZE dialogBaseUnits(const DialogTemplate& t, HFONT font);

// A rectangle given as x, y, width and height in dialog units, in pixels.
RECT dialogUnitsToPixels(int x, int y, int cx, int cy, SIZE baseUnits);

}  // namespace win16
