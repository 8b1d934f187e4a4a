/*
 * Reports a failed open. A zero answer to MWM_GETERROR means the file opened; otherwise the media
 * window's error text is the reason, or a fixed reason is used when no window exists. The reason
 * is shown after the file's host path.
 */
#include "open_failure.h"

#include <cstdio>
#include <string>

#include "media/media_window.h"
#include "win16/kernel.h"
#include "win16/user.h"

using namespace win16;

bool ReportIfNotOpened(HWND frame, HWND media, const char* fileName) {
  char reason[256] = {};
  if (media) {
    if (SendMessage(media, MWM_GETERROR, sizeof reason, reinterpret_cast<LPARAM>(reason)) == 0) return true;
  } else {
    std::snprintf(reason, sizeof reason, "%s", "No window could be made for it.");
  }
  // Named by its host path, as every message names files.
  const std::string text = hostPathText(fileName ? fileName : "") + ": " + reason;
  MessageBox(frame, text.c_str(), "Couldn't Open File", MB_OK | MB_ICONEXCLAMATION);
  return false;
}
