// The Open command: the Open dialog, then a media window for the chosen file with the frame
// fitted around it.
#pragma once

#include "win16/types.h"

void OpenCommand(win16::HWND frame);

// Everything the Open command does once a file is chosen: makes its media window, fits the frame
// around it and titles it with the bare file name; a file that does not open gets a box saying
// why. Answers the media window, 0 if none was made.
win16::HWND OpenChosenFile(win16::HWND frame, const char* fileName);

// The same without the box, for a caller that reports the failure its own way.
win16::HWND OpenMediaWindow(win16::HWND frame, const char* fileName);

// Moves and sizes the frame so that it holds the child: the screen's size when the child fills
// that, else just around the child (at least 200 pixels wide) and centred on the screen.
void FitFrameAroundChild(win16::HWND frame, win16::HWND child);
