// The two built-in 16-colour images of the toolbar and the trackbar: the Play/Pause/Stop button
// strip and the trackbar's thumb pair. Each is a packed DIB: a BITMAPINFOHEADER, 16 RGBQUADs and
// bottom-up pixel rows of 4 bits, padded to 4 bytes.
#pragma once

#include "win16/gdi.h"

// 48 x 15: three 16-pixel images, black on light grey: play, pause, stop.
const win16::BITMAPINFO* ButtonStripDib();
// 18 x 20: the normal thumb and the greyed thumb, 9 pixels each; magenta is transparent. Its
// colour table has light and dark grey (entries 7 and 8) exchanged.
const win16::BITMAPINFO* ThumbPairDib();
