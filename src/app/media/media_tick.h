// The two engines that keep the controls and the parent in step with the device: the tick, which
// polls mode and position, and the scroll handler, which turns trackbar movement into seeks.
#pragma once

#include "media_window_data.h"
#include "win16/types.h"

// One tick of timer 1. Answers false when the window's record went away meanwhile (a parent
// that was told of a change destroyed the window).
bool RunTick(MediaWindowData& data);

// WM_HSCROLL from the trackbar with its scroll code.
void ScrollMedia(MediaWindowData& data, win16::WPARAM code);
