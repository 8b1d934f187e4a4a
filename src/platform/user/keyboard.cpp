// Key state and TranslateMessage: characters from key presses on a US keyboard layout.
#include "window_ops.h"

namespace win16 {

namespace {

// Reads keyState, the table applyToKeyState updates as messages are taken, so modifiers are those
// seen at translation time.
bool isDown(const WindowSystem& ws, UINT vk) { return (ws.keyState[vk & 0xFF] & 0x80) != 0; }

struct ShiftPair {
  UINT vk;
  char plain;
  char shifted;
};

// Each entry gives a US-layout key's plain and Shift character; space gives the same in both.
constexpr ShiftPair kPunctuation[] = {
    {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'},
    {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},
    {VK_OEM_5, '\\', '|'},     {VK_OEM_6, ']', '}'},    {VK_OEM_7, '\'', '"'},    {VK_SPACE, ' ', ' '},
};
// Indexed by digit: Shift+'2' gives kShiftedDigits[2], '@'.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

// The character a key gives with the present modifiers, or 0 for none.
int characterFor(const WindowSystem& ws, UINT vk) {
  const bool shift = isDown(ws, VK_SHIFT);
  const bool ctrl = isDown(ws, VK_CONTROL);
  const bool caps = (ws.keyState[VK_CAPITAL] & 0x01) != 0;
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) return static_cast<int>(vk - 'A' + 1);  // Ctrl+A..Z give 1..26
    const bool upper = shift != caps;
    return static_cast<int>(upper ? vk : vk - 'A' + 'a');
  }
  if (ctrl) {
    if (vk == VK_OEM_4) return 0x1B;
    if (vk == VK_OEM_5) return 0x1C;
    if (vk == VK_OEM_6) return 0x1D;
    if (vk == VK_RETURN) return '\n';
    if (vk == VK_BACK) return 0x7F;
    return 0;
  }
  if (vk >= '0' && vk <= '9') return shift ? kShiftedDigits[vk - '0'] : static_cast<int>(vk);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return static_cast<int>('0' + (vk - VK_NUMPAD0));
  switch (vk) {
    case VK_BACK: return 0x08;
    case VK_TAB: return 0x09;
    case VK_RETURN: return 0x0D;
    case VK_ESCAPE: return 0x1B;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    default: break;
  }
  for (const ShiftPair& p : kPunctuation)
    if (p.vk == vk) return shift ? p.shifted : p.plain;
  return 0;
}

}  // namespace

// Posts a copy of the key message, with the same window, lParam and time, as WM_CHAR or
// WM_SYSCHAR. A key with no character posts nothing and answers FALSE.
BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  WindowSystem& ws = windowSystem();
  const int ch = characterFor(ws, static_cast<UINT>(msg->wParam));
  if (!ch) return FALSE;
  MSG c = *msg;
  c.message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  c.wParam = static_cast<WPARAM>(ch);
  ws.queue.post(c);
  return TRUE;
}

// For example, a held key whose toggle is on has s = 0x81, giving 0x8001, which reads as -32767.
int GetKeyState(int virtualKey) {
  const BYTE s = windowSystem().keyState[static_cast<unsigned>(virtualKey) & 0xFF];
  // Bit 15 of the 16-bit answer for "down", so the answer is negative while the key is held.
  return static_cast<std::int16_t>(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
}

// Reports only whether the key is held; the toggle bit is never returned.
int GetAsyncKeyState(int virtualKey) {
  const BYTE s = windowSystem().asyncKeyState[static_cast<unsigned>(virtualKey) & 0xFF];
  return (s & 0x80) ? static_cast<std::int16_t>(0x8000) : 0;
}

}  // namespace win16
