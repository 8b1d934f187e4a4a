// The media window's command layer over MCI: command strings that name the device by its alias
// (the window handle), status queries with fixed defaults, and the settings the scroll handler
// and the open rely on.
#pragma once

#include "media_window_data.h"
#include "win16/mci.h"
#include "win16/types.h"

// Command strings are built in this many characters, terminator included.
inline constexpr int kCommandSize = 256;
// Replies are read into this many characters.
inline constexpr int kReplySize = 20;

// The alias a window's device is opened under: the window handle as a signed decimal number.
int DeviceAlias(win16::HWND window);

// Sends a command built from a printf format: its first word, the alias, then the rest. Nothing
// is sent without a device (answer 0). A command that does not fit kCommandSize is not sent
// either and answers MCIERR_PARAM_OVERFLOW.
[[nodiscard]] win16::MCIERROR SendDeviceString(const MediaWindowData& data, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// The same for a finished command text: a percent sign in it stands for itself.
[[nodiscard]] win16::MCIERROR SendDeviceText(const MediaWindowData& data, const char* text);

// Sends a command built the same way (without the alias while no device is open) and answers the
// number at the start of its reply, or `fallback` when the command fails or cannot be built.
win16::DWORD QueryDeviceString(const MediaWindowData& data, win16::DWORD fallback, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// MCI_STATUS of one item (MCI_STATUS_START may be added in `extraFlags`); `fallback` without a
// device or on error.
win16::DWORD QueryDeviceStatus(const MediaWindowData& data, win16::DWORD item, win16::DWORD fallback,
                               win16::DWORD extraFlags = 0);

// Turns seeking exactly on or off and answers whether it was on; 0 without a device or when the
// device has no such setting (then nothing changes).
bool SetSeekExact(const MediaWindowData& data, bool on);

// The device's source or destination rectangle as left, top, right, bottom; empty without a
// device or when the device does not answer.
win16::RECT GetVideoRect(const MediaWindowData& data, bool source);

// Passes a command message on to the device with the caller's flags and parameter block.
[[nodiscard]] win16::MCIERROR PassToDevice(const MediaWindowData& data, win16::UINT message, win16::WPARAM flags,
                                           win16::LPARAM parms);

// Reads start and length again and gives the trackbar its range; nothing without controls.
void RefreshRange(MediaWindowData& data);
