// The popup menu of a media window (play, pause, stop, rewind; zoom, volume and speed steps) and
// the commands it, the toolbar and the frame send as WM_COMMAND.
#pragma once

#include "media_window_data.h"
#include "win16/types.h"

// Command ids. Zoom, volume and speed ids carry their value: zoom percent = id - 1000, volume =
// id * 10 - 20000, speed = id * 10 - 30000 (the device counts 1000 as normal).
inline constexpr win16::UINT kRewindCommand = 105;
inline constexpr win16::UINT kZoomHalf = 1050;
inline constexpr win16::UINT kZoomNormal = 1100;
inline constexpr win16::UINT kZoomDouble = 1200;
inline constexpr win16::UINT kVolumeLoud = 2200;
inline constexpr win16::UINT kVolumeNormal = 2100;
inline constexpr win16::UINT kVolumeHigh = 2080;
inline constexpr win16::UINT kVolumeMedium = 2050;
inline constexpr win16::UINT kVolumeLow = 2030;
inline constexpr win16::UINT kVolumeMute = 2000;
inline constexpr win16::UINT kSpeedFaster = 3200;
inline constexpr win16::UINT kSpeedFast = 3150;
inline constexpr win16::UINT kSpeedNormal = 3100;
inline constexpr win16::UINT kSpeedSlow = 3050;
inline constexpr win16::UINT kSpeedSlower = 3020;

// Builds the menu for the device just opened and stores it in the record, in place of the menu
// of an earlier open. When the top level cannot be made the stored menu stays as it was.
void BuildPopupMenu(MediaWindowData& data);

// WM_RBUTTONDOWN, WM_NCRBUTTONDOWN and WM_PARENTNOTIFY: shows the menu at the click.
win16::LRESULT OpenPopupMenu(MediaWindowData& data, win16::UINT message, win16::WPARAM wParam, win16::LPARAM lParam);

// WM_COMMAND: menu choices, toolbar buttons and commands passed on by the frame.
win16::LRESULT OnMediaCommand(MediaWindowData& data, win16::WPARAM wParam, win16::LPARAM lParam);
