// The dialog manager's internal operations shared by its files and the button class.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "win16/user.h"

namespace win16 {

class WindowSystem;

// The dialog class "#32770", the BUTTON and STATIC classes: system classes made at session start.
void registerDialogClasses(WindowSystem& ws);

// The dialog template registered under a name, or none when there is no valid one.
std::optional<DialogTemplate> findDialogTemplate(HINSTANCE instance, LPCSTR name);
// Makes the dialog, its controls, sends WM_INITDIALOG and shows it when the template asks;
// none when the template is invalid or a window cannot be made.
HWND createDialogFromTemplate(HINSTANCE instance, const DialogTemplate* t, HWND owner, DLGPROC proc, LPARAM initParam);

// The controls of a dialog in dialog order: the order they were made in, which is the
// template's order and the tab order.
std::vector<HWND> dialogControls(HWND dialog);

// Moves the focus to a control as the dialog manager does: an edit that takes the focus has
// all of its text selected.
void setDialogFocus(HWND dialog, HWND control);

// A push button took the focus (or `focused` is none and the focus left the push buttons):
// the dark default border moves to it, or back to the dialog's default button.
void moveDefaultBorder(HWND dialog, HWND focused);

// Whether a window is a dialog made by the dialog manager.
bool isDialog(HWND hwnd);

// Runs the modal loop of a dialog until EndDialog or its destruction; answers false when a
// WM_QUIT ended it (posted again by the caller once the dialog is gone).
bool runModalLoop(HWND dialog, int& quitCode);

}  // namespace win16

namespace win16 {

// A window's whole text.
std::string windowTextOf(HWND h);

// The brush a control paints its background with, as its parent answers WM_CTLCOLOR of the
// given CTLCOLOR_ type; with no answer, the window colours, set into the DC as well.
HBRUSH controlBrush(HWND control, HDC dc, WORD type);

}  // namespace win16
