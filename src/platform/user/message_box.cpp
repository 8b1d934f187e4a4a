// Message boxes. Without a screen anyone looks at, a box is written to the error stream as
// "CAPTION: TEXT" and answered at once with its default button.
#include <cstdio>

#include "display/display.h"
#include "window_ops.h"

namespace win16 {

namespace {

int defaultButton(UINT type) {
  static constexpr int kButtons[][3] = {
      {IDOK, IDOK, IDOK},          {IDOK, IDCANCEL, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
      {IDYES, IDNO, IDCANCEL},     {IDYES, IDNO, IDNO},        {IDRETRY, IDCANCEL, IDCANCEL},
  };
  const UINT kind = type & MB_TYPEMASK;
  const UINT which = ((type & MB_DEFMASK) >> 8) > 2 ? 0 : (type & MB_DEFMASK) >> 8;
  return kind < 6 ? kButtons[kind][which] : IDOK;
}

}  // namespace

int MessageBox(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  std::fprintf(stderr, "%s: %s\n", caption ? caption : "Error", text ? text : "");
  return defaultButton(type);
}

void MessageBeep(UINT) {}

}  // namespace win16
