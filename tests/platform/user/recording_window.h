// A window class that records every message it receives, for tests of message order.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "harness.h"
#include "win16/user.h"

namespace quenzar::testing {

struct Received {
  win16::HWND hwnd;
  win16::UINT message;
  win16::WPARAM wParam;
  win16::LPARAM lParam;
};

class RecordingWindows {
 public:
  // Registers the class "Recorder" (and "DblRecorder" with CS_DBLCLKS) for this test.
  RecordingWindows();
  ~RecordingWindows();

  std::vector<Received> log;
  // Answers a message instead of DefWindowProc when it returns a value.
  std::function<std::optional<win16::LRESULT>(const Received&)> handler;

  // The messages one window received, in order, limited to those in `only` when not empty.
  std::vector<win16::UINT> messagesOf(win16::HWND h, const std::vector<win16::UINT>& only = {}) const;
  std::vector<win16::UINT> messages(const std::vector<win16::UINT>& only) const;
  std::size_t count(win16::HWND h, win16::UINT message) const;
  void clear() { log.clear(); }

  win16::HWND topLevel(const char* title, win16::DWORD style, win16::RECT r, win16::HWND owner = {});
  win16::HWND child(win16::HWND parent, win16::WORD id, win16::DWORD style, win16::RECT r);

  static RecordingWindows* current;
};

// A headless session with the recording classes registered.
class RecordingTest : public HarnessTest {
 protected:
  void SetUp() override {
    HarnessTest::SetUp();
    windows.emplace();
  }
  void TearDown() override {
    windows.reset();
    HarnessTest::TearDown();
  }
  std::optional<RecordingWindows> windows;
};

}  // namespace quenzar::testing
