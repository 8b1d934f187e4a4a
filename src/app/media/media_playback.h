// The media window's message interface to its device: position and mode queries, the playback
// commands, the command-string passage and the time format.
#pragma once

#include "media_window_data.h"
#include "win16/types.h"

// MWM_GETDEVICEID, MWM_GETPOSITION, MWM_GETSTART, MWM_GETLENGTH, MWM_GETEND, MWM_GETMODE,
// MWM_GETVOLUME and MWM_GETSPEED: the value, or the fixed default without a device.
win16::LRESULT AnswerQuery(const MediaWindowData& data, win16::UINT message);

// MCI_PLAY: at the end of the media, or one unit before it, seeks to the start first.
win16::LRESULT PlayMedia(const MediaWindowData& data, win16::WPARAM flags, win16::LPARAM parms);
// MCI_SEEK, MWM_PLAYFROM, MWM_PLAYTO: -1 stands for the start, -2 (seek and play-to) for the end.
win16::LRESULT SeekMedia(const MediaWindowData& data, win16::LPARAM position);
win16::LRESULT PlayFrom(const MediaWindowData& data, win16::LPARAM position);
win16::LRESULT PlayTo(const MediaWindowData& data, win16::LPARAM position);
win16::LRESULT StepMedia(const MediaWindowData& data, win16::LPARAM frames);
// MCI_CLOSE: on success the window has no device, an empty title and a fresh background.
win16::LRESULT CloseMedia(MediaWindowData& data, win16::WPARAM flags, win16::LPARAM parms);

// MWM_SETTIMEFORMAT: 1 milliseconds, 2 frames; anything else answers 0xF000 and changes nothing.
win16::LRESULT SetTimeFormat(MediaWindowData& data, win16::LPARAM format);
