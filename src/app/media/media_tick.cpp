#include "media_tick.h"

#include <algorithm>
#include <cstdint>

#include "controls/control_messages.h"
#include "device_commands.h"
#include "media_controls.h"
#include "win16/mci.h"
#include "win16/user.h"

using namespace win16;

namespace {

// Tells the parent; false when the window's record did not survive the parent's handling.
bool NotifyParent(HWND window, UINT message, LPARAM value) {
  if (const HWND parent = GetParent(window)) SendMessage(parent, message, 0, value);
  return MediaWindowDataOf(window) != nullptr;
}

// Mode: report changes, read the range once the device is ready, stop ticking without a device
// and set the buttons for a new mode.
bool FollowMode(MediaWindowData*& data) {
  const HWND window = data->window;
  const auto mode = static_cast<DWORD>(SendMessage(window, MWM_GETMODE, 0, 0));
  if (mode != MCI_MODE_NOT_READY && !data->rangeValid) RefreshRange(*data);
  if ((data->style & MWS_REPORTMODE) && mode != data->lastMode) {
    if (!NotifyParent(window, MWM_MODECHANGED, mode)) return false;
    data = MediaWindowDataOf(window);
  }
  if (HasControls(*data) && !data->deviceId) ResetMediaControls(*data);
  if (!data->deviceId) KillTimer(window, kTickTimer);  // the rest of this tick still runs
  if (HasControls(*data) && mode != data->lastMode) SetButtonsForMode(*data, mode);
  data->lastMode = mode;
  return true;
}

bool FollowPosition(MediaWindowData*& data) {
  const HWND window = data->window;
  const auto position = static_cast<std::int32_t>(SendMessage(window, MWM_GETPOSITION, 0, 0));
  if ((data->style & MWS_REPORTPOSITION) && position != data->lastPosition) {
    if (!NotifyParent(window, MWM_POSITIONCHANGED, position)) return false;
    data = MediaWindowDataOf(window);
  }
  if (HasControls(*data) && position != data->lastPosition) SetTrackbarPosition(*data, position);
  data->lastPosition = position;
  return true;
}

// Where the thumb stands; without a trackbar the device's own position stands in for it.
std::int32_t ThumbPosition(const MediaWindowData& data) {
  if (data.trackbar) return static_cast<std::int32_t>(SendMessage(data.trackbar, TRKM_GETPOSITION, 0, 0));
  return static_cast<std::int32_t>(SendMessage(data.window, MWM_GETPOSITION, 0, 0));
}

// 32-bit sum with wrap-around, as the positions are kept.
std::int32_t Add32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<DWORD>(a) + static_cast<DWORD>(b));
}

}  // namespace

bool RunTick(MediaWindowData& record) {
  MediaWindowData* data = &record;
  if ((data->style & MWS_REPORTMODE) || HasControls(*data))
    if (!FollowMode(data)) return false;
  if (HasControls(*data) || (data->style & MWS_REPORTPOSITION))
    if (!FollowPosition(data)) return false;
  return true;
}

void ScrollMedia(MediaWindowData& data, WPARAM code) {
  std::int32_t p = ThumbPosition(data);
  if (!data.scrolling) {
    // Seeks go fast (to key frames) while the user scrolls; the device's setting comes back at
    // the end of the scroll.
    data.scrolling = true;
    data.savedSeekExact = SetSeekExact(data, false);
    data.resumeAfterScroll = data.lastMode == MCI_MODE_PLAY;
  }
  const auto page = static_cast<std::int32_t>(static_cast<DWORD>(data.length) >> 4);
  switch (code) {
    case SB_LINEUP: p = Add32(p, -1); break;
    case SB_LINEDOWN: p = Add32(p, 1); break;
    case SB_PAGEUP: p = Add32(p, -page); break;
    case SB_PAGEDOWN: p = Add32(p, page); break;
    case SB_TOP: p = data.start; break;
    case SB_BOTTOM: p = Add32(data.start, data.length); break;
    case SB_ENDSCROLL:
      data.scrolling = false;
      SetSeekExact(data, data.savedSeekExact);
      break;
    default: break;
  }
  // A step past either end stops at the end rather than asking the device for a position it
  // does not have.
  const std::int32_t end = Add32(data.start, data.length);
  if (data.rangeValid && data.start <= end) p = std::clamp(p, data.start, end);
  SendMessage(data.window, MCI_SEEK, 0, p);
  if (data.resumeAfterScroll) SendMessage(data.window, MCI_PLAY, 0, 0);
  SetTrackbarPosition(data, p);
}
