/*
 * Turns host input events into posted window messages. routeInput sends each event by kind: mouse
 * events update the async button state and the cursor, then go either to the capture window or
 * through hit testing, mouse activation, parent notification and double-click detection. Key
 * events update the async key table and go to the focus window, or to the active one when nothing
 * has the focus. Two key tables are kept: asyncKeyState changes as events arrive, and keyState
 * changes only when applyToKeyState sees a message the program takes.
 */
#include "input_routing.h"

#include <cstdlib>

#include "window_ops.h"

namespace win16 {

namespace {

// Bit 0x80 of an entry means held; masking the key to its low byte keeps the index within 0..255.
bool keyDown(const WindowSystem& ws, UINT vk) { return (ws.asyncKeyState[vk & 0xFF] & 0x80) != 0; }

// Built from the async table, so the flags describe the buttons and modifiers at routing time, not
// when the program reads the message.
WPARAM mouseKeyFlags(const WindowSystem& ws) {
  WPARAM flags = 0;
  if (keyDown(ws, VK_LBUTTON)) flags |= MK_LBUTTON;
  if (keyDown(ws, VK_RBUTTON)) flags |= MK_RBUTTON;
  if (keyDown(ws, VK_MBUTTON)) flags |= MK_MBUTTON;
  if (keyDown(ws, VK_SHIFT)) flags |= MK_SHIFT;
  if (keyDown(ws, VK_CONTROL)) flags |= MK_CONTROL;
  return flags;
}

UINT buttonVirtualKey(MouseButton b) {
  switch (b) {
    case MouseButton::Right: return VK_RBUTTON;
    case MouseButton::Middle: return VK_MBUTTON;
    default: return VK_LBUTTON;
  }
}

// The client-area message for a button event; the non-client one is WM_NC* = this - 0x160.
UINT clientButtonMessage(MouseButton b, bool down) {
  switch (b) {
    case MouseButton::Right: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case MouseButton::Middle: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
  }
}

// 0x200 - 0xA0 = 0x160; for example WM_LBUTTONDOWN (0x201) minus it gives WM_NCLBUTTONDOWN (0xA1).
constexpr UINT kClientToNonClient = WM_MOUSEMOVE - WM_NCMOUSEMOVE;
// Adding 2 turns a down message into its double-click message, and this works for the non-client
// ones too: 0xA1 + 2 is WM_NCLBUTTONDBLCLK.
constexpr UINT kDownToDoubleClick = WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;

// A press pairs with the one remembered if it has the same window and message, comes within
// doubleClickTime, and lies within half the double-click box on each axis. A matched pair clears
// the memory, so a third quick press starts a new pair instead of making a second double click.
// Every call records or clears the memory, even for windows that will not get double clicks.
bool isDoubleClick(WindowSystem& ws, HWND target, UINT message, POINT pt) {
  const ClickMemory& last = ws.lastClick;
  const Millis now = ws.now();
  const bool doubled = last.valid && last.window == target && last.message == message &&
                       now - last.time <= ws.doubleClickTime &&
                       std::abs(pt.x - last.pos.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                       std::abs(pt.y - last.pos.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  if (doubled) {
    ws.lastClick.valid = false;
  } else {
    ws.lastClick = ClickMemory{target, message, now, pt, true};
  }
  return doubled;
}

// Coordinates are packed as 16-bit words, so negative values wrap and GET_X_LPARAM sign-extends
// them back. m.pt is always the screen cursor, whatever coordinates lParam holds.
void postMouse(HWND target, UINT message, WPARAM wParam, POINT p) {
  WindowSystem& ws = windowSystem();
  MSG m;
  m.hwnd = target;
  m.message = message;
  m.wParam = wParam;
  m.lParam = MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
  m.time = static_cast<DWORD>(ws.now());
  m.pt = ws.cursorPos;
  ws.queue.postInput(m);
}

// A click in a child window is announced to its ancestors.
void notifyParentsOfClick(HWND target, UINT message, POINT screenPt) {
  // The walk goes up while the current window is a child without WS_EX_NOPARENTNOTIFY. The first
  // child with the flag ends it, so neither its parent nor any window above hears of the click.
  // Each parent gets the point in its own client coordinates. The window is looked up again at
  // every step, so a window destroyed during the send ends the walk.
  HWND cur = target;
  for (const Window* c = windowOf(cur); c && c->isChild() && !(c->exStyle & WS_EX_NOPARENTNOTIFY); c = windowOf(cur)) {
    cur = c->parent;
    POINT p = screenPt;
    ScreenToClient(cur, &p);
    sendTo(cur, WM_PARENTNOTIFY, message, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
  }
}

void routeMouse(const InputEvent& e) {
  WindowSystem& ws = windowSystem();
  // The cursor is updated first so that every message posted below carries the new position in
  // m.pt.
  ws.cursorPos = e.pos;
  const bool down = e.kind == InputEvent::Kind::ButtonDown;
  const bool up = e.kind == InputEvent::Kind::ButtonUp;
  // The button state changes before the capture check, so GetAsyncKeyState sees it whichever path
  // the event takes.
  if (down) ws.asyncKeyState[buttonVirtualKey(e.button)] |= 0x80;
  if (up) ws.asyncKeyState[buttonVirtualKey(e.button)] &= static_cast<BYTE>(~0x80);
  const UINT clientMessage = (down || up) ? clientButtonMessage(e.button, down) : WM_MOUSEMOVE;

  // While a live window holds the capture, it gets every mouse event as a client message in its
  // client coordinates, with no hit test, activation or double-click check.
  if (HWND cap = ws.capture; windowOf(cap)) {
    POINT p = e.pos;
    ScreenToClient(cap, &p);
    postMouse(cap, clientMessage, mouseKeyFlags(ws), p);
    return;
  }

  HWND target = WindowFromPoint(e.pos);
  if (!target || target == ws.desktopHandle()) return;
  const HWND top = topLevelOf(target);
  if (const Window* t = windowOf(top); !t || !t->enabled()) return;

  const LRESULT hit =
      sendTo(target, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(e.pos.x), static_cast<WORD>(e.pos.y)));
  // Each send can run program code that destroys the target, so the target is looked up again
  // after each one.
  if (!windowOf(target)) return;
  sendTo(target, WM_SETCURSOR, target.value(), MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(clientMessage)));
  if (!windowOf(target) || hit == HTNOWHERE || hit == HTERROR) return;

  // Only a press on a window under an inactive top-level window asks WM_MOUSEACTIVATE. The two
  // "eat" answers swallow the click. MA_NOACTIVATE neither activates nor swallows.
  if (down && top != ws.active) {
    const LRESULT how = sendTo(target, WM_MOUSEACTIVATE, top.value(),
                               MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(clientMessage)));
    if (how == MA_ACTIVATE || how == MA_ACTIVATEANDEAT) activateWindow(top, WA_CLICKACTIVE);
    if (how == MA_ACTIVATEANDEAT || how == 4 /* MA_NOACTIVATEANDEAT */ || !windowOf(target)) return;
  }
  if (down) notifyParentsOfClick(target, clientMessage, e.pos);
  if (!windowOf(target)) return;

  const bool inClient = hit == HTCLIENT;
  // A non-client hit is turned into its WM_NC* message through the fixed offset.
  UINT message = inClient ? clientMessage : clientMessage - kClientToNonClient;
  if (down) {
    const Window* w = windowOf(target);
    // Non-client double clicks are always delivered; client ones need CS_DBLCLKS. isDoubleClick
    // runs before the class test, so the click memory changes even for windows without that style.
    const bool wantsDoubleClicks = !inClient || (w->windowClass && (w->windowClass->style & CS_DBLCLKS));
    if (isDoubleClick(ws, target, message, e.pos) && wantsDoubleClicks) message += kDownToDoubleClick;
  }
  if (inClient) {
    POINT p = e.pos;
    ScreenToClient(target, &p);
    postMouse(target, message, mouseKeyFlags(ws), p);
  } else {
    // Non-client messages carry the hit code in wParam and screen coordinates in lParam.
    postMouse(target, message, static_cast<WPARAM>(hit), e.pos);
  }
}

void routeKey(const InputEvent& e) {
  WindowSystem& ws = windowSystem();
  const UINT vk = e.virtualKey & 0xFF;
  const bool down = e.kind == InputEvent::Kind::KeyDown;
  const bool wasDown = keyDown(ws, vk);
  if (down) {
    // The toggle bit flips only on the change from up to down, so auto-repeat presses leave it
    // alone.
    if (!wasDown) ws.asyncKeyState[vk] ^= 0x01;  // toggled on each press
    ws.asyncKeyState[vk] |= 0x80;
  } else {
    ws.asyncKeyState[vk] &= static_cast<BYTE>(~0x80);
  }
  const bool alt = keyDown(ws, VK_MENU);
  const bool ctrl = keyDown(ws, VK_CONTROL);
  const HWND target = ws.focus ? ws.focus : ws.active;
  if (!target) return;
  // Keys with Alt (and Alt itself, and F10) are system keys; so is every key while no window
  // has the focus.
  const bool system = (alt && !ctrl) || vk == VK_MENU || vk == VK_F10 || !ws.focus;
  UINT message = down ? WM_KEYDOWN : WM_KEYUP;
  if (system) message = down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
  // The repeat count is 1, bit 29 means Alt is held, bit 30 means the key was already down, and a
  // release sets bits 30 and 31. For example, first press of F with Alt held gives 0x20000001, and
  // its release gives 0xE0000001.
  DWORD lParam = 1;
  if (alt) lParam |= 1u << 29;
  if (wasDown) lParam |= 1u << 30;
  if (!down) lParam |= (1u << 30) | (1u << 31);
  MSG m;
  m.hwnd = target;
  m.message = message;
  m.wParam = vk;
  // Going through int32 sign-extends the value, so the top bit stays negative if LPARAM is wider.
  m.lParam = static_cast<LPARAM>(static_cast<std::int32_t>(lParam));
  m.time = static_cast<DWORD>(ws.now());
  m.pt = ws.cursorPos;
  ws.queue.postInput(m);
}

// Characters that no key of the US layout gives (accented letters) arrive as text.
void routeText(const InputEvent& e) {
  WindowSystem& ws = windowSystem();
  const HWND target = ws.focus;
  if (!target) return;
  // Bytes below 0x80 are skipped and left to the key path. Each remaining byte becomes its own
  // WM_CHAR with a repeat count of 1.
  for (unsigned char c : e.text) {
    if (c < 0x80) continue;
    MSG m;
    m.hwnd = target;
    m.message = WM_CHAR;
    m.wParam = c;
    m.lParam = 1;
    m.time = static_cast<DWORD>(ws.now());
    m.pt = ws.cursorPos;
    ws.queue.postInput(m);
  }
}

}  // namespace

// Keeps GetKeyState in step with what the program has taken from its queue, not with the hardware,
// which asyncKeyState tracks. As in routeKey, the toggle bit flips only when a key goes from up to
// down.
void applyToKeyState(const MSG& m) {
  WindowSystem& ws = windowSystem();
  auto press = [&](UINT vk) {
    if (!(ws.keyState[vk] & 0x80)) ws.keyState[vk] ^= 0x01;
    ws.keyState[vk] |= 0x80;
  };
  auto release = [&](UINT vk) { ws.keyState[vk] &= static_cast<BYTE>(~0x80); };
  const UINT vk = static_cast<UINT>(m.wParam) & 0xFF;
  switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: press(vk); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: release(vk); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: press(VK_LBUTTON); break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP: release(VK_LBUTTON); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK: press(VK_RBUTTON); break;
    case WM_RBUTTONUP:
    case WM_NCRBUTTONUP: release(VK_RBUTTON); break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: press(VK_MBUTTON); break;
    case WM_MBUTTONUP: release(VK_MBUTTON); break;
    default: break;
  }
}

void routeInput(const InputEvent& event) {
  switch (event.kind) {
    case InputEvent::Kind::MouseMove:
    case InputEvent::Kind::ButtonDown:
    case InputEvent::Kind::ButtonUp: routeMouse(event); break;
    case InputEvent::Kind::KeyDown:
    case InputEvent::Kind::KeyUp: routeKey(event); break;
    case InputEvent::Kind::Text: routeText(event); break;
    case InputEvent::Kind::CloseRequest:
      // The close request is dropped if the main window no longer exists.
      if (HWND main = windowSystem().mainWindow; windowOf(main)) PostMessage(main, WM_CLOSE, 0, 0);
      break;
  }
}

}  // namespace win16
