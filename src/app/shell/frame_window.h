// The frame window: its class, its window procedure, the menu bar it keeps in step with the
// program, and the media windows it reaches through the MDI client.
#pragma once

#include <cstdint>

#include "win16/types.h"

inline constexpr const char* kFrameClass = "Quenzar";

win16::LRESULT APPWNDPROC(win16::HWND frame, win16::UINT message, win16::WPARAM wParam, win16::LPARAM lParam);

// Who SendToMediaWindows addresses: the active media window, every child of the client, or the
// window whose handle value is given.
inline constexpr std::int32_t kActiveMediaWindow = 0;
inline constexpr std::int32_t kEveryMediaWindow = -1;
win16::LRESULT SendToMediaWindows(win16::HWND client, std::int32_t target, win16::UINT message, win16::WPARAM wParam,
                                  win16::LPARAM lParam);
