// The interactive display: one host window, through SDL2, that shows the virtual screen scaled by
// a whole factor, turns the host's mouse, keyboard and window events into InputEvents, and plays
// sound through the host's audio.
#pragma once

#include <SDL.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "display_backend.h"
#include "sdl_resources.h"
#include "sdl_sound_sink.h"
#include "x11_event_wait.h"

namespace win16 {

struct SdlDisplayOptions {
  int width = 800;
  int height = 600;
  int bitsPerPixel = 24;
  std::string title;
  int scale = 0;            // 0: the largest whole factor that fits the host display
  std::string videoDriver;  // empty: the host display DISPLAY or WAYLAND_DISPLAY names
};

inline constexpr std::size_t kCursorShapeCount = static_cast<std::size_t>(CursorShape::UpArrow) + 1;

// Whether an interactive display can be used, for the host entry's choice of backend.
struct HostDisplay {
  bool available = false;
  // A display is named (DISPLAY or WAYLAND_DISPLAY) and no invisible driver was asked for, yet
  // SDL cannot use it: running headless then would run invisibly.
  bool unusable = false;
  std::string reason;  // why not, when it is not
  SIZE usable;         // the host display's usable area, when it is
  // SDL's video, kept started while this lives, so that the display made next reuses the
  // connection instead of opening one again at once (an X server now and then drops a connection
  // opened right after the same process closed one, and SDL then says "x11 not available").
  std::shared_ptr<SdlSubsystem> video;
};
HostDisplay probeHostDisplay();

// The largest whole factor by which a window showing `screen` fits into the host's `usable`
// area with room for its title bar; at least 1.
int chooseScale(SIZE screen, SIZE usable);

// A screen size for a session that names none: the largest of the classic display modes whose
// window fits into the host's `usable` area unscaled (640x480 where none does).
SIZE defaultScreenSize(SIZE usable);

class SdlDisplay final : public DisplayBackend {
 public:
  // Answers nullptr, with the reason in `whyNot`, when there is no display to open a window on.
  static std::unique_ptr<SdlDisplay> create(const SdlDisplayOptions& options, std::string* whyNot = nullptr);
  ~SdlDisplay() override;
  SdlDisplay(const SdlDisplay&) = delete;
  SdlDisplay& operator=(const SdlDisplay&) = delete;

  bool isHeadless() const override { return false; }
  Framebuffer& screen() override { return screen_; }
  void takeInput(std::deque<InputEvent>& out) override;
  void waitForInput(std::optional<Millis> timeout) override;
  // Must not outlive the display; safe from any thread while it lives.
  void wake() override;
  void present() override;
  void setCursor(CursorShape shape) override;
  std::optional<std::string> hostClipboardText() override;
  void setHostClipboardText(const std::string& text) override;
  SoundSink& soundSink() override { return sound_; }

  int scale() const { return scale_; }
  // The screen areas the last present() sent to the host.
  const std::vector<RECT>& lastUpload() const { return lastUpload_; }
  // The host objects, for tests and diagnostics.
  SDL_Window* window() const { return window_.get(); }
  SDL_Renderer* renderer() const { return renderer_.get(); }

 private:
  explicit SdlDisplay(const SdlDisplayOptions& options);
  bool open(const SdlDisplayOptions& options, std::string& whyNot);
  bool makeTexture(std::string& whyNot);

  void translate(const SDL_Event& event, std::deque<InputEvent>& out, std::size_t firstNew);
  void translateWindowEvent(const SDL_WindowEvent& event, std::deque<InputEvent>& out);
  POINT toScreen(int x, int y) const;
  void upload(const RECT& area);
  void uploadPalettised(const RECT& area);
  void rememberPalette();
  void showTexture();

  // Declared first so it is released last, after every object made through it.
  SdlSubsystem video_{SDL_INIT_VIDEO};
  Framebuffer screen_;
  int scale_ = 1;
  SdlWindowPtr window_;
  SdlRendererPtr renderer_;
  SdlTexturePtr texture_;
  std::optional<X11EventWait> x11Wait_;  // on an X server; elsewhere SDL's own wait serves
  Uint32 wakeEvent_ = 0;
  bool needsFullUpload_ = true;  // the host copy is stale everywhere (new or lost texture)
  bool needsRedraw_ = false;     // the host window lost its picture; the texture still has it
  std::array<HardwareColor, 256> shownPalette_{};
  std::array<std::uint32_t, 256> hostColours_{};  // shownPalette_ in the texture's format
  std::vector<RECT> lastUpload_;
  std::array<SdlCursorPtr, kCursorShapeCount> cursors_;  // made on first use
  std::optional<CursorShape> cursor_;
  SdlSoundSink sound_;  // its streams hold SDL's audio themselves, apart from the video
};

}  // namespace win16
