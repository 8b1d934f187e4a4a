#include "display/x11_event_wait.h"

#include <SDL_syswm.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

namespace win16 {

std::optional<X11EventWait> X11EventWait::forWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  UniqueFd wakeUp(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!wakeUp) return std::nullopt;
  return X11EventWait(info.info.x11.display, std::move(wakeUp));
}

void X11EventWait::wait(std::optional<Millis> timeout) {
  // Events Xlib has read off the socket already (a present reads what arrives while it waits for
  // the server) would not make the socket readable again, nor do those SDL queued itself.
  // XPending also sends the requests still buffered.
  if (XPending(display_) > 0 || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
  std::array<pollfd, 2> fds{{{ConnectionNumber(display_), POLLIN, 0}, {wakeUp_.get(), POLLIN, 0}}};
  const int ms = timeout ? static_cast<int>(std::min<Millis>(*timeout, INT_MAX)) : -1;
  if (poll(fds.data(), fds.size(), ms) > 0 && (fds[1].revents & POLLIN)) {
    std::uint64_t count;
    [[maybe_unused]] const ssize_t reset = read(wakeUp_.get(), &count, sizeof count);
  }
}

void X11EventWait::wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t sent = write(wakeUp_.get(), &one, sizeof one);
}

}  // namespace win16
