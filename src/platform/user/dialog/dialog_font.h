// The dialog font and dialog units: a template's units are quarters of the font's average
// character width and eighths of its height.
#pragma once

#include "win16/gdi.h"
#include "win16/user.h"

namespace win16 {

// The font a template asks for with DS_SETFONT, or none (the system font) without it.
// "MS Sans Serif" and "Helv" are sized so their character cell keeps its classic proportions,
// about 6 x 13 pixels at 8 points.
HFONT makeDialogFont(const DialogTemplate& t);

// The average character width and the height of a font (none: the system font).
SIZE dialogBaseUnits(HFONT font);

// A rectangle given as x, y, width and height in dialog units, in pixels.
RECT dialogUnitsToPixels(int x, int y, int cx, int cy, SIZE baseUnits);

}  // namespace win16
