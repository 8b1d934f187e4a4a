// The X side of the SDL display's tests on Xvfb, kept apart from them: Xlib's macros clash with
// gtest's names.
#pragma once

#include <SDL.h>

#include <chrono>
#include <string>
#include <vector>

namespace quenzar::testing {

// Sends `window` the close request a window manager sends, over a connection of its own that
// holds the server for `hold` meanwhile: requests the program sends over its connections wait in
// the server until then, while events still reach it.
void sendCloseRequestHoldingTheServer(SDL_Window* window, std::chrono::milliseconds hold);

// Takes the client messages that reach SDL's X connection, the one `window` was made on, during
// `period` before SDL reads them, and answers the name of each one's type. (A message's own
// window field need not name the window it was sent to.)
std::vector<std::string> takeClientMessages(SDL_Window* window, std::chrono::milliseconds period);

}  // namespace quenzar::testing
