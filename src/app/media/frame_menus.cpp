/*
 * Keeps the frame's menu bar in step with the program: while an export runs it swaps in the cancel
 * menu and empties the system menus, otherwise it puts back the main menu and enables the media
 * commands from the active child's mode. appState.menuState and menuMode remember what was last
 * applied, so a call that finds nothing changed returns before touching the menus.
 */
#include "frame_menus.h"

#include "media/media_window.h"
#include "program/command_ids.h"
#include "program/program_records.h"
#include "win16/mdi.h"
#include "win16/menu.h"
#include "win16/user.h"

using namespace win16;

namespace {

// Compared with the answer of MWM_GETMODE; any other mode counts as ready and not stopped.
constexpr LONG kModeNotReady = 524;
constexpr LONG kModeStopped = 525;

LONG MediaMode(HWND media) { return static_cast<std::int32_t>(SendMessage(media, MWM_GETMODE, 0, 0)); }

void EnableItem(HMENU menu, UINT id, bool enable) {
  EnableMenuItem(menu, id, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

void EmptySystemMenu(HWND window) {
  const HMENU system = GetSystemMenu(window, FALSE);
  // Deletes by position from the count down to 0, so the positions still to be deleted stay where
  // they were.
  for (int i = GetMenuItemCount(system); i >= 0; --i) DeleteMenu(system, static_cast<UINT>(i), MF_BYPOSITION);
}

}  // namespace

HWND ActiveMdiChild() {
  return HWND::fromParam(static_cast<std::uintptr_t>(SendMessage(appState.mdiClient, WM_MDIGETACTIVE, 0, 0)));
}

void UpdateMenus() {
  const HWND frame = appState.frameWindow;
  appState.activeMedia = ActiveMdiChild();
  const HWND media = appState.activeMedia;
  // A nextFrame other than -1 means an export is running.
  if (appState.nextFrame != -1) {
    if (appState.menuState == kMenuExport) return;
    EmptySystemMenu(frame);
    EmptySystemMenu(media);
    SetMenu(frame, appState.cancelMenu);
    DrawMenuBar(media);
    DrawMenuBar(frame);
    appState.menuState = kMenuExport;
    return;
  }
  if (appState.menuState != kMenuNoMedia && appState.menuState != kMenuMedia) {
    // Passing TRUE resets each system menu to its default, undoing EmptySystemMenu after an
    // export.
    GetSystemMenu(frame, TRUE);
    if (media) GetSystemMenu(media, TRUE);
    SetMenu(frame, appState.mainMenu);
  }
  const HMENU menu = appState.mainMenu;
  // No active child, or one that is not ready, greys every media command; the state check skips
  // the redraw when they are already greyed.
  if (!media || MediaMode(media) == kModeNotReady) {
    if (appState.menuState == kMenuNoMedia) return;
    for (const UINT id : kMediaCommands) EnableItem(menu, id, false);
    DrawMenuBar(frame);
    appState.menuState = kMenuNoMedia;
    return;
  }
  const LONG mode = MediaMode(media);
  // Nothing to do when this same mode was already applied.
  if (appState.menuState == kMenuMedia && mode == appState.menuMode) return;
  EnableItem(menu, kCmdClose, true);
  EnableItem(menu, kCmdCloseAll, true);
  const bool stopped = mode == kModeStopped;
  // The play commands only from stopped, Stop only when not stopped; Cancel stays greyed outside
  // an export.
  EnableItem(menu, kCmdPlay, stopped);
  EnableItem(menu, kCmdPlayReverse, stopped);
  EnableItem(menu, kCmdStop, !stopped);
  for (const UINT id : {kCmdHome, kCmdEnd, kCmdStepForward, kCmdStepBack, kCmdConvert}) EnableItem(menu, id, true);
  EnableItem(menu, kCmdCancel, false);
  DrawMenuBar(frame);
  appState.menuState = kMenuMedia;
  appState.menuMode = mode;
}
