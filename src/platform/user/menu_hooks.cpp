/*
 * Turns a window's default handling of menu input into the menu loop. Non-client clicks on the
 * menu bar or system box, and Alt, F10 and Alt+character keystrokes, become WM_SYSCOMMAND with
 * SC_MOUSEMENU or SC_KEYMENU, which are sent back to the same window. Those commands then start
 * tracking of the bar or the system menu. The menu system's altAlone flag carries state across key
 * messages, so that an Alt pressed and released with nothing in between opens the bar. Class menu
 * loading, menu destruction and class registration are handed to the menu and MDI code.
 */
#include "menu_hooks.h"

#include "mdi.h"
#include "menu.h"
#include "menu_tracking.h"
#include "system_menu.h"
#include "window_ops.h"

namespace win16 {

namespace {

// Bit 29 of a key message's lParam is set when Alt was down as the key was struck; WM_SYSCHAR
// opens the menu only with it.
constexpr LPARAM kAltHeld = 1 << 29;
// Bit 30 is set when the key was already down, so auto-repeats of Alt do not re-arm altAlone.
constexpr LPARAM kRepeat = 1 << 30;

// Handles SC_KEYMENU. The low word of lParam is the character typed with Alt, or 0 for a bare Alt
// or F10. For example, Alt+F on a top-level window gives ch 'F' and tracks the bar from that
// access key.
void keyMenu(Window& w, LPARAM lParam) {
  const char ch = static_cast<char>(LOWORD(static_cast<std::uintptr_t>(lParam)));
  if (w.isChild()) {
    // A child window has no menu bar: its MDI child's system menu answers "-", the top-level
    // window everything else.
    if (ch == '-' && isMdiChild(w))
      trackSystemMenu(w.handle, false);
    else
      sendTo(w.parent, WM_SYSCOMMAND, SC_KEYMENU, lParam);
    // The parent receives the same SC_KEYMENU and lParam, so the child itself never tracks a bar.
    return;
  }
  // A space (Alt+Space) opens the system menu; any other character, 0 included, goes to the menu
  // bar.
  if (ch == ' ')
    trackSystemMenu(w.handle, false);
  else
    trackMenuBarWithKey(w.handle, ch);
}

}  // namespace

HMENU loadClassMenu(HINSTANCE instance, const char* menuName) { return LoadMenu(instance, menuName); }
void destroyWindowMenu(HMENU menu) { DestroyMenu(menu); }

void registerMenuAndMdiClasses(WindowSystem& ws) {
  registerPopupMenuClass(ws);
  registerMdiClientClass(ws);
}

// result is set to 0 first and no case changes it; the return value alone says whether the message
// was consumed.
bool defaultMenuMessage(Window& w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  MenuSystem& ms = menuSystem();
  result = 0;
  switch (message) {
    case WM_NCLBUTTONDOWN: {
      const auto hit = static_cast<LRESULT>(wParam);
      // Only a click on a present menu bar, or on the system box of a WS_SYSMENU window, is taken.
      // The hit-test code travels in the command's low four bits, so SC_MOUSEMENU can tell the two
      // apart.
      if ((hit == HTMENU && hasMenuBar(w)) || (hit == HTSYSMENU && (w.style & WS_SYSMENU))) {
        sendTo(w.handle, WM_SYSCOMMAND, SC_MOUSEMENU | static_cast<WPARAM>(hit), lParam);
        return true;
      }
      return false;
    }
    case WM_SYSCOMMAND:
      // The low four bits of a system command carry other data, so the command is compared with
      // them masked off.
      switch (wParam & 0xFFF0) {
        case SC_MOUSEMENU:
          if ((wParam & 0x000F) == static_cast<WPARAM>(HTSYSMENU))
            trackSystemMenu(w.handle, true);
          else
            trackMenuBarWithMouse(w.handle, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
          return true;
        case SC_KEYMENU: keyMenu(w, lParam); return true;
        default:
          // A command the window's own system menu no longer offers is not carried out.
          return !systemCommandOffered(w, wParam);
      }
    case WM_SYSKEYDOWN:
      if (wParam == VK_MENU) {
        // A first Alt press arms altAlone. Any other key while Alt is down, or any plain key
        // press, disarms it, so Alt+F4 does not open the menu on release.
        if (!(lParam & kRepeat)) ms.altAlone = true;
      } else {
        ms.altAlone = false;
      }
      return false;
    case WM_KEYDOWN: ms.altAlone = false; return false;
    case WM_SYSKEYUP:
      // F10 opens the bar on release whatever came before it; Alt opens it only if nothing else
      // was pressed since it went down. An lParam of 0 means no character.
      if ((wParam == VK_MENU && ms.altAlone) || wParam == VK_F10) {
        ms.altAlone = false;
        sendTo(w.handle, WM_SYSCOMMAND, SC_KEYMENU, 0);
        return true;
      }
      return false;
    case WM_SYSCHAR:
      ms.altAlone = false;
      // Only printable characters typed with Alt held start keyboard menu entry; the message is
      // consumed either way.
      if ((lParam & kAltHeld) && wParam >= 0x20)
        sendTo(w.handle, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
      return true;
    // Returns false so that the rest of the default WM_NCDESTROY handling still runs.
    case WM_NCDESTROY: forgetSystemMenu(w.handle); return false;
    default: return false;
  }
}

}  // namespace win16
