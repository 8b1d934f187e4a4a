/*
 * Runs the program's frame window. APPWNDPROC takes each frame message: it creates the MDI client,
 * keeps it sized to the client area, and hands commands to OnFrameCommand. That handler drives the
 * addressed media window with MCI messages, starts or ends the export, or opens dialogs. Messages
 * a media window must answer, such as menu setup and palette realization, go through
 * SendToMediaWindows to the active child or to every child. Both handlers share appState: the MDI
 * client handle, the media window that commands address, and whether a started command is awaited.
 * A message that is not returned early ends in DefFrameProc.
 */
#include "frame_window.h"

#include "export/command_runner.h"
#include "export/export_driver.h"
#include "media/frame_menus.h"
#include "media/media_window.h"
#include "program/command_ids.h"
#include "program/program_records.h"
#include "shell/dialogs.h"
#include "shell/open_command.h"
#include "shell/start_up.h"
#include "win16/kernel.h"
#include "win16/mci.h"
#include "win16/mdi.h"
#include "win16/menu.h"
#include "win16/user.h"

using namespace win16;

namespace {

// WM_CREATE: the MDI client, with the popup at the menu bar's last place as its window menu.
// In the program's menu that place holds a plain command, so the client lists no children.
void OnFrameCreate(HWND frame) {
  const HMENU bar = GetMenu(frame);
  const HMENU windowMenu = GetSubMenu(bar, GetMenuItemCount(bar) - 1);
  appState.mdiClient = CreateMdiClient(frame, windowMenu);
}

void CloseAllMediaWindows() {
  // The active child is read again after each close, because closing one lets another become
  // active; the loop ends when ActiveMdiChild answers none.
  for (HWND child = ActiveMdiChild(); child; child = ActiveMdiChild()) SendMessage(child, WM_CLOSE, 0, 0);
}

// WM_COMMAND. Answers whether the default handling follows; the export step's early returns skip it.
bool OnFrameCommand(HWND frame, WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // Every command except Convert sets menuState to kMenuRefresh, so a Convert leaves menuState as
  // it was.
  if (id != kCmdConvert) appState.menuState = kMenuRefresh;
  std::int32_t length = 0;
  // While a started command is awaited, the commands keep addressing the export's media window.
  if (!appState.commandRunning) {
    appState.activeMedia = ActiveMdiChild();
    // When a command is awaited, length stays 0, and that 0 is what Convert receives.
    length = static_cast<std::int32_t>(SendMessage(appState.activeMedia, MWM_GETLENGTH, 0, 0));
  }
  const HWND media = appState.activeMedia;
  switch (id) {
    case kCmdStop:
      SendMessage(media, MCI_STOP, 0, 0);
      // Stop also ends the export, unless nextFrame is -1.
      if (appState.nextFrame != -1) EndExport();
      break;
    case kCmdPlay: SendMessage(media, MCI_PLAY, 0, 0); break;
    case kCmdHome: SendMessage(media, MCI_SEEK, 0, kMediaStart); break;
    case kCmdEnd: SendMessage(media, MCI_SEEK, 0, kMediaEnd); break;
    case kCmdStepForward: SendMessage(media, MCI_STEP, 0, 1); break;
    case kCmdStepBack: SendMessage(media, MCI_STEP, 0, -1); break;
    // Reverse play is a play-to aimed at the start position, sent through the media window's own
    // message.
    case kCmdPlayReverse: SendMessage(media, MWM_PLAYTO, 0, kMediaStart); break;
    case kCmdConvert:
      // A false answer makes APPWNDPROC return 0 without calling DefFrameProc.
      if (!ConvertToFrames(lParam, length)) return false;
      break;
    case kCmdCancel: EndExport(); break;
    case kCmdTaskEnded: OnCommandEnded(); break;
    case kCmdFinalDue: OnFinalCommandDue(); break;
    case WM_MDITILE:
    case WM_MDICASCADE:
    // The tiling ids are message values as well, so they are passed unchanged to the MDI client as
    // messages.
    case WM_MDIICONARRANGE: SendMessage(appState.mdiClient, id, 0, 0); break;
    case kCmdAbout: ShowAboutBox(frame); break;
    case kCmdExit: PostMessage(frame, WM_CLOSE, 0, 0); break;
    case kCmdClose: SendMessage(media, WM_CLOSE, 0, 0); break;
    case kCmdCloseAll: CloseAllMediaWindows(); break;
    case kCmdOpen: OpenCommand(frame); break;
    case kCmdSetup: ShowSetupDialog(frame); break;
    // Any other id goes to the active media window as WM_COMMAND and then still falls through to
    // DefFrameProc.
    default: SendToMediaWindows(appState.mdiClient, kActiveMediaWindow, WM_COMMAND, wParam, lParam); break;
  }
  return true;
}

}  // namespace

LRESULT APPWNDPROC(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: OnFrameCreate(frame); break;
    case WM_DESTROY:
      // The export timer stops before pending frame writes are finished and the quit is posted.
      KillTimer(frame, appState.timerId);
      // A frame file still being written is told of before the program goes.
      FinishFrameWrites();
      PostQuitMessage(0);
      break;
    case WM_SIZE: MoveWindow(appState.mdiClient, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE); break;
    case WM_ACTIVATE:
    // Both activation and each timer tick advance the export.
    case WM_TIMER: ExportTick(); break;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(frame, &ps);
      // Begin and End validate the frame's area without drawing anything.
      EndPaint(frame, &ps);
      return 0;
    }
    case WM_COMMAND:
      if (!OnFrameCommand(frame, wParam, lParam)) return 0;
      break;
    case WM_INITMENU:
    // These two answer the active child's result directly and skip DefFrameProc.
    case WM_QUERYNEWPALETTE: return SendToMediaWindows(appState.mdiClient, kActiveMediaWindow, message, wParam, lParam);
    // Every child hears of a palette change so each can realize its own palette again; the results
    // are ignored.
    case WM_PALETTECHANGED: SendToMediaWindows(appState.mdiClient, kEveryMediaWindow, message, wParam, lParam); break;
    default: break;
  }
  return DefFrameProc(frame, appState.mdiClient, message, wParam, lParam);
}

LRESULT SendToMediaWindows(HWND client, std::int32_t target, UINT message, WPARAM wParam, LPARAM lParam) {
  if (target == kActiveMediaWindow) {
    // WM_MDIGETACTIVE answers the handle as its result, and 0 when no child is active, in which
    // case nothing is sent.
    const HWND active = HWND::fromParam(static_cast<std::uintptr_t>(SendMessage(client, WM_MDIGETACTIVE, 0, 0)));
    return active ? SendMessage(active, message, wParam, lParam) : 0;
  }
  if (target == kEveryMediaWindow) {
    for (HWND child = GetWindow(client, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      SendMessage(child, message, wParam, lParam);
    return 0;
  }
  // Any other target is taken as a handle, and only its low 16 bits are kept: 0x10005 addresses
  // handle 5.
  return SendMessage(HWND(static_cast<WORD>(target)), message, wParam, lParam);
}
