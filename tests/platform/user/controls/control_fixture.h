// A plain parent window for the standard controls, with helpers to make controls, type, click
// and read the notifications the parent received.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../recording_window.h"
#include "harness.h"
#include "win16/user.h"

namespace quenzar::testing {

class ControlTest : public RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    parent = windows->topLevel("Controls", win16::WS_OVERLAPPEDWINDOW | win16::WS_VISIBLE, {20, 20, 620, 460});
    harness.runUntilIdle();
    windows->clear();
  }

  win16::HWND make(const char* className, const char* text, win16::DWORD style, win16::RECT r, win16::WORD id = 100) {
    const win16::HWND h =
        win16::CreateWindow(className, text, win16::WS_CHILD | win16::WS_VISIBLE | style, r.left, r.top,
                            r.right - r.left, r.bottom - r.top, parent, win16::HMENU(id), win16::HINSTANCE{}, nullptr);
    harness.runUntilIdle();
    return h;
  }

  // A point given in a window's client coordinates, on the screen.
  static win16::POINT at(win16::HWND h, int x, int y) {
    win16::POINT p{x, y};
    win16::ClientToScreen(h, &p);
    return p;
  }

  // The notification codes one control sent its parent with WM_COMMAND, in order.
  std::vector<win16::WORD> notifications(win16::HWND control) const {
    std::vector<win16::WORD> out;
    for (const Received& r : windows->log)
      if (r.hwnd == parent && r.message == win16::WM_COMMAND &&
          win16::LOWORD(static_cast<std::uintptr_t>(r.lParam)) == control.value())
        out.push_back(win16::HIWORD(static_cast<std::uintptr_t>(r.lParam)));
    return out;
  }
  std::size_t countOf(win16::HWND control, win16::WORD code) const {
    std::size_t n = 0;
    for (win16::WORD c : notifications(control)) n += c == code;
    return n;
  }

  // Types text with real key presses (letters, digits, space and a little punctuation).
  void type(const std::string& text) {
    for (char c : text) {
      if (c >= 'a' && c <= 'z')
        harness.press(static_cast<win16::UINT>(c - 'a' + 'A'));
      else if (c >= 'A' && c <= 'Z')
        harness.pressWith(win16::VK_SHIFT, static_cast<win16::UINT>(c));
      else if (c >= '0' && c <= '9')
        harness.press(static_cast<win16::UINT>(c));
      else if (c == ' ')
        harness.press(win16::VK_SPACE);
      else if (c == '.')
        harness.press(win16::VK_OEM_PERIOD);
      else
        ADD_FAILURE() << "cannot type " << c;
    }
  }

  static std::string textOf(win16::HWND h) {
    char buffer[512] = {};
    win16::GetWindowText(h, buffer, sizeof buffer);
    return buffer;
  }

  win16::HWND parent;
};

}  // namespace quenzar::testing
