// Drawing a button in the classic look.
#pragma once

#include "win16/user.h"

namespace win16 {

struct ButtonLook {
  DWORD type = 0;  // BS_ type
  bool leftText = false;
  UINT state = 0;  // BM_GETSTATE bits
  bool enabled = true;
  HFONT font;  // none: the system font
};

void paintButton(HWND button, HDC dc, const ButtonLook& look);

}  // namespace win16
