// The trackbar's mouse and keyboard: dragging the thumb, page steps that repeat while the
// button is held, the keys, and the WM_HSCROLL reports to the parent.
#pragma once

#include <cstdint>

#include "trackbar_data.h"
#include "win16/types.h"

// WM_HSCROLL to the parent: the code, the low 16 bits of the value and the trackbar.
void NotifyScroll(const TrackbarData& trackbar, win16::WPARAM code, std::int32_t value);

void BeginTrack(TrackbarData& trackbar, win16::POINT point);
void ContinueTrack(TrackbarData& trackbar, win16::POINT point);
void EndTrack(TrackbarData& trackbar);

// The scroll code of a trackbar key, or -1 for a key the trackbar does not take.
int ScrollCodeOfKey(win16::WPARAM key);
