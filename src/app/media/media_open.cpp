/*
 * Opens a file as the window's MCI device and fits the window around the result. OpenMedia first
 * closes any current device through the window's own MCI_CLOSE message. It then sends a quoted
 * open command under a wait cursor and stores the device id and error in the record, where
 * AnswerOpenError reads them later. On success it probes for video-window and palette support,
 * picks a time format, refreshes the range, builds the menu, and resizes and titles the window. It
 * then starts the tick when controls or reports need it. SizeToVideo and MulDivRound turn a zoom
 * percent into a window size.
 */
#include "media_open.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "device_commands.h"
#include "media_menu.h"
#include "win16/mci.h"
#include "win16/user.h"

using namespace win16;

namespace {

// The file name goes in quotes, so a name with spaces stays one word and cannot add keywords.
constexpr const char* kOpenShareable = "open \"%s\" alias %d wait shareable";
constexpr const char* kOpenPlain = "open \"%s\" alias %d wait";

// The open command is built to the name's length, so a long path is neither cut nor refused.
std::string OpenCommandText(const char* format, const char* fileName, int alias) {
  // A null buffer makes snprintf only count. For "a b.avi" and alias 7 the text `open "a b.avi"
  // alias 7 wait shareable` gives n = 37, so the buffer gets 38 bytes and the resize drops the
  // terminator slot.
  const int n = std::snprintf(nullptr, 0, format, fileName, alias);
  if (n < 0) return {};
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, fileName, alias);
  text.resize(static_cast<std::size_t>(n));
  return text;
}

// Answers the new device's id, 0 when neither open command succeeds; `error` then holds the
// last command's error.
std::uint16_t OpenDevice(const MediaWindowData& data, const char* fileName, MCIERROR& error) {
  // A double quote would end the quoted word early, so such a name is refused before anything is
  // sent; MWM_GETERROR then reports MCIERR_FILENAME_REQUIRED.
  if (!IsOpenableName(fileName)) {
    error = MCIERR_FILENAME_REQUIRED;
    return 0;
  }
  const int alias = DeviceAlias(data.window);
  // The shareable form is tried first and the plain one only when it fails; `error` keeps the code
  // of the last attempt.
  for (const char* format : {kOpenShareable, kOpenPlain}) {
    char reply[kReplySize] = {};
    error = mciSendString(OpenCommandText(format, fileName, alias).c_str(), reply, sizeof reply, HWND{});
    // The reply text is read as a decimal number; a reply that does not start with digits gives 0,
    // which counts as no device.
    if (error == 0) return static_cast<std::uint16_t>(std::strtoul(reply, nullptr, 10));
  }
  return 0;
}

bool HasTitleBits(const MediaWindowData& data) { return (data.style & kTitleBits) != 0; }

// The tick runs for the controls, for mode or position reports, or for the title bits that need
// it.
bool WantsTick(const MediaWindowData& data) {
  return HasControls(data) || (data.style & (MWS_REPORTMODE | MWS_REPORTPOSITION | kTitleTimerBits));
}

// Sets the time format the controls count in; a device that takes neither format gets none.
void ChooseTimeFormat(MediaWindowData& data) {
  // Frames are preferred and milliseconds are the fallback. Only the record's style gains
  // MWS_NOCONTROLS, so the controls stop counting but the real window style is unchanged.
  if (SendDeviceString(data, "set time format frames") == 0) return;
  if (SendDeviceString(data, "set time format ms") == 0) return;
  data.style |= MWS_NOCONTROLS;
}

}  // namespace

// A null name is unopenable too.
bool IsOpenableName(const char* fileName) { return fileName && !std::strchr(fileName, '"'); }

LRESULT OpenMedia(MediaWindowData& data, const char* fileName) {
  const HWND window = data.window;
  const HCURSOR previous = SetCursor(LoadCursor(HINSTANCE{}, IDC_WAIT));
  SendMessage(window, MCI_CLOSE, 0, 0);
  MCIERROR error = 0;
  const std::uint16_t id = OpenDevice(data, fileName, error);
  // SetCursor answers the cursor it replaced, which is restored only when there was one.
  if (previous) SetCursor(previous);
  data.deviceId = id;
  // A successful open leaves openError at 0, so MWM_GETERROR answers 0 afterwards.
  data.openError = id ? 0 : error;

  if (!data.deviceId) {
    // With no device SizeToVideo finds an empty rectangle and gives the window the 300-pixel
    // width.
    if (!(data.style & MWS_KEEPSIZE)) SizeToVideo(data, 0);
    if (HasTitleBits(data)) SetWindowText(window, "");
  } else {
    // Success means the device draws into this window, which turns on the device-drawn paint and
    // the erase-around-video paths.
    data.hasVideoWindow = SendDeviceString(data, "window handle %u", static_cast<unsigned>(window.value())) == 0;
    data.hasPalette = SendDeviceString(data, "status palette handle") == 0;
    ChooseTimeFormat(data);
    RefreshRange(data);
    if (!(data.style & MWS_NOMENU)) BuildPopupMenu(data);
    if (!(data.style & MWS_KEEPSIZE)) SizeToVideo(data, 0);
    if (data.style & MWS_TITLEFILE) SetWindowText(window, fileName);
  }

  // The timer also starts after a failed open when controls are shown; the first tick then resets
  // them and kills the timer because deviceId is 0.
  if (WantsTick(data)) SetTimer(window, kTickTimer, 0, nullptr);
  if (data.trackbar) SetFocus(data.trackbar);
  return data.deviceId ? 1 : 0;
}

LRESULT AnswerOpenError(const MediaWindowData& data, WPARAM size, LPARAM buffer) {
  auto* text = reinterpret_cast<char*>(buffer);
  // The text is emptied before any copy, so after a successful open the caller reads an empty
  // string; a null buffer or size 0 skips the text but still answers the code.
  if (text && size > 0) {
    text[0] = '\0';
    if (data.openError) mciGetErrorString(data.openError, text, static_cast<UINT>(size));
  }
  return static_cast<LRESULT>(data.openError);
}

void SizeToVideo(MediaWindowData& data, int percent) {
  RECT r;
  // A nonzero percent scales the source rectangle; 0 takes the destination rectangle at 100. For
  // example, a 320×240 source at 50 gives a 160×120 area, which the strip makes 160×146.
  if (percent != 0) {
    r = GetVideoRect(data, true);
  } else {
    r = GetVideoRect(data, false);
    percent = 100;
  }
  r.bottom = MulDivRound(r.bottom, percent, 100);
  r.right = MulDivRound(r.right, percent, 100);
  if (IsRectEmpty(&r)) r.right = kEmptyVideoWidth;
  if (HasControls(data)) r.bottom += kControlStripHeight;
  // The frame is added from the real window style, not the record's style.
  AdjustWindowRect(&r, static_cast<DWORD>(GetWindowLong(data.window, GWL_STYLE)), FALSE);
  SetWindowPos(data.window, HWND{}, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOMOVE);
}

int MulDivRound(int a, int b, int c) {
  if (c == 0) return -1;
  const long long product = static_cast<long long>(a) * b;
  long long quotient = product / c;
  const long long remainder = product % c;
  // Round halves away from zero: compare twice the remainder with the divisor.
  if (std::llabs(remainder) * 2 >= std::llabs(static_cast<long long>(c)))
    quotient += ((product < 0) != (c < 0)) ? -1 : 1;
  if (quotient > std::numeric_limits<int>::max() || quotient < std::numeric_limits<int>::min()) return -1;
  return static_cast<int>(quotient);
}
