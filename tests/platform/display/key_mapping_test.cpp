/*
 * Checks virtualKeyFor, which turns an SDL keycode, the key's scancode and the modifier state into
 * a Windows virtual key, against two tables of cases. The US table has keycode and scancode naming
 * the same key. The other table expects the keycode to decide when it means a Latin letter or a US
 * punctuation key and the scancode to decide otherwise. Num Lock in the modifiers switches keypad
 * keys between digits and the navigation keys, and keys with no virtual key must give 0.
 */
#include "display/key_mapping.h"

#include <gtest/gtest.h>

#include "win16/keys.h"

using namespace win16;

namespace {

// One table row: the keycode the layout gives, the key's place, the modifier bits held, and the
// virtual key expected.
struct KeyCase {
  // Printed beside a failing check to name the case.
  const char* what;
  SDL_Keycode key;
  // Scancodes name the key's position as on a US keyboard, whatever the layout prints on it.
  SDL_Scancode place;
  // KMOD_NUM picks keypad digits over navigation keys; Shift on z still expects 'Z', as virtual
  // keys for letters are the upper-case codes.
  Uint16 modifiers;
  // Letters and digits use their upper-case ASCII codes, F1 to F24 run from 0x70 to 0x87, and 0
  // means the key is ignored.
  UINT expected;
};

// Ordinary keys on a US layout: the keycode and the place agree.
const KeyCase kUsKeys[] = {
    {"letter a", SDLK_a, SDL_SCANCODE_A, KMOD_NONE, 'A'},
    {"shifted letter z", SDLK_z, SDL_SCANCODE_Z, KMOD_LSHIFT, 'Z'},
    {"digit 0", SDLK_0, SDL_SCANCODE_0, KMOD_NONE, '0'},
    {"digit 9", SDLK_9, SDL_SCANCODE_9, KMOD_NONE, '9'},
    {"F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, 0x70},
    {"F12", SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, 0x7B},
    {"F13", SDLK_F13, SDL_SCANCODE_F13, KMOD_NONE, 0x7C},
    {"F24", SDLK_F24, SDL_SCANCODE_F24, KMOD_NONE, 0x87},
    {"left arrow", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, VK_LEFT},
    {"down arrow", SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, VK_DOWN},
    {"page up", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_NONE, VK_PRIOR},
    {"page down", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, VK_NEXT},
    {"home", SDLK_HOME, SDL_SCANCODE_HOME, KMOD_NONE, VK_HOME},
    {"end", SDLK_END, SDL_SCANCODE_END, KMOD_NONE, VK_END},
    {"insert", SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_NONE, VK_INSERT},
    {"delete", SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, VK_DELETE},
    {"return", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, VK_RETURN},
    {"escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, VK_ESCAPE},
    {"backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, VK_BACK},
    {"tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, VK_TAB},
    {"space", SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, VK_SPACE},
    {"pause", SDLK_PAUSE, SDL_SCANCODE_PAUSE, KMOD_NONE, VK_PAUSE},
    {"caps lock", SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, KMOD_NONE, VK_CAPITAL},
    {"num lock", SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, KMOD_NONE, VK_NUMLOCK},
    {"scroll lock", SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, KMOD_NONE, VK_SCROLL},
    {"left shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_NONE, VK_SHIFT},
    {"right shift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_NONE, VK_SHIFT},
    {"left ctrl", SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_NONE, VK_CONTROL},
    {"right ctrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_NONE, VK_CONTROL},
    {"left alt", SDLK_LALT, SDL_SCANCODE_LALT, KMOD_NONE, VK_MENU},
    {"right alt", SDLK_RALT, SDL_SCANCODE_RALT, KMOD_NONE, VK_MENU},
    {"semicolon", SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, KMOD_NONE, VK_OEM_1},
    {"equals", SDLK_EQUALS, SDL_SCANCODE_EQUALS, KMOD_NONE, VK_OEM_PLUS},
    {"comma", SDLK_COMMA, SDL_SCANCODE_COMMA, KMOD_NONE, VK_OEM_COMMA},
    {"minus", SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_NONE, VK_OEM_MINUS},
    {"period", SDLK_PERIOD, SDL_SCANCODE_PERIOD, KMOD_NONE, VK_OEM_PERIOD},
    {"slash", SDLK_SLASH, SDL_SCANCODE_SLASH, KMOD_NONE, VK_OEM_2},
    {"backquote", SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, KMOD_NONE, VK_OEM_3},
    {"left bracket", SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, KMOD_NONE, VK_OEM_4},
    {"backslash", SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, KMOD_NONE, VK_OEM_5},
    {"right bracket", SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, KMOD_NONE, VK_OEM_6},
    {"quote", SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, KMOD_NONE, VK_OEM_7},
    // Keypad: digits with Num Lock, the navigation keys printed under them without.
    {"keypad 7, num lock", SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NUM, VK_NUMPAD7},
    {"keypad 0, num lock", SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NUM, VK_NUMPAD0},
    {"keypad 7, no num lock", SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NONE, VK_HOME},
    {"keypad 5, no num lock", SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NONE, VK_CLEAR},
    {"keypad 0, no num lock", SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NONE, VK_INSERT},
    {"keypad period, num lock", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NUM, VK_DECIMAL},
    {"keypad period, no num lock", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE, VK_DELETE},
    {"keypad plus", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, KMOD_NONE, VK_ADD},
    {"keypad minus", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, KMOD_NUM, VK_SUBTRACT},
    {"keypad times", SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, KMOD_NUM, VK_MULTIPLY},
    {"keypad divide", SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, KMOD_NUM, VK_DIVIDE},
    {"keypad enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM, VK_RETURN},
    // Keys with no virtual key are ignored.
    {"unknown", SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, KMOD_NONE, 0},
    {"super", SDLK_LGUI, SDL_SCANCODE_LGUI, KMOD_NONE, 0},
};

// Other layouts: letters and punctuation follow the layout where it gives a Latin meaning and
// fall back to the US place where it does not.
const KeyCase kOtherLayouts[] = {
    {"AZERTY a on the Q place", SDLK_a, SDL_SCANCODE_Q, KMOD_NONE, 'A'},
    {"AZERTY digit row without shift", SDLK_AMPERSAND, SDL_SCANCODE_1, KMOD_NONE, '1'},
    {"Dvorak quote on the Q place", SDLK_QUOTE, SDL_SCANCODE_Q, KMOD_NONE, VK_OEM_7},
    {"Cyrillic ef on the A place", 0x0444, SDL_SCANCODE_A, KMOD_NONE, 'A'},
    {"German sharp s on the minus place", 0x00DF, SDL_SCANCODE_MINUS, KMOD_NONE, VK_OEM_MINUS},
    {"ISO key beside left shift", SDLK_LESS, SDL_SCANCODE_NONUSBACKSLASH, KMOD_NONE, VK_OEM_102},
};

TEST(KeyMapping, UsLayoutKeysGiveTheirVirtualKeys) {
  for (const KeyCase& c : kUsKeys) {
    // EXPECT lets every row run and report by name, so one wrong row does not hide the rest.
    EXPECT_EQ(virtualKeyFor(c.key, c.place, c.modifiers), c.expected) << c.what;
  }
}

TEST(KeyMapping, OtherLayoutsFollowTheLayoutThenThePlace) {
  for (const KeyCase& c : kOtherLayouts) {
    // Some keycodes here are raw character codes, such as the Cyrillic and German ones, where only
    // the scancode can give the virtual key.
    EXPECT_EQ(virtualKeyFor(c.key, c.place, c.modifiers), c.expected) << c.what;
  }
}

}  // namespace
