/*
 * Gives the Xvfb tests the X window and connection behind an SDL window. One function sends a
 * window manager's close request over a separate connection while holding the server; the other
 * drains client messages from SDL's own connection for a period and names their types. Both find
 * the window through SDL's window-manager info.
 */
#include "x_window_events.h"

#include <SDL_syswm.h>

#include <thread>

namespace quenzar::testing {

namespace {

SDL_SysWMinfo x11InfoOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  // Zeroed when SDL cannot report X11, so callers see a null window or display and return early.
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) info.info.x11 = {};
  return info;
}

}  // namespace

void sendCloseRequestHoldingTheServer(SDL_Window* window, std::chrono::milliseconds hold) {
  const Window target = x11InfoOf(window).info.x11.window;
  Display* x = XOpenDisplay(nullptr);
  if (!x || !target) return;
  XGrabServer(x);
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = target;
  close.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  XSendEvent(x, target, False, NoEventMask, &close);
  // Flushes the grab and the event to the server before the hold starts.
  XSync(x, False);
  std::this_thread::sleep_for(hold);
  XUngrabServer(x);
  XCloseDisplay(x);
}

std::vector<std::string> takeClientMessages(SDL_Window* window, std::chrono::milliseconds period) {
  const SDL_SysWMinfo info = x11InfoOf(window);
  Display* sdl = info.info.x11.display;
  std::vector<std::string> names;
  if (!sdl) return names;
  const auto end = std::chrono::steady_clock::now() + period;
  while (std::chrono::steady_clock::now() < end) {
    XSync(sdl, False);  // reads what the server has sent into Xlib's queue
    XEvent e;
    // Only ClientMessage events are removed; SDL still reads the rest.
    while (XCheckTypedEvent(sdl, ClientMessage, &e)) {
      char* name = XGetAtomName(sdl, e.xclient.message_type);
      names.emplace_back(name ? name : "");
      if (name) XFree(name);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return names;
}

}  // namespace quenzar::testing
