// Writes a captured frame as a PNG file: lossless, at the frame's own depth (a palette image of
// 1, 4 or 8 bits for a DIB with a colour table, 24-bit RGB otherwise), compressed for speed.
#pragma once

#include "imaging_result.h"
#include "win16/gdi.h"

// Writes the DIB (uncompressed, bottom-up, 1, 4, 8 or 24 bits, every row inside its block) to the
// file at `path`, a DOS-style name, creating or emptying it. A failure names `reportedPath`.
ImagingResult WritePng(const char* path, const win16::BITMAPINFOHEADER& dib, const char* reportedPath);
