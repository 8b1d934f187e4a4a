// The drawing objects all toolbars share: memory DCs for the images, the mask, the two button
// faces and the strip cache, the mask and face bitmaps, and the label font.
#pragma once

#include "win16/types.h"

struct ToolbarShared {
  int toolbarUsers = 0;
  win16::HDC glyphDC;
  win16::HDC maskDC;
  win16::HBITMAP maskBitmap;
  win16::HDC faceDC;
  win16::HBITMAP faceBitmap;
  int faceWidth = 0;
  int faceHeight = 0;
  win16::HDC stripDC;
  win16::HFONT labelFont;
  int labelFontHeight = 0;
  int selectedEntry = -1;  // the bitmap-list entry whose bitmap glyphDC holds
};

inline ToolbarShared toolbarShared;

// Takes a reference, making the objects for the first toolbar; FALSE (count unchanged) when one
// of them cannot be made.
win16::BOOL AcquireToolbarShared();
void ReleaseToolbarShared();

// Makes the mask bitmap at least width x height; FALSE when a larger one cannot be made.
win16::BOOL GrowMaskBitmap(int width, int height);
