/*
 * Builds MCI command strings that name the window's device by its alias, sends them or MCI command
 * messages, and reads numbers back from replies and status queries. Formatting and alias insertion
 * both write into kCommandSize buffers and check the length they needed, so a command too long for
 * the buffer is refused rather than sent cut short. RefreshRange reads start and length through
 * the window's own messages and passes them on to the trackbar.
 */
#include "device_commands.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "controls/control_messages.h"
#include "win16/user.h"

using namespace win16;

namespace {

// Puts " alias " after the command's first word (or at its end when it has one word only).
// False when the result would not fit.
bool InsertAlias(const char* text, int alias, char (&command)[kCommandSize]) {
  // The first word ends at the first space and `rest` keeps that space, so "stop" with alias 42
  // becomes "stop 42 ". snprintf answers the full length it needed, which the check below compares
  // with the buffer.
  const char* space = std::strchr(text, ' ');
  const int firstWord = static_cast<int>(space ? space - text : std::strlen(text));
  const char* rest = space ? space : "";
  const int n = std::snprintf(command, sizeof command, "%.*s %d %s", firstWord, text, alias, rest);
  return n >= 0 && n < kCommandSize;
}

// The finished command: the text, with the alias when a device is open. False when it does not
// fit the command buffer.
bool BuildCommand(const MediaWindowData& data, const char* text, char (&command)[kCommandSize]) {
  // Checked first so the strcpy below never runs past the buffer; with an alias InsertAlias checks
  // the longer result again.
  if (std::strlen(text) >= sizeof command) return false;
  if (data.deviceId) return InsertAlias(text, DeviceAlias(data.window), command);
  std::strcpy(command, text);
  return true;
}

bool FormatText(char (&text)[kCommandSize], const char* format, std::va_list arguments) {
  // An answer of kCommandSize or more means vsnprintf cut the text short, and a negative one means
  // it failed; neither fits.
  const int n = std::vsnprintf(text, sizeof text, format, arguments);
  return n >= 0 && n < kCommandSize;
}

// The leading decimal digits of a reply, accumulated in 32 bits; 0 when there are none.
DWORD LeadingNumber(const char* reply) {
  DWORD value = 0;
  // Stops at the first non-digit, so "1500 ms" gives 1500 and a reply that starts with a space
  // gives 0; DWORD arithmetic wraps past 4294967295.
  for (const char* c = reply; *c >= '0' && *c <= '9'; ++c) value = value * 10 + static_cast<DWORD>(*c - '0');
  return value;
}

}  // namespace

// Only the low 16 bits of the handle count, read as signed: a handle value of 0xFFFE gives -2.
int DeviceAlias(HWND window) { return static_cast<std::int16_t>(window.value()); }

MCIERROR SendDeviceText(const MediaWindowData& data, const char* text) {
  // Without a device even a null text answers 0; the null check matters only once a device is
  // open.
  if (!data.deviceId) return 0;
  if (!text) return MCIERR_MISSING_COMMAND_STRING;
  char command[kCommandSize];
  if (!BuildCommand(data, text, command)) return MCIERR_PARAM_OVERFLOW;
  return mciSendString(command, nullptr, 0, HWND{});
}

MCIERROR SendDeviceString(const MediaWindowData& data, const char* format, ...) {
  if (!data.deviceId) return 0;
  char text[kCommandSize];
  std::va_list arguments;
  va_start(arguments, format);
  const bool fits = FormatText(text, format, arguments);
  va_end(arguments);
  if (!fits) return MCIERR_PARAM_OVERFLOW;
  return SendDeviceText(data, text);
}

// Unlike the send functions there is no device check here: BuildCommand then copies the text
// without an alias.
DWORD QueryDeviceString(const MediaWindowData& data, DWORD fallback, const char* format, ...) {
  char text[kCommandSize];
  std::va_list arguments;
  va_start(arguments, format);
  const bool fits = FormatText(text, format, arguments);
  va_end(arguments);
  char command[kCommandSize];
  if (!fits || !BuildCommand(data, text, command)) return fallback;
  // Zeroed so that a reply with nothing in it reads as 0.
  char reply[kReplySize] = {};
  if (mciSendString(command, reply, sizeof reply, HWND{}) != 0) return fallback;
  return LeadingNumber(reply);
}

DWORD QueryDeviceStatus(const MediaWindowData& data, DWORD item, DWORD fallback, DWORD extraFlags) {
  if (!data.deviceId) return fallback;
  MCI_STATUS_PARMS status;
  status.dwItem = item;
  if (mciSendCommand(data.deviceId, MCI_STATUS, MCI_STATUS_ITEM | extraFlags, &status) != 0) return fallback;
  return status.dwReturn;
}

bool SetSeekExact(const MediaWindowData& data, bool on) {
  if (!data.deviceId) return false;
  // The string query tells whether the device knows the setting at all; only then is the numeric
  // status asked.
  if (SendDeviceString(data, "status seek exactly") != 0) return false;
  MCI_STATUS_PARMS status;
  status.dwItem = MCI_DGV_STATUS_SEEK_EXACTLY;
  // True only when the status call succeeds and reports a non-zero value.
  const bool found = mciSendCommand(data.deviceId, MCI_STATUS, MCI_STATUS_ITEM, &status) == 0 && status.dwReturn != 0;
  // Putting the setting back is best effort: the answer is the setting that was found.
  static_cast<void>(SendDeviceString(data, on ? "set seek exact on" : "set seek exact off"));
  return found;
}

RECT GetVideoRect(const MediaWindowData& data, bool source) {
  RECT r;
  if (data.deviceId) {
    MCI_DGV_RECT_PARMS where;
    if (mciSendCommand(data.deviceId, MCI_WHERE, source ? MCI_DGV_WHERE_SOURCE : MCI_DGV_WHERE_DESTINATION, &where) ==
        0)
      r = where.rc;
  }
  r.right += r.left;
  r.bottom += r.top;
  return r;
}

MCIERROR PassToDevice(const MediaWindowData& data, UINT message, WPARAM flags, LPARAM parms) {
  // No device check: a zero deviceId goes to mciSendCommand as it is.
  return mciSendCommand(data.deviceId, message, static_cast<DWORD>(flags), reinterpret_cast<void*>(parms));
}

void RefreshRange(MediaWindowData& data) {
  if (!HasControls(data)) return;
  // Marked valid before the reads, so a window with controls but no trackbar also counts as having
  // its range.
  data.rangeValid = true;
  data.start = static_cast<std::int32_t>(SendMessage(data.window, MWM_GETSTART, 0, 0));
  data.length = static_cast<std::int32_t>(SendMessage(data.window, MWM_GETLENGTH, 0, 0));
  if (!data.trackbar) return;
  // Added as DWORD so a large start plus length wraps instead of overflowing signed arithmetic:
  // start 100 and length 500 give a maximum of 600.
  const auto end = static_cast<std::int32_t>(static_cast<DWORD>(data.start) + static_cast<DWORD>(data.length));
  SendMessage(data.trackbar, TRKM_SETMIN, 0, data.start);
  SendMessage(data.trackbar, TRKM_SETMAX, 0, end);
  SendMessage(data.trackbar, TRKM_SETPOSITION, 1, data.start);
}
