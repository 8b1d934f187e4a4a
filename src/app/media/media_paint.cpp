/*
 * Paints the media window and keeps its device's palette realised. OnPaint asks the device to draw
 * its current frame into the paint DC. When the device draws into the window, OnEraseBackground
 * clips the video rectangle out so only the area around it is erased. The three palette messages
 * lead to MWM_REALIZE, which RealizeDevicePalette turns into MCI_REALIZE in foreground or
 * background mode. The hasVideoWindow and hasPalette flags set at open decide which of these paths
 * run.
 */
#include "media_paint.h"

#include "device_commands.h"
#include "program/scope_guards.h"
#include "win16/gdi.h"
#include "win16/mci.h"
#include "win16/user.h"

using namespace win16;

LRESULT OnPaint(MediaWindowData& data, WPARAM wParam, LPARAM lParam) {
  PAINTSTRUCT ps;
  BeginPaint(data.window, &ps);
  if (data.deviceId && data.hasVideoWindow) {
    MCI_DGV_UPDATE_PARMS update;
    update.hDC = ps.hdc;
    const DWORD flags = MCI_WAIT | MCI_DGV_UPDATE_HDC | MCI_DGV_UPDATE_PAINT;
    // When the device cannot update, the paint area is erased instead so no stale image stays.
    if (mciSendCommand(data.deviceId, MCI_UPDATE, flags, &update) != 0)
      DefWindowProc(data.window, WM_ERASEBKGND, ps.hdc.param(), 0);
  }
  EndPaint(data.window, &ps);
  return DefaultProcessing(data, WM_PAINT, wParam, lParam);
}

LRESULT OnEraseBackground(MediaWindowData& data, WPARAM wParam, LPARAM lParam) {
  if (!data.hasVideoWindow) return DefaultProcessing(data, WM_ERASEBKGND, wParam, lParam);
  const HDC dc = HDC::fromParam(wParam);
  const RECT video = GetVideoRect(data, false);
  // The clip change is made while this guard is held, which lasts to the end of the function.
  const SavedDC saved(dc);
  ExcludeClipRect(dc, video.left, video.top, video.right, video.bottom);
  DefWindowProc(data.window, WM_ERASEBKGND, wParam, lParam);
  return 0;
}

LRESULT OnPaletteMessage(MediaWindowData& data, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = data.window;
  switch (message) {
    case WM_NCACTIVATE:
      // An MDI child is told of activation here only; deactivated, it goes to the background.
      if (data.deviceId && data.isMdiChild && data.hasPalette) SendMessage(window, MWM_REALIZE, wParam == 0 ? 1 : 0, 0);
      break;
    case WM_QUERYNEWPALETTE:
      if (data.hasPalette) SendMessage(window, MWM_REALIZE, 0, 0);
      break;
    case WM_PALETTECHANGED:
      // A palette change made by this window itself is ignored; one made by another window
      // repaints so the frame is redrawn under the new palette.
      if (HWND::fromParam(wParam) != window && data.hasPalette) InvalidateRect(window, nullptr, FALSE);
      break;
    default: break;
  }
  return DefaultProcessing(data, message, wParam, lParam);
}

LRESULT RealizeDevicePalette(MediaWindowData& data, WPARAM wParam, LPARAM lParam) {
  if (data.deviceId) {
    MCI_GENERIC_PARMS parms;
    // Nonzero wParam realises in the background, 0 in the foreground.
    mciSendCommand(data.deviceId, MCI_REALIZE, wParam ? MCI_DGV_REALIZE_BKGD : MCI_DGV_REALIZE_NORM, &parms);
  }
  return DefaultProcessing(data, MWM_REALIZE, wParam, lParam);
}
