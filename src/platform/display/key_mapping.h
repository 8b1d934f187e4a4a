// Host keys to virtual-key codes. The host reports a key twice over: by its place on the keyboard
// (the scancode) and by what the current layout makes of it (the keycode). Letters, digits and
// punctuation follow the layout, as virtual keys do; keys the layout gives no Latin meaning fall
// back to their US place, so shortcuts still work on other scripts.
#pragma once

#include <SDL.h>

#include "win16/types.h"

namespace win16 {

// The VK_ code for a host key, or 0 for a key that has none. `modifiers` is the host's modifier
// state (SDL_Keymod bits); only Num Lock matters: without it the keypad keys are the navigation
// keys printed under their digits.
UINT virtualKeyFor(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers);

}  // namespace win16
