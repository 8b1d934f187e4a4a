// The Setup dialog and the About box, as dialog templates found by name.
#pragma once

#include "win16/types.h"

// Control ids the dialog procedures address.
inline constexpr int kSetupBmp = 200;
inline constexpr int kSetupTga = 201;
inline constexpr int kSetupGif = 202;
inline constexpr int kSetupOutputDir = 1002;
inline constexpr int kSetupBaseName = 1003;
inline constexpr int kSetupFrameCommand = 1004;
inline constexpr int kSetupFinalCommand = 1005;
inline constexpr int kSetupFrameCount = 1006;
inline constexpr int kSetupSave = 1001;

inline constexpr int kAboutIcon = 310;
inline constexpr int kAboutWindowsVersion = 311;
inline constexpr int kAboutVersion = 312;
inline constexpr int kAboutMode = 314;
inline constexpr int kAboutMemory = 315;
inline constexpr int kAboutResources = 316;

void RegisterDialogTemplates(win16::HINSTANCE instance);
