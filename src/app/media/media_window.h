// The media window: one window of the class "MCIWndClass" opens one media file as an MCI device,
// shows its video and answers the playback messages below.
#pragma once

#include "win16/messages.h"
#include "win16/types.h"

inline constexpr const char* kMediaWindowClass = "MCIWndClass";

// Messages a media window answers (WM_USER = 1024).
inline constexpr win16::UINT MWM_GETDEVICEID = win16::WM_USER + 0;
inline constexpr win16::UINT MWM_SENDSTRING = win16::WM_USER + 1;
inline constexpr win16::UINT MWM_GETPOSITION = win16::WM_USER + 2;
inline constexpr win16::UINT MWM_GETSTART = win16::WM_USER + 3;
inline constexpr win16::UINT MWM_GETLENGTH = win16::WM_USER + 4;
inline constexpr win16::UINT MWM_GETEND = win16::WM_USER + 5;
inline constexpr win16::UINT MWM_GETMODE = win16::WM_USER + 6;
inline constexpr win16::UINT MWM_SETZOOM = win16::WM_USER + 8;
inline constexpr win16::UINT MWM_SETVOLUME = win16::WM_USER + 10;
inline constexpr win16::UINT MWM_GETVOLUME = win16::WM_USER + 11;
inline constexpr win16::UINT MWM_SETSPEED = win16::WM_USER + 12;
inline constexpr win16::UINT MWM_GETSPEED = win16::WM_USER + 13;
inline constexpr win16::UINT MWM_MODECHANGED = win16::WM_USER + 16;      // sent to the parent
inline constexpr win16::UINT MWM_POSITIONCHANGED = win16::WM_USER + 17;  // sent to the parent
inline constexpr win16::UINT MWM_REALIZE = win16::WM_USER + 18;
inline constexpr win16::UINT MWM_SETTIMEFORMAT = win16::WM_USER + 19;
inline constexpr win16::UINT MWM_REFRESHRANGE = win16::WM_USER + 21;
inline constexpr win16::UINT MWM_PLAYFROM = win16::WM_USER + 22;
inline constexpr win16::UINT MWM_PLAYTO = win16::WM_USER + 23;
// wParam: room in the buffer at lParam for the error text (none with 0). Answers the MCI error of
// the window's last open, 0 when the file opened.
inline constexpr win16::UINT MWM_GETERROR = win16::WM_USER + 24;

// Position arguments: the start and the end of the media.
inline constexpr win16::LPARAM kMediaStart = -1;
inline constexpr win16::LPARAM kMediaEnd = -2;

// Style bits (the low word of the window style).
inline constexpr win16::DWORD MWS_KEEPSIZE = 0x0001;
inline constexpr win16::DWORD MWS_NOCONTROLS = 0x0002;
inline constexpr win16::DWORD MWS_NOVIDEOFIT = 0x0004;
inline constexpr win16::DWORD MWS_NOMENU = 0x0008;
inline constexpr win16::DWORD MWS_REPORTMODE = 0x0010;
inline constexpr win16::DWORD MWS_REPORTPOSITION = 0x0020;
inline constexpr win16::DWORD MWS_TITLEFILE = 0x0100;

// Registers "MCIWndClass" (and the control classes that exist); 1 on success, 0 when the class
// could not be registered, for instance because it already exists.
win16::BOOL RegisterMediaWindowClasses(win16::HINSTANCE instance);

win16::LRESULT MCIWNDPROC(win16::HWND window, win16::UINT message, win16::WPARAM wParam, win16::LPARAM lParam);
