// The drawing objects every toolbar and trackbar share, each made by its first user and deleted
// by its last: for both, the checkerboard brush, the trackbar's thumb bitmap, the watched system
// colours with their generation counter; for the toolbars, memory DCs for the images, the mask,
// the two button faces and the strip cache, the mask and face bitmaps, and the label font.
#pragma once

#include <cstdint>

#include "win16/types.h"

struct ControlShared {
  win16::HINSTANCE instance;  // the program's, for the thumb bitmap and the brush's owner
  win16::HBRUSH ditherBrush;
  int ditherUsers = 0;
  win16::HBITMAP thumbBitmap;
  int thumbUsers = 0;
  // COLOR_BTNFACE, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_WINDOWFRAME as last read.
  win16::COLORREF sysColors[4] = {};
  win16::COLORREF lastSysColors[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  std::uint16_t colorGeneration = 0;
};

// Indexes into sysColors.
enum SharedColor { kFaceColor, kShadowColor, kHighlightColor, kFrameColor };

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
