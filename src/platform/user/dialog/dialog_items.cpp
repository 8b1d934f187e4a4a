// The calls on a dialog's items by id: texts, numbers, check marks and radio groups.
#include <cctype>
#include <cstdio>
#include <string>

#include "dialog_internal.h"
#include "user/window_ops.h"

namespace win16 {

namespace {
// The original reads item numbers into 16-bit integers.
constexpr long kMaxUnsigned = 0xFFFF;
// Signed text must lie in -32768..32767 and unsigned text in 0..65535.
constexpr long kMinSigned = -0x8000;
constexpr long kMaxSigned = 0x7FFF;
// Holds any 16-bit number SetDlgItemInt writes. GetDlgItemInt reads at most this many characters,
// terminator included.
constexpr int kNumberTextLimit = 32;
}  // namespace

HWND GetDlgItem(HWND dialog, int id) {
  const Window* w = windowOf(dialog);
  if (!w) return HWND{};
  // Only direct children are searched, and the first match wins. Ids compare as 16-bit words, so
  // id -1 finds a control whose id is 0xFFFF.
  for (HWND c : w->children)
    if (const Window* cw = windowOf(c); cw && cw->id == static_cast<WORD>(id)) return c;
  return HWND{};
}

int GetDlgCtrlID(HWND control) {
  const Window* w = windowOf(control);
  // Top-level windows and unknown handles give 0.
  return w && w->isChild() ? w->id : 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND control = GetDlgItem(dialog, id);
  // A missing item answers 0, the same as a control that answers 0.
  return control ? SendMessage(control, message, wParam, lParam) : 0;
}

void SetDlgItemText(HWND dialog, int id, LPCSTR text) {
  // A null text is sent as an empty string.
  SendDlgItemMessage(dialog, id, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int maxCount) {
  if (!buffer || maxCount <= 0) return 0;
  const HWND control = GetDlgItem(dialog, id);
  if (!control) {
    buffer[0] = '\0';
    return 0;
  }
  return static_cast<int>(
      SendMessage(control, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  char text[kNumberTextLimit];
  // Only the low 16 bits count: signed 0xFFFF prints as -1 and unsigned 70000 as 4464.
  if (isSigned)
    std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<std::int16_t>(value)));
  else
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(static_cast<WORD>(value)));
  SetDlgItemText(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  char text[kNumberTextLimit] = {};
  GetDlgItemText(dialog, id, text, sizeof text);
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  // The text may hold blanks, a minus sign only when isSigned, at least one digit, and trailing
  // blanks. A '+' or any other character fails with 0.
  bool negative = false;
  if (isSigned && *p == '-') {
    negative = true;
    ++p;
  }
  if (!std::isdigit(static_cast<unsigned char>(*p))) return 0;
  long value = 0;
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
    value = value * 10 + (*p - '0');
    // Parsing stops once the value is past 65536, so a long digit string cannot overflow. 65536
    // itself is kept for the range check below.
    if (value > kMaxUnsigned + 1) return 0;
  }
  while (*p == ' ' || *p == '\t') ++p;
  if (*p != '\0') return 0;
  if (negative) value = -value;
  // Signed, "-32768" passes and "32768" fails; unsigned, 65535 passes and 65536 fails. Failures
  // answer 0 with translated FALSE, so a typed 0 is told apart only through translated.
  if (isSigned ? (value < kMinSigned || value > kMaxSigned) : value > kMaxUnsigned) return 0;
  if (translated) *translated = TRUE;
  // A negative signed value comes back as its int converted to UINT.
  return static_cast<UINT>(isSigned ? static_cast<int>(value) : value);
}

void CheckDlgButton(HWND dialog, int id, UINT check) { SendDlgItemMessage(dialog, id, BM_SETCHECK, check, 0); }

UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

void CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  // Every item with an id in firstId..lastId gets BM_SETCHECK, whatever its class. Only checkId is
  // checked, so a checkId outside the range clears them all.
  for (HWND c : dialogControls(dialog))
    if (const int id = GetDlgCtrlID(c); id >= firstId && id <= lastId)
      SendMessage(c, BM_SETCHECK, id == checkId ? 1 : 0, 0);
}

}  // namespace win16
