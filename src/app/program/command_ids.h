// Command ids of the menus and accelerators, and of the commands the program posts itself.
#pragma once

#include "win16/types.h"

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
inline constexpr win16::UINT kMediaCommands[] = {kCmdClose,       kCmdCloseAll, kCmdStop,  kCmdPlay,
                                                 kCmdPlayReverse, kCmdHome,     kCmdEnd,   kCmdStepForward,
                                                 kCmdStepBack,    kCmdConvert,  kCmdCancel};

// lParam of command 17 when the tick posts an export step.
inline constexpr win16::LPARAM kExportStep = 5;
