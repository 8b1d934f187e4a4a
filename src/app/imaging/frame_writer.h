// Writes one captured frame, a packed DIB, as the BMP, TGA or GIF file that the export settings'
// output type asks for.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win16/kernel.h"
#include "win16/types.h"

// Writes the DIB to fileName (a DOS-style path) as exportSettings.outputType says. Answers 1
// when the file was written, 0 for a null DIB (nothing is opened), -1 on any failure, after a
// box that names the file and with appState.nextFrame set to -1 so that the export ends. GIF
// output of a true-colour frame goes through the TGA file at appState.lastFramePath, which is
// deleted afterwards.
std::int16_t WriteFrameFile(const char* fileName, win16::HGLOBAL dib);

// The answer for a file that cannot be opened: ends the export (appState.nextFrame = -1), shows
// the "Couldn't Open File" box with the path as its text, and answers -1.
std::int16_t RefuseUnopenedFile(const char* path);

// Writes count bytes with one call; answers count when every byte reached the file, 0 otherwise.
win16::DWORD WriteBlock(win16::HFILE file, const void* data, win16::DWORD count);

// Where the GIF pixel source finds the pixels of a DIB with a colour table.
struct DibPixelRows {
  const win16::BYTE* firstRow = nullptr;  // the bottom row of the image
  std::size_t rowBytes = 0;
  std::int32_t height = 0;
  int bitCount = 8;  // 1, 4 or 8
};

// The start of image row y, with y = 0 the top row of the image (the DIB's last row).
const win16::BYTE* DibImageRow(const DibPixelRows& rows, std::uint16_t y);

// The colour index of the pixel at x, y, with y = 0 the top row of the image.
int DibPixelAt(const DibPixelRows& rows, std::uint16_t x, std::uint16_t y);
