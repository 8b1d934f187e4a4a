// The STATIC class: text labels, icons, and filled or framed rectangles.
#pragma once

#include "win16/user.h"

namespace win16 {

// The static's window extra bytes: its font and its icon.
inline constexpr int kStaticExtraBytes = 4;

LRESULT staticWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace win16
