#include "display/x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <mutex>

namespace win16 {
namespace {

// Xlib's handlers are plain functions, so the one replaced is kept where the new one finds it.
XErrorHandler replacedHandler = nullptr;

int ignoreEventsToVanishedWindows(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return replacedHandler ? replacedHandler(display, error) : 0;
}

}  // namespace

void tolerateEventsToVanishedWindows() {
  static std::once_flag installed;
  std::call_once(installed, [] { replacedHandler = XSetErrorHandler(ignoreEventsToVanishedWindows); });
}

}  // namespace win16
