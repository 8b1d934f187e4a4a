// The window frame's share of the default message handling: moving and sizing with the mouse
// and through the system commands, the frame buttons.
#pragma once

#include "window.h"

namespace win16 {

// Answers true and sets `result` when it handled the message.
bool defaultFrameMessage(Window& w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

}  // namespace win16
