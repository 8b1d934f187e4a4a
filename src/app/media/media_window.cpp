/*
 * Registers the media window class and routes each message to its handler. The window procedure
 * finds the record through window long 0. WM_CREATE is handled before the lookup because it is the
 * message that makes the record; messages that arrive before it or after release go to
 * DefWindowProc. Most handlers end in DefaultProcessing, which sends an MDI child to
 * DefMDIChildProc.
 */
#include "media_window.h"

#include <cstdint>

#include "device_commands.h"
#include "media_controls.h"
#include "media_lifecycle.h"
#include "media_menu.h"
#include "media_open.h"
#include "media_paint.h"
#include "media_playback.h"
#include "media_tick.h"
#include "media_window_data.h"
#include "win16/gdi.h"
#include "win16/mci.h"
#include "win16/user.h"

using namespace win16;

namespace {

// A signed 16-bit value in the low word of lParam.
int LowWordSigned(LPARAM lParam) { return static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam))); }

}  // namespace

BOOL RegisterMediaWindowClasses(HINSTANCE instance) {
  // The instance is stored before the class that uses it is registered.
  SetControlsInstance(instance);
  WNDCLASS wc;
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = MCIWNDPROC;
  wc.cbClsExtra = 0;
  // Window long 0 holds the local handle of the window's record.
  wc.cbWndExtra = 4;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(HINSTANCE{}, IDC_ARROW);
  // A system colour index plus 1 is the usual way to name its brush as a class background.
  wc.hbrBackground = HBRUSH(static_cast<WORD>(COLOR_WINDOW + 1));
  wc.lpszClassName = kMediaWindowClass;
  if (!RegisterClass(&wc)) return FALSE;
  // The control classes are registered only after the window class succeeds.
  RegisterMediaControlClasses(instance);
  return TRUE;
}

LRESULT MCIWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) return OnCreate(window, wParam, lParam);
  MediaWindowData* data = MediaWindowDataOf(window);
  // No record means no device state to consult, so the message gets plain default handling.
  if (!data) return DefWindowProc(window, message, wParam, lParam);

  switch (message) {
    // Window life, layout and painting.
    case WM_DESTROY: return OnDestroy(*data, wParam, lParam);
    case WM_SIZE: return OnSize(*data, wParam, lParam);
    case WM_GETMINMAXINFO: return OnGetMinMaxInfo(*data, wParam, lParam);
    case WM_SETFOCUS: return OnSetFocus(*data, wParam, lParam);
    case WM_CTLCOLOR: return OnCtlColor(*data, wParam, lParam);
    case WM_PAINT: return OnPaint(*data, wParam, lParam);
    case WM_ERASEBKGND: return OnEraseBackground(*data, wParam, lParam);
    case WM_NCACTIVATE:
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED: return OnPaletteMessage(*data, message, wParam, lParam);
    case MWM_REALIZE: return RealizeDevicePalette(*data, wParam, lParam);

    // Queries.
    case MWM_GETDEVICEID:
    case MWM_GETPOSITION:
    case MWM_GETSTART:
    case MWM_GETLENGTH:
    case MWM_GETEND:
    case MWM_GETMODE:
    case MWM_GETVOLUME:
    case MWM_GETSPEED: return AnswerQuery(*data, message);
    case MWM_GETERROR: return AnswerOpenError(*data, wParam, lParam);

    // Commands to the device.
    case MWM_SENDSTRING: return static_cast<std::int32_t>(SendDeviceText(*data, reinterpret_cast<const char*>(lParam)));
    // The low word is taken unsigned as the percent: 200 doubles the source size and 0 takes the
    // destination size.
    case MWM_SETZOOM: SizeToVideo(*data, LOWORD(static_cast<std::uintptr_t>(lParam))); return 0;
    case MWM_SETVOLUME:
      // The low word is read signed, so 0xFFFF arrives as −1.
      return static_cast<std::int32_t>(SendDeviceString(*data, "setaudio volume to %d", LowWordSigned(lParam)));
    case MWM_SETSPEED: return static_cast<std::int32_t>(SendDeviceString(*data, "set speed %d", LowWordSigned(lParam)));
    case MWM_SETTIMEFORMAT: return SetTimeFormat(*data, lParam);
    case MWM_REFRESHRANGE: RefreshRange(*data); return DefaultProcessing(*data, message, wParam, lParam);
    case MWM_PLAYFROM: return PlayFrom(*data, lParam);
    case MWM_PLAYTO: return PlayTo(*data, lParam);
    case MCI_OPEN: return OpenMedia(*data, reinterpret_cast<const char*>(lParam));
    case MCI_CLOSE: return CloseMedia(*data, wParam, lParam);
    case MCI_PLAY: return PlayMedia(*data, wParam, lParam);
    case MCI_SEEK: return SeekMedia(*data, lParam);
    case MCI_STEP: return StepMedia(*data, lParam);
    case MCI_STOP:
    case MCI_PAUSE:
    // These three commands carry the caller's flags and parameter block straight to the device.
    case MCI_RESUME: return static_cast<std::int32_t>(PassToDevice(*data, message, wParam, lParam));

    // The engines that follow the device.
    case WM_TIMER:
      // A false answer means the record was freed during the tick, so only handling that needs no
      // record may follow.
      if (wParam == kTickTimer && !RunTick(*data)) return DefWindowProc(window, message, wParam, lParam);
      return DefaultProcessing(*data, message, wParam, lParam);
    // The scroll codes come from the trackbar; the seek and trackbar update happen before default
    // handling.
    case WM_HSCROLL: ScrollMedia(*data, wParam); return DefaultProcessing(*data, message, wParam, lParam);

    // The popup menu and commands.
    case WM_RBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_PARENTNOTIFY: return OpenPopupMenu(*data, message, wParam, lParam);
    case WM_COMMAND: return OnMediaCommand(*data, wParam, lParam);

    default: return DefaultProcessing(*data, message, wParam, lParam);
  }
}
