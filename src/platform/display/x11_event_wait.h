// The SDL display's wait for input on an X server. SDL's own wait ends early by sending an event
// to its window over a second X connection whenever an event is queued while it waits, as when
// the window manager asks the window to close. The server keeps the order of requests only
// within one connection, round trips on the first notwithstanding, so that event may be handled
// after the window, destroyed over the first connection at exit, is gone; Xlib's default error
// handler then ends the program with status 1 when SDL closes the second connection, and no
// order of tearing down can prevent it. Waiting here, on the first connection's socket and an
// eventfd, SDL never sends that event.
#pragma once

#include <SDL.h>

#include <optional>
#include <utility>

#include "kernel/clock.h"
#include "kernel/unique_fd.h"

struct _XDisplay;  // Xlib's Display; Xlib's macros stay out of this header

namespace win16 {

class X11EventWait {
 public:
  // Answers nothing when `window` is not on an X server or no eventfd can be made.
  static std::optional<X11EventWait> forWindow(SDL_Window* window);

  // Blocks until the X server sends the program something, `timeout` milliseconds pass or
  // wake() is called; at once when Xlib or SDL already holds an event. Main thread only.
  void wait(std::optional<Millis> timeout);
  // Ends a wait, or the next one; safe from any thread.
  void wake();

 private:
  X11EventWait(_XDisplay* display, UniqueFd wakeUp) : display_(display), wakeUp_(std::move(wakeUp)) {}

  _XDisplay* display_;  // SDL's connection, open while SDL's video is
  UniqueFd wakeUp_;
};

}  // namespace win16
