/*
 * Maps a host key event to a VK_ code by trying five lookups in a fixed order and taking the first
 * nonzero answer. The order is: keypad keys by place, layout-independent keys, function keys,
 * characters as the layout names them, then characters by US place. Every table is a small
 * constant array searched linearly, and 0 throughout means "no match".
 */
#include "key_mapping.h"

#include <cstddef>

#include "win16/keys.h"

namespace win16 {

namespace {

// Templated on the source type so that one lookUp serves both the keycode tables and the scancode
// table.
template <class From>
struct KeyPair {
  From from;
  UINT vk;
};

// Keys whose meaning does not depend on the layout.
constexpr KeyPair<SDL_Keycode> kFixedKeys[] = {
    {SDLK_BACKSPACE, VK_BACK},
    {SDLK_TAB, VK_TAB},
    {SDLK_CLEAR, VK_CLEAR},
    {SDLK_RETURN, VK_RETURN},
    {SDLK_RETURN2, VK_RETURN},
    {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_PAUSE, VK_PAUSE},
    {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_SELECT, VK_SELECT},
    {SDLK_EXECUTE, VK_EXECUTE},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT},
    {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_HELP, VK_HELP},
    {SDLK_CANCEL, VK_CANCEL},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDLK_SCROLLLOCK, VK_SCROLL},
    // Left and right modifiers are one virtual key each; AltGr reports as Alt.
    {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},
    {SDLK_MODE, VK_MENU},
};

constexpr KeyPair<SDL_Keycode> kPunctuationKeys[] = {
    {SDLK_SEMICOLON, VK_OEM_1},    {SDLK_EQUALS, VK_OEM_PLUS},   {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_MINUS, VK_OEM_MINUS},    {SDLK_PERIOD, VK_OEM_PERIOD}, {SDLK_SLASH, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},    {SDLK_LEFTBRACKET, VK_OEM_4}, {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_RIGHTBRACKET, VK_OEM_6}, {SDLK_QUOTE, VK_OEM_7},       {SDLK_LESS, VK_OEM_102},
};

// The same keys by their US place, for layouts that give them non-Latin meanings.
constexpr KeyPair<SDL_Scancode> kPunctuationPlaces[] = {
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_GRAVE, VK_OEM_3},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_5},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102},
};

// Keypad keys are known by place: their keycodes vary with the host's Num Lock handling.
struct KeypadKey {
  // Operator keys and Enter carry the same code in both columns, so Num Lock leaves them
  // unchanged.
  SDL_Scancode place;
  UINT withNumLock;
  UINT withoutNumLock;
};
constexpr KeypadKey kKeypadKeys[] = {
    {SDL_SCANCODE_KP_0, VK_NUMPAD0, VK_INSERT},
    {SDL_SCANCODE_KP_1, VK_NUMPAD1, VK_END},
    {SDL_SCANCODE_KP_2, VK_NUMPAD2, VK_DOWN},
    {SDL_SCANCODE_KP_3, VK_NUMPAD3, VK_NEXT},
    {SDL_SCANCODE_KP_4, VK_NUMPAD4, VK_LEFT},
    {SDL_SCANCODE_KP_5, VK_NUMPAD5, VK_CLEAR},
    {SDL_SCANCODE_KP_6, VK_NUMPAD6, VK_RIGHT},
    {SDL_SCANCODE_KP_7, VK_NUMPAD7, VK_HOME},
    {SDL_SCANCODE_KP_8, VK_NUMPAD8, VK_UP},
    {SDL_SCANCODE_KP_9, VK_NUMPAD9, VK_PRIOR},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, VK_DELETE},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_PLUS, VK_ADD, VK_ADD},
    {SDL_SCANCODE_KP_COMMA, VK_SEPARATOR, VK_SEPARATOR},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, VK_SUBTRACT},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, VK_DIVIDE},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, VK_RETURN},
};

// Linear search where the first match wins and 0 means absent, so no table may map a key to 0.
template <class From, std::size_t N>
UINT lookUp(const KeyPair<From> (&table)[N], From from) {
  for (const auto& pair : table) {
    if (pair.from == from) return pair.vk;
  }
  return 0;
}

// For example, SDL_SCANCODE_KP_7 gives VK_NUMPAD7 with KMOD_NUM set and VK_HOME without it.
UINT keypadKey(SDL_Scancode place, Uint16 modifiers) {
  for (const KeypadKey& k : kKeypadKeys) {
    if (k.place == place) return (modifiers & KMOD_NUM) ? k.withNumLock : k.withoutNumLock;
  }
  return 0;
}

UINT functionKey(SDL_Keycode key) {
  // Each range is contiguous both in SDL keycodes and in VK codes, so SDLK_F5 gives VK_F1 + 4.
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + static_cast<UINT>(key - SDLK_F1);
  if (key >= SDLK_F13 && key <= SDLK_F24) return VK_F13 + static_cast<UINT>(key - SDLK_F13);
  return 0;
}

// Letters, digits and punctuation as the layout names them.
UINT characterKey(SDL_Keycode key) {
  // The virtual key of a letter is its uppercase ASCII code, so SDLK_q gives 'Q'; a digit's
  // virtual key is its ASCII digit.
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + static_cast<UINT>(key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + static_cast<UINT>(key - SDLK_0);
  return lookUp(kPunctuationKeys, key);
}

// Letters, digits and punctuation by their US place.
UINT characterPlace(SDL_Scancode place) {
  if (place >= SDL_SCANCODE_A && place <= SDL_SCANCODE_Z) {
    return 'A' + static_cast<UINT>(place - SDL_SCANCODE_A);
  }
  // The digit row runs 1..9 then 0.
  if (place >= SDL_SCANCODE_1 && place <= SDL_SCANCODE_9) {
    // For example, SDL_SCANCODE_3 gives '1' + 2, which is '3'.
    return '1' + static_cast<UINT>(place - SDL_SCANCODE_1);
  }
  if (place == SDL_SCANCODE_0) return '0';
  return lookUp(kPunctuationPlaces, place);
}

}  // namespace

// The keypad comes first because its keycodes vary, and the US place comes last. A key that a
// Cyrillic layout names by a keycode outside a..z gets 0 from characterKey, then 'Q' from
// characterPlace when it sits where Q does.
UINT virtualKeyFor(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers) {
  // All five lookups run before the loop starts, and each is cheap.
  for (UINT vk : {keypadKey(scancode, modifiers), lookUp(kFixedKeys, key), functionKey(key), characterKey(key),
                  characterPlace(scancode)}) {
    if (vk != 0) return vk;
  }
  // The display's translate() drops keys that map to 0.
  return 0;
}

}  // namespace win16
