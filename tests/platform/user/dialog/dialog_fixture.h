// A small test dialog with one control of each kind the dialog manager must steer: a label and
// a text field, a group of radio buttons in a group box, check boxes, and three push buttons.
#pragma once

#include <string>
#include <vector>

#include "harness.h"
#include "win16/user.h"

namespace quenzar::testing {

inline constexpr win16::WORD kNameLabel = 100;
inline constexpr win16::WORD kNameField = 101;
inline constexpr win16::WORD kFormatGroup = 199;
inline constexpr win16::WORD kBmp = 200;
inline constexpr win16::WORD kTga = 201;
inline constexpr win16::WORD kGif = 202;
inline constexpr win16::WORD kLoop = 300;
inline constexpr win16::WORD kPlain = 301;
inline constexpr win16::WORD kThree = 302;
inline constexpr win16::WORD kSave = 1001;

// What the test dialog's procedure and its text field saw.
struct DialogLog {
  std::vector<int> commands;       // WM_COMMAND ids, in order
  std::vector<win16::WORD> codes;  // their notification codes
  std::string typed;               // characters the text field received
  int selectAll = 0;               // EM_SETSEL messages that selected the whole field
  bool endInInit = false;          // end the dialog during WM_INITDIALOG
  int endOn = -1;                  // command id that ends the dialog with that id
  static inline DialogLog* current = nullptr;
};

class DialogTest : public HarnessTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A modeless test dialog, its messages passed through IsDialogMessage by the harness.
  win16::HWND openModeless(win16::HWND owner = {});
  win16::HWND item(int id) const { return win16::GetDlgItem(dialog, id); }
  win16::POINT centreOf(int id) const;
  win16::UINT stateOf(int id) const;

  win16::HINSTANCE instance;
  win16::HWND dialog;
  DialogLog log;
};

win16::BOOL testDialogProc(win16::HWND dialog, win16::UINT message, win16::WPARAM wParam, win16::LPARAM lParam);

}  // namespace quenzar::testing
