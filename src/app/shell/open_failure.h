// Telling the person why a media file did not open, from the Open command and for a file named
// on the command line: without it they would get an empty window and no word.
#pragma once

#include "win16/types.h"

// When the media window's device did not open, shows a box naming the file and the device's
// error text; answers whether the file opened. A window that was not made at all counts as not
// opened, with no device error to give.
bool ReportIfNotOpened(win16::HWND frame, win16::HWND media, const char* fileName);
