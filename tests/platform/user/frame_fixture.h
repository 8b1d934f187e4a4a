// A small screen with windows of a class that paints a white client area, for frame tests.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "display/display.h"
#include "frame_screenshot.h"
#include "harness.h"
#include "win16/gdi.h"
#include "win16/user.h"

namespace quenzar::testing {

// Sets the screen size and depth before the harness starts, then registers a class whose procedure
// logs each message into the running fixture. current points at that fixture so the static window
// procedure can reach it, which allows only one fixture to be current at a time.
class FrameTest : public HarnessTest {
 protected:
  void SetUp() override {
    options.screenWidth = 320;
    options.screenHeight = 240;
    options.screenBits = screenBits;
    HarnessTest::SetUp();
    current = this;
    win16::WNDCLASS wc;
    wc.style = 0;
    wc.lpfnWndProc = proc;
    // A system colour index plus one as the class brush, so the client area is erased in
    // COLOR_WINDOW.
    wc.hbrBackground = win16::HBRUSH(static_cast<win16::WORD>(win16::COLOR_WINDOW + 1));
    wc.hCursor = win16::LoadCursor(win16::HINSTANCE{}, win16::IDC_ARROW);
    wc.lpszClassName = "FrameTest";
    win16::RegisterClass(&wc);
  }
  void TearDown() override {
    // Cleared first so that messages sent while the harness tears windows down are not logged into
    // a fixture that is ending.
    current = nullptr;
    HarnessTest::TearDown();
  }

  win16::HWND make(const char* title, win16::DWORD style, win16::RECT r) {
    const win16::HWND h =
        win16::CreateWindow("FrameTest", title, style, r.left, r.top, r.right - r.left, r.bottom - r.top, win16::HWND{},
                            win16::HMENU{}, win16::HINSTANCE{}, nullptr);
    // Runs the loop so the new window has been painted before tests read pixels.
    harness.runUntilIdle();
    return h;
  }

  // The screen's colour at a point, as a COLORREF.
  static win16::COLORREF pixel(int x, int y) {
    const win16::Framebuffer& fb = win16::display().screen();
    // A palettised screen stores an index per pixel; otherwise each pixel takes 4 bytes in blue,
    // green, red order.
    if (fb.isPalettised()) {
      const win16::HardwareColor c = fb.palette()[fb.row(y)[x]];
      return win16::RGB(c.red, c.green, c.blue);
    }
    const win16::BYTE* p = fb.row(y) + x * 4;
    return win16::RGB(p[2], p[1], p[0]);
  }
  // Counts the pixels of one colour inside a screen rectangle.
  static int countColour(win16::RECT r, win16::COLORREF c) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += pixel(x, y) == c;
    return n;
  }
  static win16::COLORREF sys(int index) { return win16::GetSysColor(index); }

  static win16::RECT windowRect(win16::HWND h) {
    win16::RECT r;
    win16::GetWindowRect(h, &r);
    return r;
  }

  struct Seen {
    win16::HWND hwnd;
    win16::UINT message;
    win16::WPARAM wParam;
  };
  std::size_t count(win16::HWND h, win16::UINT message) const {
    std::size_t n = 0;
    for (const Seen& s : seen) n += s.hwnd == h && s.message == message;
    return n;
  }

  // Read by SetUp, so a derived fixture must change it before calling FrameTest::SetUp.
  int screenBits = 24;
  // Answers for WM_GETMINMAXINFO, and the messages seen, for the windows of this class.
  win16::POINT minTrack{0, 0};
  std::vector<Seen> seen;

 private:
  static win16::LRESULT proc(win16::HWND h, win16::UINT m, win16::WPARAM w, win16::LPARAM l) {
    if (current) {
      current->seen.push_back(Seen{h, m, w});
      // A zero x means no override, and DefWindowProc's own minimum stands.
      if (m == win16::WM_GETMINMAXINFO && current->minTrack.x) {
        reinterpret_cast<win16::MINMAXINFO*>(l)->ptMinTrackSize = current->minTrack;
        return 0;
      }
    }
    return win16::DefWindowProc(h, m, w, l);
  }
  static inline FrameTest* current = nullptr;
};

}  // namespace quenzar::testing
