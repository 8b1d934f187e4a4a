// The BUTTON class: push buttons, check boxes, radio buttons and group boxes.
#pragma once

#include "win16/user.h"

namespace win16 {

// The button's window extra bytes: its state word and its font.
inline constexpr int kButtonExtraBytes = 4;

LRESULT buttonWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Clicks a button as the mouse or the space bar would: an automatic button changes its check
// (an automatic radio button clears the others of its group) and the parent gets BN_CLICKED.
void pressButton(HWND button);

}  // namespace win16
