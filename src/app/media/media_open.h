// Opening a file as the window's device, and sizing the window to the video.
#pragma once

#include "media_window_data.h"
#include "win16/types.h"

// Closes any device first, then opens the file; answers 1 when a device is open afterwards.
// A name that cannot be put in the open command whole (it holds a double quote) is refused like
// a file that does not open, without sending anything. The command grows with the name.
win16::LRESULT OpenMedia(MediaWindowData& data, const char* fileName);

// MWM_GETERROR: the last open's MCI error, its text copied into the caller's buffer.
win16::LRESULT AnswerOpenError(const MediaWindowData& data, win16::WPARAM size, win16::LPARAM buffer);

// Whether the open command can carry this name as one quoted word.
bool IsOpenableName(const char* fileName);

// Sizes the window so its client area holds the video at `percent` of its source size, or at its
// destination size for 0, plus the control strip; an empty video gives a 300-pixel width.
void SizeToVideo(MediaWindowData& data, int percent);

// a * b / c rounded to the nearest integer (halves away from zero), from an exact 64-bit product;
// -1 when c is 0 or the quotient does not fit.
int MulDivRound(int a, int b, int c);
