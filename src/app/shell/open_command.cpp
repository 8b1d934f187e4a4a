/*
 * Runs the Open command. OpenCommand shows the common Open dialog, which writes the chosen path
 * into appState.openFileName, then OpenChosenFile opens that file and reports a failure.
 * OpenMediaWindow creates the MDI child, records it as appState.activeMedia, fits the frame around
 * it and retitles it with the bare file name. FitFrameAroundChild first spreads the frame over the
 * whole screen, then resizes it to the child's size step by step and centres it.
 */
#include "open_command.h"

#include <cstring>

#include "media/media_window.h"
#include "program/program_records.h"
#include "shell/open_failure.h"
#include "shell/start_up.h"
#include "win16/commdlg.h"
#include "win16/kernel.h"
#include "win16/user.h"

using namespace win16;

namespace {

// Description and pattern alternate, each ending in a nul; the literal's own closing nul leaves
// the empty string that ends the list.
constexpr char kOpenFilter[] = "Video Files\0*.avi\0Wave Files\0*.wav\0Midi Files\0*.mid; *.rmi\0All Files\0*.*\0";
constexpr int kNarrowestFrame = 200;
constexpr UINT kFitFlags = SWP_NOACTIVATE | SWP_NOZORDER;

void SizeFrame(HWND frame, int width, int height) {
  // Only the size changes; position, activation and z-order stay as they are.
  SetWindowPos(frame, HWND{}, 0, 0, width, height, kFitFlags | SWP_NOMOVE);
}

void RetitleWithFileName(HWND child, const char* fileName) {
  // The buffer is zeroed because GetFileTitle writes nothing when the name does not fit or is
  // empty, and the caption then comes out empty.
  char title[MAX_HOST_NAME_TEXT] = {};
  GetFileTitle(fileName, title, sizeof title);
  SetWindowText(child, title);
}

}  // namespace

void OpenCommand(HWND frame) {
  OPENFILENAME ofn;
  ofn.lStructSize = kOpenFileNameSize;
  ofn.hwndOwner = frame;
  ofn.lpstrFilter = kOpenFilter;
  ofn.lpstrFile = appState.openFileName;
  ofn.nMaxFile = sizeof appState.openFileName;
  ofn.lpstrTitle = "Open";
  ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  // Cancel or a dialog failure returns without opening anything.
  if (!GetOpenFileName(&ofn)) return;
  OpenChosenFile(frame, appState.openFileName);
}

HWND OpenChosenFile(HWND frame, const char* fileName) {
  const HWND child = OpenMediaWindow(frame, fileName);
  ReportIfNotOpened(frame, child, fileName);
  return child;
}

HWND OpenMediaWindow(HWND frame, const char* fileName) {
  const HWND child = CreateMediaChild(kMediaWindowClass, fileName, 0);
  // activeMedia is set even when creation failed, so it can be 0 afterwards.
  appState.activeMedia = child;
  FitFrameAroundChild(frame, child);
  if (child) RetitleWithFileName(child, fileName);
  return child;
}

// The frame first stands at the screen's top-left corner, so a right or bottom edge in screen
// coordinates is also a distance from the frame's corner.
void FitFrameAroundChild(HWND frame, HWND child) {
  RECT desktop, media, client, window;
  GetWindowRect(GetDesktopWindow(), &desktop);
  // The frame goes to full screen first, so its client area is at its largest for the comparison
  // below.
  SetWindowPos(frame, HWND{}, 0, 0, desktop.right, desktop.bottom, kFitFlags);
  GetWindowRect(child, &media);
  GetClientRect(frame, &client);
  // A child 120 pixels wide is treated as 200 wide.
  if (media.right < kNarrowestFrame) media.right = kNarrowestFrame;
  // A child at least as large as the full-screen client area in both directions leaves the frame
  // at screen size and uncentred.
  if (media.right >= client.right && media.bottom >= client.bottom) return;

  // The frame is sized to the child's edges, but its borders and menu take space, so the client
  // area comes out smaller; the steps below make up the shortfall.
  SizeFrame(frame, media.right, media.bottom);
  GetClientRect(frame, &client);
  GetWindowRect(frame, &window);
  if (media.right > client.right) {
    // The frame grows by the shortfall plus one: a child 320 wide in a client area 304 wide adds
    // 17.
    window.right += (media.right - media.left) - client.right + 1;
    SizeFrame(frame, window.right, window.bottom);
    GetClientRect(frame, &client);
    GetWindowRect(frame, &window);
  }
  if (media.bottom > client.bottom) {
    window.bottom += (media.bottom - media.top) - client.bottom + 1;
    SizeFrame(frame, window.right, window.bottom);
  }
  GetClientRect(frame, &client);
  GetWindowRect(frame, &window);
  GetWindowRect(GetDesktopWindow(), &desktop);
  // The frame is still at (0, 0), so right and bottom are its size; a 336 by 300 frame on a 640 by
  // 480 screen goes to (152, 90).
  SetWindowPos(frame, HWND{}, (desktop.right - window.right) / 2, (desktop.bottom - window.bottom) / 2, window.right,
               window.bottom, kFitFlags);
}
