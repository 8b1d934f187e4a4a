// Media windows on a headless screen: an MDI frame to hold them as the program does, a plain
// parent that records what a media window tells it, clips made by code, and the screen under a
// window read back.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "harness.h"
#include "media/media_window.h"
#include "media/media_window_data.h"
#include "media_fixtures.h"
#include "temp_dir.h"
#include "win16/mci.h"
#include "win16/user.h"

namespace quenzar::testing {

// A message a recording parent received.
struct ParentNote {
  win16::UINT message;
  win16::LPARAM value;
};

class MediaTest : public HarnessTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Clips of the fixture pattern, raw AVI of 24 bits; a WAV tone.
  std::string clip(const std::string& name, int width = 64, int height = 48, int frames = 20);
  std::string sound(const std::string& name, int durationMs = 500);

  // A media window as the frame makes it: an MDI child titled with the path, no creation data.
  win16::HWND mdiChild(const std::string& path, win16::DWORD styleBits = MWS_NOCONTROLS);
  // A media window as a visible child of `recorder`, or as a top-level window with a caption
  // when `child` is false; the file name travels in the creation data.
  win16::HWND plainWindow(const std::string& path, win16::DWORD style, bool child = true);

  win16::LRESULT send(win16::HWND window, win16::UINT message, win16::WPARAM wParam = 0, win16::LPARAM lParam = 0) {
    return win16::SendMessage(window, message, wParam, lParam);
  }
  std::string title(win16::HWND window);
  win16::SIZE clientSize(win16::HWND window);
  static MediaWindowData& record(win16::HWND window);
  // The frame of the fixture pattern shown at the client area's top left, `size` pixels big;
  // -1 when the screen there shows no frame.
  int frameOnScreen(win16::HWND window, win16::SIZE size = {64, 48});
  win16::COLORREF pixelOnScreen(win16::HWND window, win16::POINT client);

  TempDir dir;
  win16::HINSTANCE instance;
  win16::HWND frame;
  win16::HWND mdiClient;
  win16::HWND recorder;  // the plain parent; what it is told lands in `notes`

 public:
  static std::vector<ParentNote> notes;
};

// Input given to a modal loop (a popup menu) each time it waits with nothing to do; running out
// of steps fails the test and ends the loop instead of hanging. Only for windows without a
// running timer, since a timer keeps virtual time moving.
class ModalInput {
 public:
  explicit ModalInput(std::deque<std::function<void()>> steps);
  ~ModalInput();
  bool finished() const { return steps_.empty(); }

 private:
  std::deque<std::function<void()>> steps_;
};

// Whether the window's tick timer runs; asking stops it.
inline bool TickRuns(win16::HWND window) { return win16::KillTimer(window, kTickTimer) != win16::FALSE; }

void InjectKey(win16::UINT vk);
// The popup menu window on the screen, 0 when none is open.
win16::HWND OpenPopupWindow();

}  // namespace quenzar::testing
