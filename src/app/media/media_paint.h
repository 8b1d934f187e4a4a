// Painting a media window and keeping its device's palette realised.
#pragma once

#include "media_window_data.h"
#include "win16/types.h"

// WM_PAINT: the device draws its current frame; the background shows where it cannot.
win16::LRESULT OnPaint(MediaWindowData& data, win16::WPARAM wParam, win16::LPARAM lParam);
// WM_ERASEBKGND: erases around the video only, so the frame does not flicker.
win16::LRESULT OnEraseBackground(MediaWindowData& data, win16::WPARAM wParam, win16::LPARAM lParam);
// WM_NCACTIVATE, WM_QUERYNEWPALETTE and WM_PALETTECHANGED.
win16::LRESULT OnPaletteMessage(MediaWindowData& data, win16::UINT message, win16::WPARAM wParam, win16::LPARAM lParam);
// MWM_REALIZE: realises the device's palette in the background (wParam nonzero) or foreground.
win16::LRESULT RealizeDevicePalette(MediaWindowData& data, win16::WPARAM wParam, win16::LPARAM lParam);
