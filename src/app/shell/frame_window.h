// The frame window: its class, its window procedure, the menu bar it keeps in step with the
// program, and the media windows it reaches through the MDI client.
#pragma once

#include <cstdint>

#include "win16/types.h"

inline constexpr const char* kFrameClass = "Quenzar";

// Command ids of the menus and accelerators, and of the commands the program posts itself.
inline constexpr win16::UINT kCmdStop = 9;
inline constexpr win16::UINT kCmdPlay = 10;
inline constexpr win16::UINT kCmdHome = 11;
inline constexpr win16::UINT kCmdEnd = 12;
inline constexpr win16::UINT kCmdStepForward = 13;
inline constexpr win16::UINT kCmdStepBack = 14;
inline constexpr win16::UINT kCmdPlayReverse = 15;
inline constexpr win16::UINT kCmdConvert = 17;
inline constexpr win16::UINT kCmdCancel = 18;
inline constexpr win16::UINT kCmdTaskEnded = 19;
inline constexpr win16::UINT kCmdFinalDue = 20;
inline constexpr win16::UINT kCmdAbout = 1000;
inline constexpr win16::UINT kCmdExit = 1001;
inline constexpr win16::UINT kCmdClose = 1003;
inline constexpr win16::UINT kCmdCloseAll = 1004;
inline constexpr win16::UINT kCmdOpen = 1005;
inline constexpr win16::UINT kCmdSetup = 1006;

// The commands that need a usable media window, in the order they are grayed.
inline constexpr win16::UINT kMediaCommands[] = {kCmdClose,      kCmdCloseAll, kCmdStop,        kCmdPlay,
                                                 kCmdPlayReverse, kCmdHome,    kCmdEnd,         kCmdStepForward,
                                                 kCmdStepBack,   kCmdConvert,  kCmdCancel};

// lParam of command 17 when the tick posts an export step.
inline constexpr win16::LPARAM kExportStep = 5;

// What the menu bar was last set to (AppState::menuState).
inline constexpr std::uint16_t kMenuNoMedia = 0;
inline constexpr std::uint16_t kMenuMedia = 1;
inline constexpr std::uint16_t kMenuRefresh = 2;
inline constexpr std::uint16_t kMenuExport = 4;

win16::LRESULT APPWNDPROC(win16::HWND frame, win16::UINT message, win16::WPARAM wParam, win16::LPARAM lParam);

// Sets the menu bar and its items for the state of the program: the export menu while an export
// runs, else the main menu with the media commands enabled by the active media window's mode.
void UpdateMenus();

// Who SendToMediaWindows addresses: the active media window, every child of the client, or the
// window whose handle value is given.
inline constexpr std::int32_t kActiveMediaWindow = 0;
inline constexpr std::int32_t kEveryMediaWindow = -1;
win16::LRESULT SendToMediaWindows(win16::HWND client, std::int32_t target, win16::UINT message, win16::WPARAM wParam,
                                  win16::LPARAM lParam);
