// Copies what the screen shows inside a window's client area into a packed DIB: 24-bit on a
// true-colour screen, 8-bit with the hardware palette on a 256-colour screen.
#pragma once

#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/types.h"

// The packed DIB of the window's client area as the screen shows it now (other windows over it
// included), unlocked and owned by the caller; only the on-screen part of a window partly off
// the screen. 0 for a null window, an empty client area, one wholly off the screen, or when a
// step of the copy fails.
win16::HGLOBAL CaptureClientDib(win16::HWND window);

// A device-dependent copy of the screen inside `rect` (screen coordinates), clipped to the
// screen; 0 when nothing of it is on the screen or a step fails.
win16::HBITMAP GrabScreenRect(const win16::RECT& rect);

// A logical palette whose entry i denotes hardware palette slot i (PC_EXPLICIT), one entry per
// slot; 0 on a screen without a palette, or after a failure box.
win16::HPALETTE MakeHardwarePalette();

// The bitmap as a packed DIB of the screen's depth, converted through `palette` when one is
// given; 0 on failure, with no block left behind.
win16::HGLOBAL DdbToPackedDib(win16::HBITMAP bitmap, win16::HPALETTE palette);

// The capture's error codes and their boxes.
inline constexpr int kDibErrorPaletteMemory = 5;  // "Error creating palette!"
inline constexpr int kDibErrorNoDc = 6;           // "Error getting a DC!"
void ShowDibError(int code);
