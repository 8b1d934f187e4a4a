/*
 * Creates and drives the media window's toolbar and the trackbar inside it. SetControlsInstance
 * and class registration come first, since CreateMediaControls makes both windows with the stored
 * instance; the toolbar is made first and is the trackbar's parent, so no trackbar is made without
 * a toolbar. Later calls place the strip, show and enable buttons for the device mode, reset them
 * and move the trackbar, each going through a handle check so a missing control is ignored.
 */
#include "media_controls.h"

#include <cstdint>
#include <iterator>

#include "controls/control_messages.h"
#include "controls/toolbar/toolbar_window.h"
#include "controls/trackbar/trackbar_window.h"
#include "win16/mci.h"
#include "win16/user.h"

using namespace win16;

namespace {

constexpr WORD kToolbarId = 747;
constexpr DWORD kToolbarStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | 0x000C;
// TRKS_AUTOTICKS makes the range messages sent later fill the tick table.
constexpr DWORD kTrackbarStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | TRKS_AUTOTICKS;
constexpr WORD kButtonImagesResource = 959;
constexpr WPARAM kButtonImageCount = 3;

// The control classes and the calls that register them, in the order they are registered.
struct ControlClass {
  const char* name;
  BOOL (*registerClass)(HINSTANCE);
};
// An entry with a null registerClass is skipped by RegisterMediaControlClasses.
constexpr ControlClass kControlClasses[] = {
    {kToolbarClass, RegisterToolbarClass},
    {kTrackbarClass, RegisterTrackbarClass},
};

// Zero until SetControlsInstance runs; CreateMediaControls uses it as it is.
HINSTANCE controlsInstance;

LRESULT SendToToolbar(const MediaWindowData& data, UINT message, WPARAM wParam, LPARAM lParam) {
  // Answers 0 without a toolbar, so EnableButton and HideButton need no checks of their own.
  return data.toolbar ? SendMessage(data.toolbar, message, wParam, lParam) : 0;
}

void EnableButton(const MediaWindowData& data, UINT command, bool enable) {
  SendToToolbar(data, TOOLBAR_ENABLE, command, enable ? 1 : 0);
}

void HideButton(const MediaWindowData& data, UINT command, bool hide) {
  SendToToolbar(data, TOOLBAR_HIDE, command, hide ? 1 : 0);
}

HWND CreateMediaToolbar(HWND parent, HINSTANCE instance) {
  const HWND toolbar =
      CreateWindow(kToolbarClass, nullptr, kToolbarStyle, 0, 0, 100, 30, parent, HMENU(kToolbarId), instance, nullptr);
  if (!toolbar) return HWND{};
  // Records in ToolbarButton's packed layout: image index, command, state, style, data, label;
  // only Play starts enabled, and each gets label -1.
  ToolbarButton buttons[] = {
      {0, static_cast<std::uint16_t>(MCI_PLAY), BUTTON_ENABLED, 0, 0, -1},
      {1, static_cast<std::uint16_t>(MCI_PAUSE), 0, 0, 0, -1},
      {2, static_cast<std::uint16_t>(MCI_STOP), 0, 0, 0, -1},
  };
  // The record size goes first so the toolbar reads the array sent next in 12-byte steps.
  SendMessage(toolbar, TOOLBAR_SETRECORDSIZE, sizeof(ToolbarButton), 0);
  // Three images from resource 959, packed with the instance in the low word and the resource id
  // in the high word.
  SendMessage(toolbar, TOOLBAR_ADDBITMAP, kButtonImageCount, MAKELPARAM(instance.value(), kButtonImagesResource));
  SendMessage(toolbar, TOOLBAR_ADDBUTTONS, std::size(buttons), reinterpret_cast<LPARAM>(buttons));
  return toolbar;
}

}  // namespace

void SetControlsInstance(HINSTANCE instance) { controlsInstance = instance; }

void RegisterMediaControlClasses(HINSTANCE instance) {
  for (const ControlClass& control : kControlClasses) {
    WNDCLASS existing;
    // GetClassInfo succeeding means the class already exists in this instance, so it is not
    // registered twice.
    if (!control.registerClass || GetClassInfo(instance, control.name, &existing)) continue;
    control.registerClass(instance);
  }
}

void CreateMediaControls(MediaWindowData& data) {
  data.toolbar = CreateMediaToolbar(data.window, controlsInstance);
  if (!data.toolbar) return;
  // A zero-sized child of the toolbar and without an id; PlaceMediaControls sizes it, in
  // coordinates relative to the toolbar.
  data.trackbar = CreateWindow(kTrackbarClass, nullptr, kTrackbarStyle, 0, 0, 0, 0, data.toolbar, HMENU{},
                               controlsInstance, nullptr);
}

void PlaceMediaControls(const MediaWindowData& data, int width, int height) {
  // The toolbar starts kToolbarOverhang left of the client area and is that much wider, so its
  // right edge meets the client's; it fills the bottom kControlStripHeight pixels.
  if (data.toolbar)
    SetWindowPos(data.toolbar, HWND{}, -kToolbarOverhang, height - kControlStripHeight, width + kToolbarOverhang,
                 kControlStripHeight, SWP_NOZORDER);
  if (data.trackbar)
    SetWindowPos(data.trackbar, HWND{}, kTrackbarLeft, kTrackbarTop, width - kTrackbarShorter, kControlStripHeight,
                 SWP_NOZORDER);
}

void SetButtonsForMode(MediaWindowData& data, DWORD mode) {
  switch (mode) {
    // While playing, Play is hidden and Pause shown; paused or stopped, the reverse.
    case MCI_MODE_PLAY:
      HideButton(data, MCI_PLAY, true);
      HideButton(data, MCI_PAUSE, false);
      EnableButton(data, MCI_PAUSE, true);
      EnableButton(data, MCI_STOP, true);
      break;
    case MCI_MODE_PAUSE:
    case MCI_MODE_STOP:
      HideButton(data, MCI_PAUSE, true);
      HideButton(data, MCI_PLAY, false);
      EnableButton(data, MCI_PLAY, true);
      // Stop stays enabled when paused but not when already stopped.
      EnableButton(data, MCI_STOP, mode == MCI_MODE_PAUSE);
      break;
    default:
      EnableButton(data, MCI_PAUSE, false);
      HideButton(data, MCI_PAUSE, true);
      HideButton(data, MCI_PLAY, false);
      EnableButton(data, MCI_PLAY, false);
      EnableButton(data, MCI_STOP, false);
      // Not ready, or busy: the range is read again once the device answers.
      data.rangeValid = false;
      break;
  }
}

void ResetMediaControls(const MediaWindowData& data) {
  EnableButton(data, MCI_PLAY, false);
  EnableButton(data, MCI_PAUSE, false);
  EnableButton(data, MCI_STOP, false);
  if (!data.trackbar) return;
  // A range of 0 to 0 and position 0 leave the trackbar empty.
  SendMessage(data.trackbar, TRKM_SETRANGE, 0, 0);
  SendMessage(data.trackbar, TRKM_SETPOSITION, 1, 0);
}

void SetTrackbarPosition(const MediaWindowData& data, std::int32_t position) {
  if (data.trackbar) SendMessage(data.trackbar, TRKM_SETPOSITION, 1, position);
}
