/*
 * Runs the loop by taking messages with PeekMessage until the queue is empty, and steps the
 * session clock from one due timer to the next. Input goes in through the headless display.
 * Helpers that end in runUntilIdle dispatch whatever their injected events caused.
 */
#include "harness.h"

#include "display/display.h"
#include "user/event_loop.h"

namespace quenzar::testing {

using namespace win16;

HeadlessDisplay& Harness::display() { return static_cast<HeadlessDisplay&>(win16::display().backend()); }

int Harness::runUntilIdle(int limit) {
  int count = 0;
  MSG m;
  while (PeekMessage(&m, HWND{}, 0, 0, PM_REMOVE)) {
    // WM_QUIT is recorded, not dispatched or counted, and draining goes on.
    if (m.message == WM_QUIT) {
      quitSeen_ = true;
      quitCode_ = static_cast<int>(m.wParam);
      continue;
    }
    if (dispatch) {
      dispatch(m);
    } else {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    if (++count >= limit) {
      ADD_FAILURE() << "the loop did not go idle after " << limit << " messages (last " << m.message << ")";
      break;
    }
  }
  return count;
}

void Harness::advance(Millis ms) {
  Clock& clock = Session::current().clock();
  // Fixing the target first and stopping at each due time means a repeating 30 ms timer fires at
  // 30, 60 and 90 during advance(100) before time settles at 100.
  const Millis target = clock.now() + ms;
  runUntilIdle();
  for (auto next = nextDueTime(); next && *next <= target; next = nextDueTime()) {
    clock.advanceTo(*next);
    runUntilIdle();
  }
  clock.advanceTo(target);
  runUntilIdle();
}

void Harness::mouseMove(POINT screen) { display().inject(InputEvent::mouseMove(screen)); }
void Harness::mouseDown(POINT screen, MouseButton b) { display().inject(InputEvent::buttonDown(screen, b)); }
void Harness::mouseUp(POINT screen, MouseButton b) { display().inject(InputEvent::buttonUp(screen, b)); }

void Harness::click(POINT screen, MouseButton b) {
  mouseMove(screen);
  mouseDown(screen, b);
  mouseUp(screen, b);
  runUntilIdle();
}

void Harness::drag(POINT from, POINT to) {
  mouseMove(from);
  // The press is dispatched before the moves. The midpoint uses integer halves, so (0,0) to (9,5)
  // passes through (4,2).
  mouseDown(from);
  runUntilIdle();
  mouseMove(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
  mouseMove(to);
  mouseUp(to);
  runUntilIdle();
}

void Harness::keyDown(UINT vk) { display().inject(InputEvent::keyDown(vk)); }
void Harness::keyUp(UINT vk) { display().inject(InputEvent::keyUp(vk)); }

void Harness::press(UINT vk) {
  keyDown(vk);
  keyUp(vk);
  runUntilIdle();
}

void Harness::pressWith(UINT modifier, UINT vk) {
  keyDown(modifier);
  keyDown(vk);
  keyUp(vk);
  keyUp(modifier);
  runUntilIdle();
}

}  // namespace quenzar::testing
