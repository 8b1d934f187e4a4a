// The classic look of buttons and statics, on one dialog showing each in its states (normal,
// focused, pressed, checked, greyed). Set QUENZAR_DIALOG_SHOT to a PNG path to look at it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "dialog_fixture.h"
#include "display/display.h"
#include "display/screenshot.h"
#include "user/window_system.h"
#include "win16/gdi.h"

using namespace win16;

namespace quenzar::testing {
namespace {

constexpr DialogItemTemplate kLookItems[] = {
    DefPushButton("OK", 1, 5, 5, 40, 14),
    PushButton("&Save", 2, 50, 5, 40, 14),
    PushButton("Pressed", 3, 95, 5, 40, 14),
    PushButton("Greyed", 4, 140, 5, 40, 14),
    GroupBox("&Format", 10, 5, 24, 80, 46),
    AutoRadioButton("Create .&BMPs", 11, 10, 34, 70, 10, WS_GROUP),
    AutoRadioButton("Create .&TGAs", 12, 10, 44, 70, 10),
    AutoRadioButton("Create .&GIFs", 13, 10, 54, 70, 10),
    AutoCheckBox("&Loop", 20, 95, 26, 60, 10, WS_GROUP),
    AutoCheckBox("Checked", 21, 95, 37, 60, 10),
    DialogControl("BUTTON", "Indeterminate", 22, BS_AUTO3STATE | WS_TABSTOP, 95, 48, 70, 10),
    AutoCheckBox("Greyed", 23, 95, 59, 60, 10),
    LText("Left &label", 30, 5, 76, 60, 8),
    CText("Centred", 31, 70, 76, 50, 8),
    RText("Right", 32, 125, 76, 55, 8),
    LText("A longer text that wraps onto a second line", 33, 5, 88, 90, 16, SS_NOPREFIX),
    LText("Greyed text", 34, 100, 88, 60, 8),
    Icon("", 35, 165, 26),
    DialogControl("STATIC", "", 40, SS_BLACKRECT, 5, 108, 40, 1),
    DialogControl("STATIC", "", 41, SS_GRAYRECT, 50, 104, 30, 8),
    DialogControl("STATIC", "", 42, SS_WHITERECT, 85, 104, 30, 8),
    DialogControl("STATIC", "", 43, SS_BLACKFRAME, 120, 104, 30, 8),
};

constexpr DialogTemplate kLook =
    MakeDialogTemplate("Looks", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE, 10, 10, 190, 118,
                       "MS Sans Serif", 8, kLookItems);

BOOL lookProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

using DialogLook = DialogTest;

TEST_F(DialogLook, ButtonsAndStaticsWearTheClassicLook) {
  dialog = CreateDialogIndirect(instance, &kLook, HWND{}, lookProc);
  ASSERT_TRUE(dialog);
  SendMessage(item(35), STM_SETICON, LoadIcon(HINSTANCE{}, IDI_EXCLAMATION).param(), 0);
  SendMessage(item(3), BM_SETSTATE, TRUE, 0);
  EnableWindow(item(4), FALSE);
  CheckRadioButton(dialog, 11, 13, 12);
  CheckDlgButton(dialog, 21, 1);
  CheckDlgButton(dialog, 22, 2);
  CheckDlgButton(dialog, 23, 1);
  EnableWindow(item(23), FALSE);
  EnableWindow(item(34), FALSE);
  SetFocus(item(2));
  harness.runUntilIdle();
  if (const char* shot = std::getenv("QUENZAR_DIALOG_SHOT")) {
    RECT area;
    GetWindowRect(dialog, &area);
    saveScreenshot(display().screen(), shot, area);
  }

  const HDC dc = GetDC(dialog);
  const auto pixelOf = [&](int id, int x, int y) {
    RECT r;
    GetWindowRect(item(id), &r);
    POINT p{r.left + x, r.top + y};
    ScreenToClient(dialog, &p);
    return GetPixel(dc, p.x, p.y);
  };
  const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
  // The outline leaves the corners out; the focused Save button took the default's second line.
  EXPECT_NE(pixelOf(2, 0, 0), frame);
  EXPECT_EQ(pixelOf(2, 1, 0), frame);
  EXPECT_EQ(pixelOf(2, 1, 1), frame);
  EXPECT_EQ(pixelOf(1, 1, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
  // Pressed: the light edge is gone, a dark line on top.
  EXPECT_EQ(pixelOf(3, 2, 1), GetSysColor(COLOR_BTNSHADOW));
  // The dialog is white like a window; a black rectangle is black.
  RECT client;
  GetClientRect(dialog, &client);
  EXPECT_EQ(GetPixel(dc, client.right - 2, client.bottom - 2), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(pixelOf(40, 10, 0), frame);
  ReleaseDC(dialog, dc);
}

// A message box is a dialog: its buttons are the BUTTON class, its text a static.
TEST_F(DialogLook, AMessageBoxIsADialogWithButtonsAndAnIcon) {
  windowSystem().messageBoxesOnScreen = true;
  static HWND box;
  static int ticks;
  static char className[16];
  box = HWND{};
  ticks = 0;
  SetTimer(HWND{}, 1, 100, [](HWND, UINT, UINT, DWORD) {
    auto& headless = static_cast<HeadlessDisplay&>(display().backend());
    if (++ticks == 1) {
      box = GetActiveWindow();
      GetClassName(box, className, sizeof className);
      if (const char* shot = std::getenv("QUENZAR_DIALOG_SHOT")) {
        RECT area;
        GetWindowRect(box, &area);
        saveScreenshot(display().screen(), std::string(shot) + ".box.png", area);
      }
      headless.inject(InputEvent::keyDown(VK_RIGHT));
      headless.inject(InputEvent::keyUp(VK_RIGHT));
    } else if (ticks == 2) {
      headless.inject(InputEvent::keyDown(VK_RETURN));
      headless.inject(InputEvent::keyUp(VK_RETURN));
    }
  });
  // Right moves to No, and Enter answers the focused button.
  EXPECT_EQ(
      MessageBox(HWND{}, "Save the settings before the export starts?", "Quenzar", MB_YESNOCANCEL | MB_ICONQUESTION),
      IDNO);
  KillTimer(HWND{}, 1);
  EXPECT_STREQ(className, "#32770");
  EXPECT_FALSE(IsWindow(box));
}

}  // namespace
}  // namespace quenzar::testing
