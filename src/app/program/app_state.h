// The program-wide record of the frame window, its menus and the export in progress.
#pragma once

#include <cstdint>
#include <optional>

#include "program/palette_mode.h"
#include "win16/kernel.h"
#include "win16/types.h"

struct AppState {
  win16::HINSTANCE instance;
  win16::HWND frameWindow;
  win16::HWND mdiClient;
  win16::HWND activeMedia;
  win16::HMENU mainMenu;
  win16::HMENU cancelMenu;
  win16::HACCEL accelerators;
  std::uint16_t timerId = 0;
  char lastFramePath[500] = {};
  // A second export writer's temporary TGA file (GIF frames are encoded two at a time).
  char spareFramePath[500] = {};
  // Holds any path the host takes, in the program's 8-bit text: the Open dialog, the command line
  // and the window titles name files alike.
  char openFileName[win16::MAX_HOST_PATH_TEXT] = {};
  std::uint16_t menuState = 2;
  // The device mode the media commands were last enabled for (menuState 1), so that a clip
  // that stops by itself at its end gets Play back at the next tick.
  std::int32_t menuMode = 0;
  // 32-bit so that clips longer than 32767 frames export; -1 means no export runs.
  std::int32_t nextFrame = -1;
  bool finalPending = false;
  bool commandRunning = false;
  win16::LPFNNOTIFYCALLBACK notifyThunk = nullptr;
  // Media windows are made with their toolbar and trackbar (the host's --controls); by default
  // they are left out, so that exported frames hold only the video.
  bool mediaControls = false;
  // The GIF palette the host's --palette chose, over the settings file's.
  std::optional<PaletteMode> paletteOption;
  // Message boxes print on a terminal (the batch export): a command that cannot start is named
  // by its program and the host's reason; how many could not start is left to the summary line.
  bool hostPathsInMessages = false;
};
