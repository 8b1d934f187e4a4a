// The SDL backend on a real X server: Xvfb, started by the test on a display number it picks
// itself. Skipped, with the reason, only where Xvfb cannot start.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <thread>

#include "display/screenshot.h"
#include "display/sdl_display.h"
#include "temp_dir.h"
#include "win16/keys.h"
#include "x_window_events.h"
#include "xvfb.h"

// libdbus, which SDL's X11 driver opens for input methods, keeps one buffer it never frees; so
// does the software OpenGL driver (swrast_dri) that SDL's renderer loads on a display without a
// GPU.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\nleak:swrast_dri.so\n"; }

using namespace win16;

namespace {

using quenzar::testing::ScopedEnv;

class SdlOnXvfb : public quenzar::testing::XvfbTest {
 protected:
  ScopedEnv audio_{"SDL_AUDIODRIVER", "dummy"};
  // Software drawing all the way to the X server: the window can be read back, and no GL driver
  // is loaded (Mesa's, unloaded at the end, would look like a leak to the leak checker).
  ScopedEnv renderer_{"SDL_RENDER_DRIVER", "software"};
  ScopedEnv framebuffer_{"SDL_FRAMEBUFFER_ACCELERATION", "0"};
  ScopedEnv wayland_{"WAYLAND_DISPLAY", nullptr};
  ScopedEnv display_{"DISPLAY", xvfb().running() ? xvfb().display().c_str() : nullptr};
};

void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

TEST_F(SdlOnXvfb, HostDisplayIsFoundOnlyWhereOneIsNamed) {
  {
    const HostDisplay found = probeHostDisplay();
    EXPECT_TRUE(found.available) << found.reason;
    EXPECT_EQ(found.usable, (SIZE{1280, 1024}));
    EXPECT_NE(found.video, nullptr) << "SDL's video stays started for the display made next";
  }  // SDL's video stops with the probe's answer, so the probes below look afresh

  ScopedEnv noDisplay{"DISPLAY", nullptr};
  HostDisplay none = probeHostDisplay();
  EXPECT_FALSE(none.available);
  EXPECT_FALSE(none.reason.empty());

  ScopedEnv deadDisplay{"DISPLAY", ":999"};
  HostDisplay dead = probeHostDisplay();
  EXPECT_FALSE(dead.available);
  EXPECT_FALSE(dead.reason.empty());
  // Nor is a window opened on some invisible stand-in: the caller falls back to headless.
  std::string whyNot;
  EXPECT_EQ(SdlDisplay::create({64, 64, 24, "dead", 1, ""}, &whyNot), nullptr);
  EXPECT_FALSE(whyNot.empty());
}

TEST_F(SdlOnXvfb, WindowShowsTheScreenTakesInputAndClosesCleanly) {
  std::string whyNot;
  auto display = SdlDisplay::create({320, 240, 8, "smoke", 0, "x11"}, &whyNot);
  ASSERT_NE(display, nullptr) << whyNot;
  // Xvfb's 1280x1024, less room for a title bar, holds the 320x240 screen four times each way.
  EXPECT_EQ(display->scale(), 4);
  int w = 0, h = 0;
  SDL_GetWindowSize(display->window(), &w, &h);
  EXPECT_EQ(w, 320 * display->scale());
  EXPECT_EQ(h, 240 * display->scale());

  Framebuffer& fb = display->screen();
  fb.palette()[1] = HardwareColor{0, 0, 128};
  for (int y = 10; y < 30; ++y) std::memset(fb.row(y) + 10, 1, 100);
  fb.markDirty({10, 10, 110, 30});
  display->present();
  EXPECT_EQ(display->lastUpload(), (std::vector<RECT>{{0, 0, 320, 240}}));
  fb.markDirty({10, 10, 110, 30});
  display->present();
  EXPECT_EQ(display->lastUpload(), (std::vector<RECT>{{10, 10, 110, 30}}));
  Uint32 shown = 0;
  const SDL_Rect inside{4 * 60, 4 * 20, 1, 1};
  const int read = SDL_RenderReadPixels(display->renderer(), &inside, SDL_PIXELFORMAT_XRGB8888, &shown, 4);
  ASSERT_EQ(read, 0) << SDL_GetError();
  EXPECT_EQ(shown & 0xFFFFFF, 0x000080u);

  for (std::size_t shape = 0; shape < kCursorShapeCount; ++shape) {
    display->setCursor(static_cast<CursorShape>(shape));
  }

  std::deque<InputEvent> in;
  display->takeInput(in);  // the window's own opening events
  in.clear();

  const Uint32 id = SDL_GetWindowID(display->window());
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = id;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 4 * 50 + 3;
  e.button.y = 4 * 20 + 1;
  push(e);
  std::memset(&e, 0, sizeof e);
  e.type = SDL_KEYDOWN;
  e.key.windowID = id;
  e.key.keysym = SDL_Keysym{SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, 0};
  push(e);
  std::memset(&e, 0, sizeof e);
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = id;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  push(e);

  display->takeInput(in);
  // The X server may report its own pointer entering the new window at any moment.
  std::erase_if(in, [](const InputEvent& ev) { return ev.kind == InputEvent::Kind::MouseMove; });
  ASSERT_EQ(in.size(), 3u);
  EXPECT_EQ(in[0].kind, InputEvent::Kind::ButtonDown);
  EXPECT_EQ(in[0].pos, (POINT{50, 20}));
  EXPECT_EQ(in[1].kind, InputEvent::Kind::KeyDown);
  EXPECT_EQ(in[1].virtualKey, VK_F10);
  EXPECT_EQ(in[2].kind, InputEvent::Kind::CloseRequest);

  // A wait ends when another thread wakes it, long before its timeout.
  const auto start = std::chrono::steady_clock::now();
  std::thread waker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    display->wake();
  });
  display->waitForInput(Millis{60'000});
  waker.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));

  quenzar::testing::TempDir dir;
  EXPECT_TRUE(saveScreenshot(fb, dir.file("smoke.png")));

  display.reset();
  // Everything was given back: a second window opens as the first did.
  auto again = SdlDisplay::create({64, 64, 24, "again", 1, "x11"}, &whyNot);
  EXPECT_NE(again, nullptr) << whyNot;
}

}  // namespace

namespace {

// A window manager's close request ends a wait, and nothing but that request reaches the window.
// SDL's own wait ended itself by sending the window an event over a second X connection; the
// server, which keeps no order between connections, could handle it after the window was gone at
// exit, and Xlib then ended the program with status 1 over the BadWindow error. Holding the
// server while the wait ends keeps any such event from arriving before it is looked for.
TEST_F(SdlOnXvfb, AWaitEndedByTheHostSendsTheWindowNothing) {
  using namespace std::chrono_literals;
  std::string whyNot;
  auto display = SdlDisplay::create({64, 64, 24, "wait", 1, "x11"}, &whyNot);
  ASSERT_NE(display, nullptr) << whyNot;
  std::deque<InputEvent> in;
  display->takeInput(in);  // the window's opening events

  const auto start = std::chrono::steady_clock::now();
  std::thread windowManager([&] {
    std::this_thread::sleep_for(100ms);  // the display is waiting
    quenzar::testing::sendCloseRequestHoldingTheServer(display->window(), 200ms);
  });
  display->waitForInput(Millis{60'000});
  windowManager.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
  std::vector<std::string> others = quenzar::testing::takeClientMessages(display->window(), 300ms);
  std::erase(others, "WM_PROTOCOLS");
  EXPECT_EQ(others, std::vector<std::string>{}) << "messages the program sent its own window";
}

TEST_F(SdlOnXvfb, ClipboardTextGoesToTheHostAndBackInTheEightBitSet) {
  std::string whyNot;
  auto display = SdlDisplay::create({64, 64, 24, "clipboard", 1, "x11"}, &whyNot);
  ASSERT_NE(display, nullptr) << whyNot;
  display->setHostClipboardText("caf\xE9 \xB0 \x80 {U+03A9}");
  // The host holds UTF-8, stand-ins read back; the platform gets its 8-bit text back.
  char* host = SDL_GetClipboardText();
  ASSERT_NE(host, nullptr);
  EXPECT_STREQ(host, "caf\xC3\xA9 \xC2\xB0 \xE2\x82\xAC \xCE\xA9");
  SDL_free(host);
  EXPECT_EQ(display->hostClipboardText(), std::optional<std::string>("caf\xE9 \xB0 \x80 {U+03A9}"));
}

}  // namespace
