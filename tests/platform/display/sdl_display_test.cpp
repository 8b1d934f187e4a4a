// The SDL backend on SDL's "dummy" video driver: a real window and software renderer that need no
// host display, so the upload and input paths run everywhere.
#include "display/sdl_display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "win16/keys.h"

using namespace win16;

namespace {

class SdlDummyDisplay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

  std::unique_ptr<SdlDisplay> open(int width, int height, int bits, int scale) {
    std::string whyNot;
    auto display = SdlDisplay::create({width, height, bits, "test", scale, "dummy"}, &whyNot);
    EXPECT_NE(display, nullptr) << whyNot;
    return display;
  }

  // The colour the host window shows at window pixel (x, y).
  static HardwareColor shownAt(SdlDisplay& display, int x, int y) {
    Uint32 pixel = 0;
    const SDL_Rect one{x, y, 1, 1};
    const int read = SDL_RenderReadPixels(display.renderer(), &one, SDL_PIXELFORMAT_XRGB8888, &pixel, 4);
    EXPECT_EQ(read, 0) << SDL_GetError();
    return HardwareColor{static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8), static_cast<BYTE>(pixel)};
  }

  static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
};

TEST_F(SdlDummyDisplay, OnlyDirtyAreasAreSentAfterTheFirstPresent) {
  auto display = open(64, 48, 24, 1);
  ASSERT_TRUE(display);
  Framebuffer& fb = display->screen();

  display->present();
  EXPECT_EQ(display->lastUpload(), (std::vector<RECT>{{0, 0, 64, 48}}));

  fb.markDirty({1, 2, 5, 6});
  fb.markDirty({40, 30, 50, 40});
  display->present();
  EXPECT_EQ(display->lastUpload(), (std::vector<RECT>{{1, 2, 5, 6}, {40, 30, 50, 40}}));

  display->present();
  EXPECT_TRUE(display->lastUpload().empty());
}

TEST_F(SdlDummyDisplay, TrueColourPixelsAreShownScaled) {
  auto display = open(16, 12, 24, 3);
  ASSERT_TRUE(display);
  EXPECT_EQ(display->scale(), 3);
  int w = 0, h = 0;
  SDL_GetWindowSize(display->window(), &w, &h);
  EXPECT_EQ(w, 48);
  EXPECT_EQ(h, 36);

  Framebuffer& fb = display->screen();
  display->present();
  BYTE* p = fb.row(4) + 5 * 4;
  p[0] = 30;   // blue
  p[1] = 20;   // green
  p[2] = 200;  // red
  fb.markDirty({5, 4, 6, 5});
  display->present();

  for (int dy = 0; dy < 3; ++dy) {
    for (int dx = 0; dx < 3; ++dx) {
      EXPECT_EQ(shownAt(*display, 15 + dx, 12 + dy), (HardwareColor{200, 20, 30}));
    }
  }
  EXPECT_EQ(shownAt(*display, 14, 12), (HardwareColor{0, 0, 0}));
}

TEST_F(SdlDummyDisplay, PalettisedScreenIsShownThroughThePaletteAndRecolouredWhole) {
  auto display = open(16, 12, 8, 2);
  ASSERT_TRUE(display);
  Framebuffer& fb = display->screen();
  fb.palette()[9] = HardwareColor{255, 0, 0};
  fb.row(3)[7] = 9;
  fb.markDirty({7, 3, 8, 4});
  display->present();
  EXPECT_EQ(shownAt(*display, 14, 6), (HardwareColor{255, 0, 0}));
  EXPECT_EQ(shownAt(*display, 15, 7), (HardwareColor{255, 0, 0}));

  // Changing the palette alone recolours the screen: the whole of it goes to the host.
  fb.palette()[9] = HardwareColor{0, 128, 255};
  display->present();
  EXPECT_EQ(display->lastUpload(), (std::vector<RECT>{{0, 0, 16, 12}}));
  EXPECT_EQ(shownAt(*display, 14, 6), (HardwareColor{0, 128, 255}));
}

TEST_F(SdlDummyDisplay, HostEventsBecomeInputEventsInScreenCoordinates) {
  auto display = open(100, 80, 24, 2);
  ASSERT_TRUE(display);
  const Uint32 id = SDL_GetWindowID(display->window());
  std::deque<InputEvent> drained;
  display->takeInput(drained);  // whatever the window's opening queued

  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = id;
  e.motion.x = 10;
  e.motion.y = 10;
  push(e);
  e.motion.x = 21;  // successive moves give one event, where the mouse ended
  e.motion.y = 31;
  push(e);

  std::memset(&e, 0, sizeof e);
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = id;
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.x = 199;
  e.button.y = 159;
  push(e);
  e.type = SDL_MOUSEBUTTONUP;
  e.button.x = 500;  // outside the window while captured: held at the screen's edge
  e.button.y = -7;
  push(e);
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_X1;  // a button the platform has no name for
  push(e);

  std::memset(&e, 0, sizeof e);
  e.type = SDL_KEYDOWN;
  e.key.windowID = id;
  e.key.keysym = SDL_Keysym{SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_NONE, 0};
  push(e);
  e.key.keysym = SDL_Keysym{SDL_SCANCODE_P, SDLK_p, KMOD_LCTRL, 0};
  push(e);
  e.type = SDL_KEYUP;
  push(e);
  e.key.keysym = SDL_Keysym{SDL_SCANCODE_LGUI, SDLK_LGUI, KMOD_NONE, 0};  // no virtual key
  push(e);

  std::memset(&e, 0, sizeof e);
  e.type = SDL_TEXTINPUT;
  e.text.windowID = id;
  std::strcpy(e.text.text,
              "\xC3\xA9\xE2\x82\xAC\xCE\xA9"
              "a");  // e-acute, euro sign, omega, a
  push(e);
  std::strcpy(e.text.text, "\xCE\xA9");  // nothing Windows-1252 can carry
  push(e);

  std::memset(&e, 0, sizeof e);
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = id + 1;  // another window's close is not ours
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  push(e);
  e.window.windowID = id;
  push(e);

  std::deque<InputEvent> in;
  display->takeInput(in);
  using K = InputEvent::Kind;
  ASSERT_EQ(in.size(), 8u);
  EXPECT_EQ(in[0].kind, K::MouseMove);
  EXPECT_EQ(in[0].pos, (POINT{10, 15}));
  EXPECT_EQ(in[1].kind, K::ButtonDown);
  EXPECT_EQ(in[1].button, MouseButton::Right);
  EXPECT_EQ(in[1].pos, (POINT{99, 79}));
  EXPECT_EQ(in[2].kind, K::ButtonUp);
  EXPECT_EQ(in[2].pos, (POINT{99, 0}));
  EXPECT_EQ(in[3].kind, K::KeyDown);
  EXPECT_EQ(in[3].virtualKey, VK_CONTROL);
  EXPECT_EQ(in[4].kind, K::KeyDown);
  EXPECT_EQ(in[4].virtualKey, UINT('P'));
  EXPECT_EQ(in[5].kind, K::KeyUp);
  EXPECT_EQ(in[5].virtualKey, UINT('P'));
  EXPECT_EQ(in[6].kind, K::Text);
  EXPECT_EQ(in[6].text,
            "\xE9\x80"
            "a");
  EXPECT_EQ(in[7].kind, K::CloseRequest);
}

TEST_F(SdlDummyDisplay, WaitEndsAtTheTimeoutOrWhenWoken) {
  auto display = open(32, 32, 24, 1);
  ASSERT_TRUE(display);
  std::deque<InputEvent> drained;
  display->takeInput(drained);

  display->waitForInput(Millis{0});

  const auto start = std::chrono::steady_clock::now();
  std::thread waker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    display->wake();
  });
  display->waitForInput(Millis{60'000});
  waker.join();
  // Far below the timeout: only the wake-up can have ended the wait.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));

  // The wake-up itself is no input.
  std::deque<InputEvent> in;
  display->takeInput(in);
  EXPECT_TRUE(in.empty());
}

TEST_F(SdlDummyDisplay, CreationFailureIsAnsweredWithAReason) {
  std::string whyNot;
  auto display = SdlDisplay::create({64, 48, 24, "test", 1, "no-such-driver"}, &whyNot);
  EXPECT_EQ(display, nullptr);
  EXPECT_FALSE(whyNot.empty());
  // A later creation is not disturbed by the failed one.
  EXPECT_TRUE(open(8, 8, 8, 1));
}

// The usable areas allow 48 pixels for the window's title bar.
TEST(SdlDisplayScale, LargestWholeFactorThatFits) {
  struct Case {
    SIZE screen, usable;
    int expected;
  } cases[] = {
      {{800, 600}, {1920, 1080}, 1},
      {{640, 480}, {1920, 1080}, 2},
      {{640, 480}, {1920, 1007}, 1},  // two screens high, but not with the title bar
      {{800, 600}, {3840, 2160}, 3},
      {{800, 600}, {640, 480}, 1},  // a host display smaller than the screen still gets 1
      {{800, 600}, {0, 0}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chooseScale(c.screen, c.usable), c.expected)
        << c.screen.cx << "x" << c.screen.cy << " in " << c.usable.cx << "x" << c.usable.cy;
  }
}

TEST(SdlDisplayScale, DefaultScreenIsTheLargestClassicModeThatFits) {
  EXPECT_EQ(defaultScreenSize({1920, 1080}), (SIZE{1024, 768}));
  EXPECT_EQ(defaultScreenSize({1366, 768}), (SIZE{800, 600}));
  EXPECT_EQ(defaultScreenSize({1024, 768}), (SIZE{800, 600}));
  EXPECT_EQ(defaultScreenSize({800, 600}), (SIZE{640, 480}));
}

}  // namespace
