// Runs the Open dialog headless over a small directory of clips, driven by real keys and clicks
// that steps inject one per timer tick while the dialog's own loop runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "harness.h"
#include "temp_dir.h"
#include "win16/commdlg.h"
#include "win16/user.h"

namespace quenzar::testing {

// The filter and flags the program itself passes.
inline constexpr char kProgramFilter[] =
    "Video Files\0*.avi\0Wave Files\0*.wav\0Midi Files\0*.mid; *.rmi\0All Files\0*.*\0";
inline constexpr win16::DWORD kProgramFlags =
    win16::OFN_HIDEREADONLY | win16::OFN_PATHMUSTEXIST | win16::OFN_FILEMUSTEXIST;

class OpenDialogTest : public HarnessTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs GetOpenFileName with `steps`; a dialog still open after the last step is cancelled
  // and the test fails.
  win16::BOOL run(std::vector<std::function<void()>> steps);

  // ---- Within a step ----
  static win16::HWND dialog() { return win16::GetActiveWindow(); }
  static win16::HWND item(int id) { return win16::GetDlgItem(dialog(), id); }
  // Keys for ASCII, text input for the 8-bit set's letters beyond it.
  static void type(const std::string& text);
  static void key(win16::UINT vk);
  static void keyWith(win16::UINT modifier, win16::UINT vk);
  static void doubleClickRow(int listId, int row);
  static void click(win16::HWND control);
  static std::vector<std::string> rows(int listId);
  static std::string text(win16::HWND h);

  TempDir files;  // drive D
  char buffer[128] = {};
  win16::OPENFILENAME ofn;
};

}  // namespace quenzar::testing
