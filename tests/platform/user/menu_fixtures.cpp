/*
 * Implements the helpers the menu tests share: an InputScript that hands its queued steps, one per
 * idle moment, to the window system's idle hook, functions that inject clicks and key presses into
 * the headless display, and functions that turn a menu item's index into a screen point by running
 * the bar or popup layout again. The destructor clears the hook, so a script must outlive the menu
 * loop it feeds.
 */
#include "menu_fixtures.h"

#include <gtest/gtest.h>

#include "user/menu_hooks.h"
#include "user/menu_layout.h"
#include "user/menu_tracking.h"
#include "user/window_ops.h"
#include "win16/gdi.h"

namespace quenzar::testing {

using namespace win16;

InputScript::InputScript(std::deque<std::function<void()>> steps) : steps_(std::move(steps)) {
  // Each time the loop idles, one step runs; with the queue empty the test fails and a quit is
  // posted, so the loop ends instead of waiting forever.
  windowSystem().onIdleForever = [this] {
    if (steps_.empty()) {
      ADD_FAILURE() << "the menu loop waited for more input than the test gave";
      PostQuitMessage(1);
      return;
    }
    // The step is taken off the queue before it runs, so a step that idles again inside a nested
    // loop gets the next step, not itself.
    auto step = std::move(steps_.front());
    steps_.pop_front();
    step();
  };
}

InputScript::~InputScript() { windowSystem().onIdleForever = nullptr; }

void injectClick(POINT p, MouseButton b) {
  headless().inject(InputEvent::mouseMove(p));
  headless().inject(InputEvent::buttonDown(p, b));
  headless().inject(InputEvent::buttonUp(p, b));
}

void injectKey(UINT vk) {
  headless().inject(InputEvent::keyDown(vk));
  headless().inject(InputEvent::keyUp(vk));
}

POINT barItemPoint(HWND hwnd, int index) {
  const Window* w = windowOf(hwnd);
  const Menu* m = menuOf(GetMenu(hwnd));
  if (!w || !m) return POINT{};
  const RECT win = windowRectOnScreen(*w);
  // The layout gives the bar relative to the window, so the window's screen origin is added.
  const RECT bar = offsetRect(menuBarRect(*w), win.left, win.top);
  // The index must be below the number of bar items; it is not checked here.
  const RECT r = layoutBarItems(*m, bar)[static_cast<std::size_t>(index)];
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

COLORREF screenPixel(int x, int y) {
  // Reads through a display DC, so the colour is whatever is on the screen at that point,
  // whichever window drew it.
  const HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  const COLORREF c = GetPixel(dc, x, y);
  DeleteDC(dc);
  return c;
}

HWND topPopupWindow() { return FindWindow(kPopupMenuClass, nullptr); }

POINT popupItemPoint(int index) {
  const HWND h = topPopupWindow();
  const OpenPopup* open = openPopupOf(h);
  const Menu* m = open ? menuOf(open->menu) : nullptr;
  if (!m) {
    ADD_FAILURE() << "no popup menu is open";
    return POINT{};
  }
  RECT win;
  GetWindowRect(h, &win);
  // Popup item rects are relative to the popup window, whose screen origin is added.
  const RECT r = layoutPopupItems(*m)[static_cast<std::size_t>(index)];
  return POINT{win.left + (r.left + r.right) / 2, win.top + (r.top + r.bottom) / 2};
}

}  // namespace quenzar::testing
