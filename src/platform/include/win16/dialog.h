// Dialog boxes: templates, the dialog manager's calls, the BUTTON and STATIC control styles,
// and wsprintf, with which programs fill the texts of their dialogs.
#pragma once

#include <cstddef>

#include "win16/messages.h"
#include "win16/types.h"

namespace win16 {

// ---- Dialog styles ----
inline constexpr DWORD DS_ABSALIGN = 0x01;
inline constexpr DWORD DS_SYSMODAL = 0x02;
inline constexpr DWORD DS_LOCALEDIT = 0x20;
inline constexpr DWORD DS_SETFONT = 0x40;
inline constexpr DWORD DS_MODALFRAME = 0x80;
inline constexpr DWORD DS_NOIDLEMSG = 0x100;

// Extra bytes of a dialog window; GetWindowLong/SetWindowLong reach DWL_MSGRESULT (the answer
// DefDlgProc gives for a message the dialog procedure handled) and DWL_USER.
inline constexpr int DLGWINDOWEXTRA = 30;
inline constexpr int DWL_MSGRESULT = 0;
inline constexpr int DWL_USER = 8;

// ---- Button styles ----
inline constexpr DWORD BS_PUSHBUTTON = 0x00;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x01;
inline constexpr DWORD BS_CHECKBOX = 0x02;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x03;
inline constexpr DWORD BS_RADIOBUTTON = 0x04;
inline constexpr DWORD BS_3STATE = 0x05;
inline constexpr DWORD BS_AUTO3STATE = 0x06;
inline constexpr DWORD BS_GROUPBOX = 0x07;
inline constexpr DWORD BS_USERBUTTON = 0x08;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x09;
inline constexpr DWORD BS_OWNERDRAW = 0x0B;
inline constexpr DWORD BS_TYPEMASK = 0x0F;
inline constexpr DWORD BS_LEFTTEXT = 0x20;

// BM_GETSTATE bits: the check state (0 off, 1 on, 2 indeterminate), pressed, focused.
inline constexpr UINT BST_CHECKMASK = 0x0003;
inline constexpr UINT BST_PUSHED = 0x0004;
inline constexpr UINT BST_FOCUS = 0x0008;

// ---- Static styles ----
inline constexpr DWORD SS_LEFT = 0x00;
inline constexpr DWORD SS_CENTER = 0x01;
inline constexpr DWORD SS_RIGHT = 0x02;
inline constexpr DWORD SS_ICON = 0x03;
inline constexpr DWORD SS_BLACKRECT = 0x04;
inline constexpr DWORD SS_GRAYRECT = 0x05;
inline constexpr DWORD SS_WHITERECT = 0x06;
inline constexpr DWORD SS_BLACKFRAME = 0x07;
inline constexpr DWORD SS_GRAYFRAME = 0x08;
inline constexpr DWORD SS_WHITEFRAME = 0x09;
inline constexpr DWORD SS_SIMPLE = 0x0B;
inline constexpr DWORD SS_LEFTNOWORDWRAP = 0x0C;
inline constexpr DWORD SS_TYPEMASK = 0x0F;
inline constexpr DWORD SS_NOPREFIX = 0x80;

// ---- Dialog templates ----
// A dialog resource is C++ data registered with RegisterResource(instance, RT_DIALOG, name,
// template). Positions and sizes are in dialog units: a quarter of the dialog font's average
// character width across, an eighth of its height down. The template and its item array must
// live as long as the session:
//
//   constexpr DialogItemTemplate kItems[] = {
//       LText("&Name:", -1, 5, 7, 30, 8),
//       DialogControl("EDIT", "", 100, WS_BORDER | WS_TABSTOP, 40, 5, 80, 12),
//       DefPushButton("OK", IDOK, 130, 5, 40, 14),
//       PushButton("Cancel", IDCANCEL, 130, 22, 40, 14)};
//   constexpr DialogTemplate kNameBox = MakeDialogTemplate(
//       "Name", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 10, 10, 180, 44,
//       "MS Sans Serif", 8, kItems);
struct DialogItemTemplate {
  const char* className = nullptr;  // "BUTTON", "STATIC", "EDIT", ... or a registered class
  const char* text = nullptr;
  WORD id = 0;
  DWORD style = 0;  // WS_CHILD is implied
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::int16_t cx = 0;
  std::int16_t cy = 0;
};

struct DialogTemplate {
  static constexpr DWORD kSignature = 0x474F4C44;  // "DLOG": tells a template from stray bytes
  DWORD signature = kSignature;
  DWORD style = 0;
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::int16_t cx = 0;
  std::int16_t cy = 0;
  const char* caption = nullptr;
  const char* fontName = nullptr;  // with DS_SETFONT; otherwise the system font
  WORD pointSize = 0;
  const DialogItemTemplate* items = nullptr;
  std::size_t count = 0;
};

// This header comes before the window styles in user.h, so it spells the few it needs.
namespace dialog_detail {
inline constexpr DWORD kVisibleChild = 0x40000000 | 0x10000000;  // WS_CHILD | WS_VISIBLE
inline constexpr DWORD kTabStop = 0x00010000;                    // WS_TABSTOP
inline constexpr DWORD kGroup = 0x00020000;                      // WS_GROUP
}  // namespace dialog_detail

// A control of any class, as a resource script's CONTROL statement gives it (visible child).
constexpr DialogItemTemplate DialogControl(const char* className, const char* text, WORD id, DWORD style, int x, int y,
                                           int cx, int cy) {
  return DialogItemTemplate{className,
                            text,
                            id,
                            style | dialog_detail::kVisibleChild,
                            static_cast<std::int16_t>(x),
                            static_cast<std::int16_t>(y),
                            static_cast<std::int16_t>(cx),
                            static_cast<std::int16_t>(cy)};
}

// The usual controls with the styles a resource script gives them (tab stops, groups).
constexpr DialogItemTemplate PushButton(const char* text, WORD id, int x, int y, int cx, int cy, DWORD style = 0) {
  return DialogControl("BUTTON", text, id, BS_PUSHBUTTON | dialog_detail::kTabStop | style, x, y, cx, cy);
}
constexpr DialogItemTemplate DefPushButton(const char* text, WORD id, int x, int y, int cx, int cy, DWORD style = 0) {
  return DialogControl("BUTTON", text, id, BS_DEFPUSHBUTTON | dialog_detail::kTabStop | style, x, y, cx, cy);
}
constexpr DialogItemTemplate CheckBox(const char* text, WORD id, int x, int y, int cx, int cy, DWORD style = 0) {
  return DialogControl("BUTTON", text, id, BS_CHECKBOX | dialog_detail::kTabStop | style, x, y, cx, cy);
}
constexpr DialogItemTemplate AutoCheckBox(const char* text, WORD id, int x, int y, int cx, int cy, DWORD style = 0) {
  return DialogControl("BUTTON", text, id, BS_AUTOCHECKBOX | dialog_detail::kTabStop | style, x, y, cx, cy);
}
constexpr DialogItemTemplate RadioButton(const char* text, WORD id, int x, int y, int cx, int cy, DWORD style = 0) {
  return DialogControl("BUTTON", text, id, BS_RADIOBUTTON | style, x, y, cx, cy);
}
constexpr DialogItemTemplate AutoRadioButton(const char* text, WORD id, int x, int y, int cx, int cy, DWORD style = 0) {
  return DialogControl("BUTTON", text, id, BS_AUTORADIOBUTTON | style, x, y, cx, cy);
}
constexpr DialogItemTemplate GroupBox(const char* text, WORD id, int x, int y, int cx, int cy, DWORD style = 0) {
  return DialogControl("BUTTON", text, id, BS_GROUPBOX | style, x, y, cx, cy);
}
constexpr DialogItemTemplate LText(const char* text, WORD id, int x, int y, int cx, int cy, DWORD style = 0) {
  return DialogControl("STATIC", text, id, SS_LEFT | dialog_detail::kGroup | style, x, y, cx, cy);
}
constexpr DialogItemTemplate CText(const char* text, WORD id, int x, int y, int cx, int cy, DWORD style = 0) {
  return DialogControl("STATIC", text, id, SS_CENTER | dialog_detail::kGroup | style, x, y, cx, cy);
}
constexpr DialogItemTemplate RText(const char* text, WORD id, int x, int y, int cx, int cy, DWORD style = 0) {
  return DialogControl("STATIC", text, id, SS_RIGHT | dialog_detail::kGroup | style, x, y, cx, cy);
}
// The icon resource named by `iconName`; the control takes the icon's size.
constexpr DialogItemTemplate Icon(const char* iconName, WORD id, int x, int y, int cx = 0, int cy = 0,
                                  DWORD style = 0) {
  return DialogControl("STATIC", iconName, id, SS_ICON | style, x, y, cx, cy);
}

template <std::size_t N>
constexpr DialogTemplate MakeDialogTemplate(const char* caption, DWORD style, int x, int y, int cx, int cy,
                                            const char* fontName, WORD pointSize,
                                            const DialogItemTemplate (&items)[N]) {
  return DialogTemplate{DialogTemplate::kSignature,
                        fontName ? style | DS_SETFONT : style,
                        static_cast<std::int16_t>(x),
                        static_cast<std::int16_t>(y),
                        static_cast<std::int16_t>(cx),
                        static_cast<std::int16_t>(cy),
                        caption,
                        fontName,
                        pointSize,
                        items,
                        N};
}

// ---- Dialog boxes ----
// Modal: the owner is disabled while the dialog runs its own message loop; answers the
// EndDialog result, or -1 when the dialog cannot be made (no such template, the window could
// not be created). A WM_QUIT that arrives meanwhile ends the dialog (answer 0) and is posted
// again for the program's own loop.
int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc);
int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc, LPARAM initParam);
int DialogBoxIndirect(HINSTANCE instance, const DialogTemplate* dialogTemplate, HWND owner, DLGPROC dialogProc);
int DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate* dialogTemplate, HWND owner, DLGPROC dialogProc,
                           LPARAM initParam);
// Modeless: answers the dialog window (0 on failure); the program's loop passes its messages
// through IsDialogMessage.
HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc);
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc, LPARAM initParam);
HWND CreateDialogIndirect(HINSTANCE instance, const DialogTemplate* dialogTemplate, HWND owner, DLGPROC dialogProc);
HWND CreateDialogIndirectParam(HINSTANCE instance, const DialogTemplate* dialogTemplate, HWND owner, DLGPROC dialogProc,
                               LPARAM initParam);
BOOL EndDialog(HWND dialog, int result);
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL IsDialogMessage(HWND dialog, MSG* msg);
void MapDialogRect(HWND dialog, RECT* rect);
// The system font's base units: width in the low word, height in the high word.
DWORD GetDialogBaseUnits();

// ---- Dialog items ----
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
void SetDlgItemText(HWND dialog, int id, LPCSTR text);
int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int maxCount);
void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// The number at the start of the item's text (16-bit; leading blanks skipped); 0 with
// *translated FALSE when there is none, it has other characters after it, or it is out of range.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
void CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
void CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

// ---- Formatting ----
// Formats into `out` as the original does: %d %i %u %x %X %c %s with '-' and '0' flags, a width,
// a precision for %s, and 'l' for 32-bit numbers (without it numbers are 16-bit). At most 1024
// bytes are written, the terminator included. Answers the number of characters written.
int wsprintf(LPSTR out, LPCSTR format, ...);

}  // namespace win16
