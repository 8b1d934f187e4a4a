// The media window's control strip: the toolbar with Play, Pause and Stop, the position
// trackbar inside it, and the messages that keep them in step with the device. Every call does
// nothing for a control the window does not have.
#pragma once

#include <cstdint>

#include "media_window_data.h"
#include "win16/types.h"

// The instance the controls are made with; set once at start-up.
void SetControlsInstance(win16::HINSTANCE instance);

// Registers the toolbar and trackbar classes, each skipped when it is already registered or its
// control is not part of this build.
void RegisterMediaControlClasses(win16::HINSTANCE instance);

// Makes the toolbar with its three buttons and the trackbar inside it; the handles go into the
// record, 0 for a control that could not be made.
void CreateMediaControls(MediaWindowData& data);

// Lays the strip along the bottom of a client area of the given size.
void PlaceMediaControls(const MediaWindowData& data, int width, int height);

// Shows and enables the buttons that fit the new device mode; a mode other than playing, paused
// or stopped disables them all and marks the range to be read again.
void SetButtonsForMode(MediaWindowData& data, win16::DWORD mode);

// With no device: every button disabled, the trackbar emptied.
void ResetMediaControls(const MediaWindowData& data);

void SetTrackbarPosition(const MediaWindowData& data, std::int32_t position);
