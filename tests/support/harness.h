// Drives the platform headless the way a program's message loop would: dispatch until nothing is
// left, move virtual time on to the next timer, and feed mouse and keyboard input.
#pragma once

#include <functional>

#include "display/headless_display.h"
#include "kernel/clock.h"
#include "platform_test.h"
#include "win16/user.h"

namespace quenzar::testing {

class Harness {
 public:
  // Dispatches every waiting message, paints and due timers included, without moving time.
  // Fails the test when the program never goes idle.
  int runUntilIdle(int limit = 100000);

  // Runs the loop for `ms` of virtual time, stopping at every due timer on the way.
  void advance(win16::Millis ms);

  void mouseMove(win16::POINT screen);
  void mouseDown(win16::POINT screen, win16::MouseButton b = win16::MouseButton::Left);
  void mouseUp(win16::POINT screen, win16::MouseButton b = win16::MouseButton::Left);
  void click(win16::POINT screen, win16::MouseButton b = win16::MouseButton::Left);
  void drag(win16::POINT from, win16::POINT to);
  void keyDown(win16::UINT vk);
  void keyUp(win16::UINT vk);
  void press(win16::UINT vk);                            // down and up
  void pressWith(win16::UINT modifier, win16::UINT vk);  // e.g. Ctrl+P

  // How a taken message is handled; by default TranslateMessage and DispatchMessage. A program's
  // own loop (accelerators first) can take its place.
  std::function<void(const win16::MSG&)> dispatch;

  bool quitSeen() const { return quitSeen_; }
  int quitCode() const { return quitCode_; }

 private:
  win16::HeadlessDisplay& display();
  bool quitSeen_ = false;
  int quitCode_ = 0;
};

// A platform test with a harness.
class HarnessTest : public PlatformTest {
 protected:
  Harness harness;
};

}  // namespace quenzar::testing
