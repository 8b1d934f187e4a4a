/*
 * Handles a media window's creation, destruction, sizing, size limits, focus and control colour,
 * each passing the message to the default handling after its own work, with OnDestroy going to the
 * MDI or plain default procedure itself. OnCreate makes the record, finds whether the window is an
 * MDI child, makes the controls and then opens the file through MCI_OPEN; OnDestroy closes the
 * device through MCI_CLOSE before the record is released. The sizing handlers use the record to
 * fit the video and the control strip to the client area.
 */
#include "media_lifecycle.h"

#include <strings.h>

#include "device_commands.h"
#include "media_controls.h"
#include "win16/gdi.h"
#include "win16/mci.h"
#include "win16/user.h"

using namespace win16;

namespace {

constexpr const char* kMdiClientClass = "MDIClient";

bool HasMdiClientParent(HWND window, DWORD style) {
  const HWND parent = GetParent(window);
  if (!(style & WS_CHILD) || !parent) return false;
  char className[20] = {};
  // The parent's class name is compared with "MDIClient" without regard to case.
  GetClassName(parent, className, sizeof className);
  return strcasecmp(className, kMdiClientClass) == 0;
}

// The file to open: the creation data's name, which for an MDI child rides in the
// MDICREATESTRUCT; without one, the window title.
const char* FileNameToOpen(const MediaWindowData& data, const CREATESTRUCT* cs) {
  // Without creation data there is no name, and MCI_OPEN is sent a null one.
  if (!cs) return nullptr;
  const void* params = cs->lpCreateParams;
  const char* name = static_cast<const char*>(params);
  if (data.isMdiChild) {
    const auto* mdi = static_cast<const MDICREATESTRUCT*>(params);
    // For an MDI child lpCreateParams holds the MDICREATESTRUCT, whose lParam carries the file
    // name.
    name = mdi ? reinterpret_cast<const char*>(mdi->lParam) : nullptr;
  }
  return name ? name : cs->lpszName;
}

}  // namespace

LRESULT OnCreate(HWND window, WPARAM wParam, LPARAM lParam) {
  MediaWindowData* data = CreateMediaWindowData(window);
  // Answering -1 to WM_CREATE makes the window's creation fail.
  if (!data) return -1;
  data->style = static_cast<DWORD>(GetWindowLong(window, GWL_STYLE));
  // Without a caption there is no title to keep in step with the file.
  if (!(data->style & (WS_BORDER | WS_DLGFRAME))) data->style &= ~kTitleBits;
  // Set before FileNameToOpen, which reads it to choose where the name is found.
  data->isMdiChild = HasMdiClientParent(window, data->style);
  const char* name = FileNameToOpen(*data, reinterpret_cast<const CREATESTRUCT*>(lParam));
  // Made before MCI_OPEN is sent, so their handles are in the record while the open runs.
  if (HasControls(*data)) CreateMediaControls(*data);
  SendMessage(window, MCI_OPEN, 0, reinterpret_cast<LPARAM>(name));
  return DefaultProcessing(*data, WM_CREATE, wParam, lParam);
}

LRESULT OnDestroy(MediaWindowData& data, WPARAM wParam, LPARAM lParam) {
  const HWND window = data.window;
  SendMessage(window, MCI_CLOSE, 0, 0);
  if (data.popupMenu) DestroyMenu(data.popupMenu);
  // Read before the record is released; data is not touched after ReleaseMediaWindowData.
  const bool mdiChild = data.isMdiChild;
  ReleaseMediaWindowData(window);
  return mdiChild ? DefMDIChildProc(window, WM_DESTROY, wParam, lParam)
                  : DefWindowProc(window, WM_DESTROY, wParam, lParam);
}

LRESULT OnSize(MediaWindowData& data, WPARAM wParam, LPARAM lParam) {
  // lParam carries the new client width in its low word and the height in its high word.
  const int width = LOWORD(static_cast<std::uintptr_t>(lParam));
  const int height = HIWORD(static_cast<std::uintptr_t>(lParam));
  // A device that cannot take the new destination keeps drawing at the old one.
  if (IsIconic(data.window)) {
    // Minimised, the destination is the whole client area with no strip taken off.
    static_cast<void>(SendDeviceString(data, "put destination at %d %d %d %d", 0, 0, width, height));
  } else {
    if (HasControls(data)) PlaceMediaControls(data, width, height);
    // Otherwise the strip's height is taken off the bottom; with MWS_NOVIDEOFIT the destination is
    // left as it is.
    const int videoHeight = HasControls(data) ? height - kControlStripHeight : height;
    if (!(data.style & MWS_NOVIDEOFIT))
      static_cast<void>(SendDeviceString(data, "put destination at %d %d %d %d", 0, 0, width, videoHeight));
  }
  return DefaultProcessing(data, WM_SIZE, wParam, lParam);
}

LRESULT OnGetMinMaxInfo(MediaWindowData& data, WPARAM wParam, LPARAM lParam) {
  // The limits go in after the default handling, which for an MDI child widens the maximum
  // tracking size to the maximised size.
  const LRESULT result = DefaultProcessing(data, WM_GETMINMAXINFO, wParam, lParam);
  auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
  if (!info || !HasControls(data)) return result;
  // The smallest client area, kMinimumClientWidth by the strip height, turned into a window size
  // for the current style, then one less in each direction.
  RECT r{0, 0, kMinimumClientWidth, kControlStripHeight};
  AdjustWindowRect(&r, static_cast<DWORD>(GetWindowLong(data.window, GWL_STYLE)), FALSE);
  info->ptMinTrackSize = POINT{r.right - r.left - 1, r.bottom - r.top - 1};
  // Without a device or a video window the maximum height equals the minimum, so only the width
  // can change.
  if (!data.deviceId || !data.hasVideoWindow) info->ptMaxTrackSize.y = info->ptMinTrackSize.y;
  return result;
}

LRESULT OnSetFocus(MediaWindowData& data, WPARAM wParam, LPARAM lParam) {
  // Focus is passed on to the trackbar so its keys reach it.
  if (data.trackbar) SetFocus(data.trackbar);
  return DefaultProcessing(data, WM_SETFOCUS, wParam, lParam);
}

LRESULT OnCtlColor(MediaWindowData& data, WPARAM wParam, LPARAM lParam) {
  // In WM_CTLCOLOR the low word of lParam carries the control's handle.
  const HWND control = HWND::fromParam(LOWORD(static_cast<std::uintptr_t>(lParam)));
  if (data.trackbar && control == data.trackbar) return static_cast<LRESULT>(GetStockObject(LTGRAY_BRUSH).param());
  return DefaultProcessing(data, WM_CTLCOLOR, wParam, lParam);
}
