// The program's icon, APPICON, built from a small picture in the source.
#pragma once

#include <cstddef>
#include <span>

#include "win16/types.h"

void RegisterAppIcon(win16::HINSTANCE instance);

// The icon's image as its resource holds it: a BITMAPINFOHEADER of twice the height, 16 colours,
// the 4-bit colour bits and the 1-bit transparency mask, rows bottom-up. The installed icons are
// made from these same pixels.
std::span<const std::byte> AppIconImage();
