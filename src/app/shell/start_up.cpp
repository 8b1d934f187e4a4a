/*
 * Starts the program and runs its message loop. StartUp registers the frame class, but only in the
 * first instance, then creates the frame with its menu and a 100 ms timer and opens any file named
 * on the command line. It then builds the temporary frame file paths, removes leftover files and
 * loads the settings; after that, QuenzarMain runs RunMessageLoop until WM_QUIT. The other
 * functions create the MDI client and its children and build the paths. The settings must load
 * before the palette option is applied over them.
 */
#include "start_up.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "export/export_settings.h"
#include "imaging/imaging_file.h"
#include "media/media_window.h"
#include "program/command_ids.h"
#include "program/program_records.h"
#include "shell/frame_window.h"
#include "shell/open_failure.h"
#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/mdi.h"
#include "win16/menu.h"
#include "win16/user.h"

using namespace win16;

namespace {

// The period is in milliseconds; each tick reaches ExportTick through the frame's WM_TIMER.
constexpr UINT kFrameTimerPeriod = 100;
// The temporary frame file: "_lastfrm-PID.tga", PID the id of the copy that writes it.
constexpr const char* kLastFrameStem = "_lastfrm";
// The spare file is named with the same marker, process id and extension as the first.
constexpr const char* kSpareFrameStem = "_lastfr2";
constexpr char kLastFrameMarker = '-';
constexpr const char* kLastFrameExtension = ".tga";
// The first child entry in the window menu gets this id, and each later child gets the next one.
constexpr UINT kFirstChildId = 942;
// The MDI client's low style word as the program creates it.
constexpr DWORD kMdiClientStyleBits = 0x0100;

BOOL RegisterFrameClass(HINSTANCE instance) {
  WNDCLASS wc{};
  wc.style = 0;
  wc.lpfnWndProc = APPWNDPROC;
  wc.hInstance = instance;
  wc.hIcon = LoadIcon(instance, "AppIcon");
  wc.hCursor = LoadCursor(HINSTANCE{}, IDC_ARROW);
  // System colour index plus one, which is the form a window class takes for a colour brush.
  wc.hbrBackground = HBRUSH(static_cast<WORD>(COLOR_APPWORKSPACE + 1));
  wc.lpszMenuName = "AppMenu";
  wc.lpszClassName = kFrameClass;
  return RegisterClass(&wc) != 0;
}

}  // namespace

BOOL StartUp(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int show) {
  appState.instance = instance;
  appState.accelerators = LoadAccelerators(instance, "AppAccel");
  appState.cancelMenu = LoadMenu(instance, "CancelMenu");
  // A later instance relies on the class already being there; a failed registration ends start-up.
  if (!previous && !RegisterFrameClass(instance)) return FALSE;
  RegisterMediaWindowClasses(instance);

  appState.frameWindow = CreateWindow(kFrameClass, kFrameClass, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                                      CW_USEDEFAULT, CW_USEDEFAULT, HWND{}, HMENU{}, instance, nullptr);
  appState.mainMenu = LoadMenu(instance, "AppMenu");
  const HMENU menu = GetMenu(appState.frameWindow);
  // The media commands start grayed because no media window exists yet.
  for (const UINT id : kMediaCommands) EnableMenuItem(menu, id, MF_BYCOMMAND | MF_GRAYED);

  ShowWindow(appState.frameWindow, show);
  UpdateWindow(appState.frameWindow);
  // The id is kept for KillTimer on WM_DESTROY; SetTimer answers 0 when it could not make a timer.
  appState.timerId = static_cast<std::uint16_t>(SetTimer(appState.frameWindow, 0, kFrameTimerPeriod, nullptr));

  // The whole command line names the file, unchanged: not trimmed, split or unquoted.
  const bool fileNamed = commandLine && commandLine[0] != '\0';
  const HWND media = fileNamed ? CreateMediaChild(kMediaWindowClass, commandLine, 0) : HWND{};

  BuildLastFramePath();
  RemoveLeftoverFrameFiles();
  LoadSettings();
  // The option given to the program overrides the palette that the settings file loaded, so it
  // must follow LoadSettings.
  if (appState.paletteOption) exportSettings.palette = *appState.paletteOption;
  // Said once start-up is complete, as the box runs its own message loop.
  if (fileNamed) ReportIfNotOpened(appState.frameWindow, media, commandLine);
  return TRUE;
}

void DispatchProgramMessage(const MSG& message) {
  // An accelerator key becomes a WM_COMMAND to the frame and is neither translated nor dispatched
  // again.
  if (appState.accelerators && TranslateAccelerator(appState.frameWindow, appState.accelerators, &message)) return;
  TranslateMessage(&message);
  DispatchMessage(&message);
}

int RunMessageLoop() {
  MSG message;
  for (;;) {
    // When the queue is empty the loop waits instead of spinning.
    if (!PeekMessage(&message, HWND{}, 0, 0, PM_REMOVE)) {
      WaitMessage();
      continue;
    }
    // The wParam of WM_QUIT carries PostQuitMessage's code, which the frame sets to 0.
    if (message.message == WM_QUIT) return static_cast<int>(message.wParam);
    DispatchProgramMessage(message);
  }
}

int QuenzarMain(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int show) {
  if (!StartUp(instance, previous, commandLine, show)) return 0;
  return RunMessageLoop();
}

HWND CreateMdiClient(HWND frame, HMENU windowMenu) {
  CLIENTCREATESTRUCT ccs;
  ccs.hWindowMenu = windowMenu;
  ccs.idFirstChild = kFirstChildId;
  // The client is created under the instance stored in the frame's window word.
  const HINSTANCE instance = HINSTANCE(GetWindowWord(frame, GWW_HINSTANCE));
  // The client starts with no size; the frame's WM_SIZE stretches it to the frame's client area.
  return CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | kMdiClientStyleBits, 0, 0, 0, 0,
                      frame, HMENU{}, instance, &ccs);
}

HWND CreateMediaChild(const char* className, const char* title, LPARAM createParam) {
  MDICREATESTRUCT mcs;
  mcs.szClass = className;
  mcs.szTitle = title;
  mcs.hOwner = HINSTANCE(GetWindowWord(appState.mdiClient, GWW_HINSTANCE));
  const DWORD controls = appState.mediaControls ? 0 : MWS_NOCONTROLS;
  mcs.style = static_cast<LONG>(WS_CLIPCHILDREN | WS_CLIPSIBLINGS | controls);
  mcs.lParam = createParam;
  const LRESULT made = SendMessage(appState.mdiClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs));
  // WM_MDICREATE answers the new child's handle, or 0 on failure.
  return HWND::fromParam(static_cast<std::uintptr_t>(made));
}

void TrimTrailingSpace(char* text) {
  // The loop walks back from the end, cutting each white-space character until it meets another
  // character; a text that is all blanks becomes empty.
  for (std::size_t n = std::strlen(text); n > 0; --n) {
    const char c = text[n - 1];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r') break;
    text[n - 1] = '\0';
  }
}

void BuildLastFramePath() {
  char* path = appState.lastFramePath;
  GetWindowsDirectory(path, 499);
  TrimTrailingSpace(path);
  const std::size_t n = std::strlen(path);
  const char* separator = n > 0 && path[n - 1] == '\\' ? "" : "\\";
  // The directory C:\WINDOWS and process 1234 give C:\WINDOWS\_lastfrm-1234.tga, written in place
  // after the directory's n characters.
  std::snprintf(path + n, sizeof appState.lastFramePath - n, "%s%s%c%ld%s", separator, kLastFrameStem, kLastFrameMarker,
                static_cast<long>(getpid()), kLastFrameExtension);
  // The spare path reuses the first n characters, the directory, with the second stem:
  // C:\WINDOWS\_lastfr2-1234.tga.
  std::snprintf(appState.spareFramePath, sizeof appState.spareFramePath, "%.*s%s%s%c%ld%s", static_cast<int>(n), path,
                separator, kSpareFrameStem, kLastFrameMarker, static_cast<long>(getpid()), kLastFrameExtension);
}

void RemoveLeftoverFrameFiles() {
  char directory[500];
  GetWindowsDirectory(directory, sizeof directory - 1);
  TrimTrailingSpace(directory);
  // Files under both stems are cleared, matched with the same marker and extension the paths use.
  RemoveLeftoverFiles(directory, kLastFrameStem, kLastFrameMarker, kLastFrameExtension);
  RemoveLeftoverFiles(directory, kSpareFrameStem, kLastFrameMarker, kLastFrameExtension);
}
