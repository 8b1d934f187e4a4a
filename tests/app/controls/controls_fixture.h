// Toolbars and trackbars on a headless screen, as children of a parent that records what they
// report (WM_COMMAND and WM_HSCROLL), with the screen under them read back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "win16/gdi.h"
#include "win16/user.h"

namespace quenzar::testing {

// A message the recording parent received.
struct Report {
  win16::UINT message;
  win16::WPARAM wParam;
  win16::LPARAM lParam;
  friend bool operator==(const Report&, const Report&) = default;
};

class ControlsTest : public HarnessTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A control of the class as a visible child of the parent, at (x, y) in its client area.
  win16::HWND child(const char* className, win16::DWORD style, int x, int y, int width, int height, win16::WORD id = 0);

  win16::LRESULT send(win16::HWND window, win16::UINT message, win16::WPARAM wParam = 0, win16::LPARAM lParam = 0) {
    return win16::SendMessage(window, message, wParam, lParam);
  }
  static win16::POINT onScreen(win16::HWND window, win16::POINT client);
  // The screen's colour at a client point of the window.
  static win16::COLORREF pixel(win16::HWND window, int x, int y);
  // Writes the window's area of the screen to $QUENZAR_SHOTS/<name>.png when that is set, to
  // look at.
  static void shot(win16::HWND window, const std::string& name);

  win16::HINSTANCE instance;
  win16::HWND parent;

 public:
  static std::vector<Report> reports;
};

}  // namespace quenzar::testing
