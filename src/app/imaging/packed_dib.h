// The packed DIB: one moveable global block holding a BITMAPINFOHEADER, its colour table and the
// bottom-up pixel rows padded to 4 bytes. A frame travels in this form from the capture through
// the export driver to the frame file writer.
#pragma once

#include <cstddef>

#include "win16/gdi.h"
#include "win16/kernel.h"

// Entries in the colour table: biClrUsed of a 40-byte header when it is set, else what the bit
// count names (2, 16 or 256; none for 24 bits).
win16::DWORD DibColorCount(const win16::BITMAPINFOHEADER& header);
win16::DWORD DibColorTableBytes(const win16::BITMAPINFOHEADER& header);

// Bytes in one pixel row: the bit length rounded up to a whole multiple of 4 bytes.
std::size_t DibRowBytes(const win16::BITMAPINFOHEADER& header);

// The first pixel row (the bottom row of the image), right after the header and colour table.
const win16::BYTE* DibPixels(const win16::BITMAPINFOHEADER& header);
win16::BYTE* DibPixels(win16::BITMAPINFOHEADER& header);

// Zeroes the header and fills it for an uncompressed bottom-up DIB of width x height whose bit
// count is the device's bits per pixel reduced to 1, 4, 8 or 24.
void FillDibHeader(win16::BITMAPINFOHEADER& header, int width, int height, int deviceBits);

// Frees a packed DIB's block; answers 0, the handle's new value.
win16::HGLOBAL FreeDib(win16::HGLOBAL dib);
