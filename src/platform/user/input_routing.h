// Turns host input into the window messages the original delivers: hit testing, mouse
// activation, capture, double clicks, keys to the focus window.
#pragma once

#include "display/input_event.h"
#include "win16/user.h"

namespace win16 {

void routeInput(const InputEvent& event);

// Brings GetKeyState up to date with an input message as the program takes it.
void applyToKeyState(const MSG& m);

}  // namespace win16
