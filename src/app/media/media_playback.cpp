/*
 * Turns the window's query and playback messages into MCI commands. Several handlers ask the
 * window itself with SendMessage for the start, end or position, so those values come through the
 * same dispatch an outside caller uses. Positions travel as signed 32 bits and each device answer
 * is narrowed to a signed 32-bit LRESULT. Changing the time format refreshes the cached range that
 * the tick and the scroll handler use.
 */
#include "media_playback.h"

#include <cstdint>

#include "device_commands.h"
#include "win16/mci.h"
#include "win16/user.h"

using namespace win16;

namespace {

// The volume and speed answered in place of a device reply.
constexpr DWORD kDefaultVolume = 100;
constexpr DWORD kDefaultSpeed = 100;
// The answer for an unknown time format.
constexpr LRESULT kBadTimeFormat = 0xF000;

// A 32-bit answer of the window to one of its own messages.
std::int32_t Ask(HWND window, UINT message) { return static_cast<std::int32_t>(SendMessage(window, message, 0, 0)); }

// A position argument: 32 bits, signed.
std::int32_t PositionOf(LPARAM lParam) { return static_cast<std::int32_t>(lParam); }

// The value is reinterpreted as signed, so 0xFFFFFFFF answers −1.
LRESULT Answer32(DWORD value) { return static_cast<std::int32_t>(value); }

}  // namespace

LRESULT AnswerQuery(const MediaWindowData& data, UINT message) {
  switch (message) {
    case MWM_GETDEVICEID: return data.deviceId;
    case MWM_GETPOSITION: return Answer32(QueryDeviceStatus(data, MCI_STATUS_POSITION, 0));
    case MWM_GETSTART: return Answer32(QueryDeviceStatus(data, MCI_STATUS_POSITION, 0, MCI_STATUS_START));
    case MWM_GETLENGTH: return Answer32(QueryDeviceStatus(data, MCI_STATUS_LENGTH, 0));
    case MWM_GETEND: {
      // The start and length are summed as DWORD so a large sum wraps instead of overflowing. For
      // example, start 0 and length 500 give end 500.
      const auto start = static_cast<DWORD>(Ask(data.window, MWM_GETSTART));
      return Answer32(start + static_cast<DWORD>(Ask(data.window, MWM_GETLENGTH)));
    }
    case MWM_GETMODE: return Answer32(QueryDeviceStatus(data, MCI_STATUS_MODE, MCI_MODE_NOT_READY));
    case MWM_GETVOLUME: return Answer32(QueryDeviceString(data, kDefaultVolume, "status volume"));
    case MWM_GETSPEED: return Answer32(QueryDeviceString(data, kDefaultSpeed, "status speed"));
    default: return 0;
  }
}

LRESULT PlayMedia(const MediaWindowData& data, WPARAM flags, LPARAM parms) {
  const HWND window = data.window;
  const std::int32_t position = Ask(window, MWM_GETPOSITION);
  const std::int32_t end = Ask(window, MWM_GETEND);
  // The difference is taken unsigned, then read signed. Position 499 with end 500 gives left 1, so
  // the media is rewound before it plays rather than stopping at once.
  const auto left = static_cast<std::int32_t>(static_cast<DWORD>(end) - static_cast<DWORD>(position));
  if (position == end || left == 1) SendMessage(window, MCI_SEEK, 0, Ask(window, MWM_GETSTART));
  // The caller's flags and parameter block go to the device unchanged.
  return Answer32(PassToDevice(data, MCI_PLAY, flags, parms));
}

namespace {

// -1 names the media's start and -2 its end; any other value is a position.
std::int32_t ResolvePosition(HWND window, LPARAM position) {
  const std::int32_t p = PositionOf(position);
  if (p == kMediaStart) return Ask(window, MWM_GETSTART);
  if (p == kMediaEnd) return Ask(window, MWM_GETEND);
  return p;
}

}  // namespace

LRESULT SeekMedia(const MediaWindowData& data, LPARAM position) {
  const std::int32_t to = ResolvePosition(data.window, position);
  return Answer32(SendDeviceString(data, "seek to %ld", static_cast<long>(to)));
}

LRESULT PlayFrom(const MediaWindowData& data, LPARAM position) {
  std::int32_t from = PositionOf(position);
  // Only −1 is resolved here; −2 reaches the device as the number itself.
  if (from == kMediaStart) from = Ask(data.window, MWM_GETSTART);
  return Answer32(SendDeviceString(data, "play from %ld", static_cast<long>(from)));
}

LRESULT PlayTo(const MediaWindowData& data, LPARAM position) {
  const std::int32_t to = ResolvePosition(data.window, position);
  return Answer32(SendDeviceString(data, "play to %ld", static_cast<long>(to)));
}

LRESULT StepMedia(const MediaWindowData& data, LPARAM frames) {
  // A negative count is sent as is, which steps backwards.
  return Answer32(SendDeviceString(data, "step by %ld", static_cast<long>(PositionOf(frames))));
}

LRESULT CloseMedia(MediaWindowData& data, WPARAM flags, LPARAM parms) {
  const MCIERROR error = PassToDevice(data, MCI_CLOSE, flags, parms);
  // On failure the record keeps its device id, title and picture.
  if (error == 0) {
    data.deviceId = 0;
    SetWindowText(data.window, "");
    InvalidateRect(data.window, nullptr, TRUE);
  }
  return Answer32(error);
}

LRESULT SetTimeFormat(MediaWindowData& data, LPARAM format) {
  MCIERROR error;
  switch (format) {
    // 1 selects milliseconds and 2 selects frames.
    case 1: error = SendDeviceString(data, "set time format ms"); break;
    case 2: error = SendDeviceString(data, "set time format frames"); break;
    default: return kBadTimeFormat;
  }
  // The range is refreshed even when the device refused, so the cached start and length follow
  // whichever format is in force.
  RefreshRange(data);
  return Answer32(error);
}
