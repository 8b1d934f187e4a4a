#include "sdl_display.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "kernel/ansi_text.h"
#include "key_mapping.h"
#include "win16/kernel.h"

namespace win16 {

namespace {

// The texture holds the screen's true-colour bytes as they are (blue, green, red, unused), so a
// true-colour area goes to the host without conversion.
constexpr Uint32 kTextureFormat =
    std::endian::native == std::endian::little ? SDL_PIXELFORMAT_XRGB8888 : SDL_PIXELFORMAT_BGRX8888;

// Room left for the host's title bar when choosing the scale.
constexpr int kTitleBarAllowance = 48;

bool isSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

std::string sdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

// The driver for the host display the environment names. SDL would otherwise try each of its
// drivers in turn and settle on an invisible one when the named display cannot be reached.
std::string hostVideoDriver() {
  if (isSet("SDL_VIDEODRIVER")) return {};  // the user's own choice, which SDL reads itself
  const bool x11 = isSet("DISPLAY");
  const bool wayland = isSet("WAYLAND_DISPLAY");
  if (x11 && !wayland) return "x11";
  if (wayland && !x11) return "wayland";
  return {};
}

// Drivers that show nothing to anyone: a window on them is no interactive display.
bool isInvisibleDriver(const char* name) {
  for (const char* invisible : {"offscreen", "dummy", "evdev"}) {
    if (name != nullptr && std::strcmp(name, invisible) == 0) return true;
  }
  return false;
}

std::string invisibleDriverReason() {
  return std::string("no host display: SDL offers only its \"") + SDL_GetCurrentVideoDriver() + "\" driver";
}

void setHostHints(const std::string& videoDriver) {
  // Signals keep their usual meaning; SDL would otherwise turn Ctrl+C into a quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Closing the window is a request the window system answers, not the end of the program.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // A desktop program: leave the screen saver and the compositor alone.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (videoDriver.empty()) {
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  } else {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, videoDriver.c_str());
  }
}

SDL_SystemCursor systemCursorFor(CursorShape shape) {
  switch (shape) {
    case CursorShape::Arrow: return SDL_SYSTEM_CURSOR_ARROW;
    case CursorShape::Wait: return SDL_SYSTEM_CURSOR_WAIT;
    case CursorShape::IBeam: return SDL_SYSTEM_CURSOR_IBEAM;
    case CursorShape::Cross: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case CursorShape::SizeAll: return SDL_SYSTEM_CURSOR_SIZEALL;
    case CursorShape::SizeNS: return SDL_SYSTEM_CURSOR_SIZENS;
    case CursorShape::SizeWE: return SDL_SYSTEM_CURSOR_SIZEWE;
    case CursorShape::SizeNWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case CursorShape::SizeNESW: return SDL_SYSTEM_CURSOR_SIZENESW;
    case CursorShape::UpArrow: break;  // the host has no up arrow
  }
  return SDL_SYSTEM_CURSOR_ARROW;
}

std::optional<MouseButton> mouseButtonFor(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return MouseButton::Left;
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
    default: return std::nullopt;
  }
}

SDL_Rect toSdlRect(const RECT& r) { return SDL_Rect{r.left, r.top, r.right - r.left, r.bottom - r.top}; }

}  // namespace

int chooseScale(SIZE screen, SIZE usable) {
  if (screen.cx <= 0 || screen.cy <= 0) return 1;
  const int height = usable.cy - kTitleBarAllowance;
  return std::max(1, std::min(usable.cx / screen.cx, height / screen.cy));
}

SIZE defaultScreenSize(SIZE usable) {
  for (SIZE mode : {SIZE{1024, 768}, SIZE{800, 600}}) {
    if (mode.cx <= usable.cx && mode.cy <= usable.cy - kTitleBarAllowance) return mode;
  }
  return SIZE{640, 480};
}

HostDisplay probeHostDisplay() {
  HostDisplay host;
  if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) {
    host.reason = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return host;
  }
  setHostHints(hostVideoDriver());
  auto video = std::make_shared<SdlSubsystem>(SDL_INIT_VIDEO);
  if (!video->started()) {
    host.reason = sdlError("cannot start SDL video");
    host.unusable = true;
    return host;
  }
  if (isInvisibleDriver(SDL_GetCurrentVideoDriver())) {
    host.reason = invisibleDriverReason();
    // Chosen by the user, it is what they asked for; else SDL fell back to it.
    host.unusable = !isSet("SDL_VIDEODRIVER");
    return host;
  }
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
    host.reason = sdlError("cannot read the host display's size");
    host.unusable = true;
    return host;
  }
  host.available = true;
  host.usable = SIZE{usable.w, usable.h};
  host.video = std::move(video);
  return host;
}

std::unique_ptr<SdlDisplay> SdlDisplay::create(const SdlDisplayOptions& options, std::string* whyNot) {
  setHostHints(options.videoDriver.empty() ? hostVideoDriver() : options.videoDriver);
  std::unique_ptr<SdlDisplay> display(new SdlDisplay(options));
  std::string reason;
  if (!display->open(options, reason)) {
    if (whyNot) *whyNot = reason;
    return nullptr;
  }
  return display;
}

SdlDisplay::SdlDisplay(const SdlDisplayOptions& options)
    : screen_(options.width, options.height, options.bitsPerPixel) {}

SdlDisplay::~SdlDisplay() = default;

bool SdlDisplay::open(const SdlDisplayOptions& options, std::string& whyNot) {
  if (!video_.started()) {
    whyNot = sdlError("cannot start SDL video");
    return false;
  }
  // An invisible driver serves only when asked for by name (tests ask for "dummy").
  if (options.videoDriver.empty() && isInvisibleDriver(SDL_GetCurrentVideoDriver())) {
    whyNot = invisibleDriverReason();
    return false;
  }
  scale_ = options.scale;
  if (scale_ <= 0) {
    SDL_Rect usable;
    scale_ = SDL_GetDisplayUsableBounds(0, &usable) == 0
                 ? chooseScale({screen_.width(), screen_.height()}, {usable.w, usable.h})
                 : 1;
  }
  window_.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 screen_.width() * scale_, screen_.height() * scale_, SDL_WINDOW_SHOWN));
  if (!window_) {
    whyNot = sdlError("cannot open a window");
    return false;
  }
  // Presents happen only when something changed, so waiting for the vertical blank buys nothing.
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
  if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!renderer_) {
    whyNot = sdlError("cannot draw into the window");
    return false;
  }
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  if (!makeTexture(whyNot)) return false;
  wakeEvent_ = SDL_RegisterEvents(1);
  if (wakeEvent_ == static_cast<Uint32>(-1)) {
    whyNot = "SDL has no user event left for waking the loop";
    return false;
  }
  x11Wait_ = X11EventWait::forWindow(window_.get());
  SDL_StartTextInput();
  return true;
}

bool SdlDisplay::makeTexture(std::string& whyNot) {
  texture_.reset(SDL_CreateTexture(renderer_.get(), kTextureFormat, SDL_TEXTUREACCESS_STREAMING, screen_.width(),
                                   screen_.height()));
  if (!texture_) {
    whyNot = sdlError("cannot make the screen texture");
    return false;
  }
  SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
  needsFullUpload_ = true;
  return true;
}

void SdlDisplay::takeInput(std::deque<InputEvent>& out) {
  const std::size_t firstNew = out.size();
  SDL_Event event;
  while (SDL_PollEvent(&event)) translate(event, out, firstNew);
  // A lost texture is rebuilt from the screen; a lost window picture from the texture.
  if (needsFullUpload_ && texture_) {
    present();
  } else if (needsRedraw_) {
    showTexture();
  }
}

void SdlDisplay::translate(const SDL_Event& event, std::deque<InputEvent>& out, std::size_t firstNew) {
  switch (event.type) {
    case SDL_MOUSEMOTION: {
      const POINT pos = toScreen(event.motion.x, event.motion.y);
      // The host reports every step of a movement; only where the mouse is now matters.
      if (out.size() > firstNew && out.back().kind == InputEvent::Kind::MouseMove) {
        out.back().pos = pos;
      } else {
        out.push_back(InputEvent::mouseMove(pos));
      }
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // The platform times double clicks itself, so the host's click count is not used.
      const std::optional<MouseButton> button = mouseButtonFor(event.button.button);
      if (!button) break;
      const POINT pos = toScreen(event.button.x, event.button.y);
      out.push_back(event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::buttonDown(pos, *button)
                                                      : InputEvent::buttonUp(pos, *button));
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Held keys repeat as further key-downs, as the original's keyboard does.
      const SDL_Keysym& key = event.key.keysym;
      const UINT vk = virtualKeyFor(key.sym, key.scancode, key.mod);
      if (vk == 0) break;
      out.push_back(event.type == SDL_KEYDOWN ? InputEvent::keyDown(vk) : InputEvent::keyUp(vk));
      break;
    }
    case SDL_TEXTINPUT: {
      std::string text = ansiFromTyped(event.text.text);
      if (!text.empty()) out.push_back(InputEvent::typed(std::move(text)));
      break;
    }
    case SDL_WINDOWEVENT: translateWindowEvent(event.window, out); break;
    case SDL_RENDER_TARGETS_RESET: needsFullUpload_ = true; break;
    case SDL_RENDER_DEVICE_RESET: {
      std::string ignored;  // without a texture nothing is shown until the next reset
      makeTexture(ignored);
      break;
    }
    default: break;  // wake-ups and host events the platform has no use for
  }
}

void SdlDisplay::translateWindowEvent(const SDL_WindowEvent& event, std::deque<InputEvent>& out) {
  if (event.windowID != SDL_GetWindowID(window_.get())) return;
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: out.push_back(InputEvent::closeRequest()); break;
    case SDL_WINDOWEVENT_EXPOSED: needsRedraw_ = true; break;
    default: break;
  }
}

POINT SdlDisplay::toScreen(int x, int y) const {
  // The host pointer can leave the window while a button is held; the screen's edge holds it.
  return POINT{std::clamp(x / scale_, 0, screen_.width() - 1), std::clamp(y / scale_, 0, screen_.height() - 1)};
}

void SdlDisplay::waitForInput(std::optional<Millis> timeout) {
  if (x11Wait_) {
    x11Wait_->wait(timeout);
    return;
  }
  // A null event waits without taking the event, which takeInput then translates.
  if (timeout) {
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<Millis>(*timeout, INT_MAX)));
  } else {
    SDL_WaitEvent(nullptr);
  }
}

void SdlDisplay::wake() {
  if (x11Wait_) {
    x11Wait_->wake();
    return;
  }
  SDL_Event event;
  std::memset(&event, 0, sizeof event);
  event.type = wakeEvent_;
  SDL_PushEvent(&event);  // a full queue wakes the wait just as well
}

void SdlDisplay::present() {
  std::vector<RECT> areas = screen_.takeDirty();
  if (screen_.isPalettised() && screen_.palette() != shownPalette_) {
    // A palette change recolours every pixel, wherever it was drawn.
    rememberPalette();
    needsFullUpload_ = true;
  }
  if (needsFullUpload_) {
    areas.assign(1, RECT{0, 0, screen_.width(), screen_.height()});
    needsFullUpload_ = false;
  }
  for (const RECT& area : areas) upload(area);
  lastUpload_ = std::move(areas);
  if (!lastUpload_.empty() || needsRedraw_) showTexture();
}

void SdlDisplay::upload(const RECT& area) {
  if (screen_.isPalettised()) {
    uploadPalettised(area);
    return;
  }
  const SDL_Rect rect = toSdlRect(area);
  const BYTE* first = screen_.row(area.top) + static_cast<std::size_t>(area.left) * 4;
  if (SDL_UpdateTexture(texture_.get(), &rect, first, static_cast<int>(screen_.stride())) != 0) {
    needsFullUpload_ = true;  // try again next time
  }
}

void SdlDisplay::rememberPalette() {
  shownPalette_ = screen_.palette();
  for (std::size_t i = 0; i < hostColours_.size(); ++i) {
    const HardwareColor& c = shownPalette_[i];
    const BYTE bytes[4] = {c.blue, c.green, c.red, 0};  // the texture's byte order
    std::memcpy(&hostColours_[i], bytes, 4);
  }
}

void SdlDisplay::uploadPalettised(const RECT& area) {
  const SDL_Rect rect = toSdlRect(area);
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_.get(), &rect, &pixels, &pitch) != 0) {
    needsFullUpload_ = true;
    return;
  }
  for (int y = 0; y < rect.h; ++y) {
    const BYTE* in = screen_.row(area.top + y) + area.left;
    BYTE* out = static_cast<BYTE*>(pixels) + static_cast<std::size_t>(y) * pitch;
    for (int x = 0; x < rect.w; ++x, out += 4) std::memcpy(out, &hostColours_[in[x]], 4);
  }
  SDL_UnlockTexture(texture_.get());
}

void SdlDisplay::showTexture() {
  needsRedraw_ = false;
  SDL_RenderClear(renderer_.get());
  const SDL_Rect whole{0, 0, screen_.width() * scale_, screen_.height() * scale_};
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &whole);
  SDL_RenderPresent(renderer_.get());
}

void SdlDisplay::setCursor(CursorShape shape) {
  if (cursor_ == shape) return;
  SdlCursorPtr& cursor = cursors_[static_cast<std::size_t>(shape)];
  if (!cursor) cursor.reset(SDL_CreateSystemCursor(systemCursorFor(shape)));
  if (cursor) SDL_SetCursor(cursor.get());
  cursor_ = shape;
}

std::optional<std::string> SdlDisplay::hostClipboardText() {
  if (!SDL_HasClipboardText()) return std::nullopt;
  char* text = SDL_GetClipboardText();
  if (!text) return std::nullopt;
  // Pasted names keep their characters beyond the 8-bit set as stand-ins, so a pasted path
  // still leads to its file.
  std::string ansi = ansiFromHost(text);
  SDL_free(text);
  return ansi;
}

void SdlDisplay::setHostClipboardText(const std::string& text) { SDL_SetClipboardText(hostFromAnsi(text).c_str()); }

}  // namespace win16
