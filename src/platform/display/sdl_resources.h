// Owners for SDL's host objects, so every window, renderer, texture and cursor is released exactly
// once and in the right order.
#pragma once

#include <SDL.h>

#include <memory>

namespace win16 {

struct SdlDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  void operator()(SDL_Cursor* c) const { SDL_FreeCursor(c); }
};

using SdlWindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;
using SdlRendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using SdlTexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;
using SdlCursorPtr = std::unique_ptr<SDL_Cursor, SdlDeleter>;

// One reference to SDL's video subsystem (SDL counts them), held for the owner's life. The last
// user of SDL, whoever it is, also shuts SDL down, so its host connections (D-Bus among them)
// are closed rather than left open to the end of the process.
class SdlVideo {
 public:
  SdlVideo() : started_(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
  ~SdlVideo() {
    if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

  bool started() const { return started_; }

 private:
  bool started_;
};

}  // namespace win16
