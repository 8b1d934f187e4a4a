// The menu bar kept in step with the program and the active media window.
#pragma once

#include <cstdint>

#include "win16/types.h"

// What the menu bar was last set to (AppState::menuState).
inline constexpr std::uint16_t kMenuNoMedia = 0;
inline constexpr std::uint16_t kMenuMedia = 1;
inline constexpr std::uint16_t kMenuRefresh = 2;
inline constexpr std::uint16_t kMenuExport = 4;

// Sets the menu bar and its items for the state of the program: the export menu while an export
// runs, else the main menu with the media commands enabled by the active media window's mode.
void UpdateMenus();

// The MDI client's active child: the media window the commands address.
win16::HWND ActiveMdiChild();
