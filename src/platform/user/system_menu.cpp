// GetSystemMenu and the standard system menu: Restore, Move, Size, Minimize, Maximize, Close,
// and Next for MDI children.
#include "system_menu.h"

#include "mdi.h"
#include "menu.h"
#include "window_ops.h"

namespace win16 {

namespace {

// Builds a new popup marked as a system menu. MDI children get Ctrl+F4 for Close and an extra Next
// item. The item states are then set for the window.
HMENU makeStandardSystemMenu(const Window& w) {
  const HMENU m = CreatePopupMenu();
  if (Menu* menu = menuOf(m)) menu->systemMenu = true;
  const bool child = isMdiChild(w);
  AppendMenu(m, MF_STRING, SC_RESTORE, "&Restore");
  AppendMenu(m, MF_STRING, SC_MOVE, "&Move");
  AppendMenu(m, MF_STRING, SC_SIZE, "&Size");
  AppendMenu(m, MF_STRING, SC_MINIMIZE, "Mi&nimize");
  AppendMenu(m, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
  AppendMenu(m, MF_SEPARATOR, 0, nullptr);
  AppendMenu(m, MF_STRING, SC_CLOSE, child ? "&Close\tCtrl+F4" : "&Close\tAlt+F4");
  if (child) {
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    AppendMenu(m, MF_STRING, SC_NEXTWINDOW, "Nex&t\tCtrl+F6");
  }
  updateSystemMenuStates(w, m);
  return m;
}

void setState(HMENU menu, WPARAM command, bool enabled) {
  EnableMenuItem(menu, static_cast<UINT>(command), MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

}  // namespace

// For a maximised window with WS_THICKFRAME, Restore is enabled, while Move, Size and Maximize are
// grayed.
void updateSystemMenuStates(const Window& w, HMENU menu) {
  const bool minOrMax = w.minimized() || w.maximized();
  setState(menu, SC_RESTORE, minOrMax);
  setState(menu, SC_MOVE, !w.maximized());
  setState(menu, SC_SIZE, (w.style & WS_THICKFRAME) && !minOrMax);
  setState(menu, SC_MINIMIZE, (w.style & WS_MINIMIZEBOX) && !w.minimized());
  setState(menu, SC_MAXIMIZE, (w.style & WS_MAXIMIZEBOX) && !w.maximized());
  setState(menu, SC_CLOSE, !(w.windowClass && (w.windowClass->style & CS_NOCLOSE)));
}

// The window's own copy is refreshed each time it is shown. Without one, a new menu is made for
// this showing only.
HMENU systemMenuToShow(const Window& w, bool& temporary) {
  auto& own = menuSystem().systemMenus;
  // A stored handle whose menu no longer exists counts as no copy.
  if (auto it = own.find(w.handle); it != own.end() && menuOf(it->second)) {
    temporary = false;
    updateSystemMenuStates(w, it->second);
    return it->second;
  }
  temporary = true;
  return makeStandardSystemMenu(w);
}

// Without an own copy, every command is offered, and so is any command outside the standard set.
bool systemCommandOffered(const Window& w, WPARAM command) {
  const auto& own = menuSystem().systemMenus;
  const auto it = own.find(w.handle);
  if (it == own.end() || !menuOf(it->second)) return true;
  // The low four bits are masked, so SC_MOVE plus 2 is checked as SC_MOVE.
  const WPARAM sc = command & 0xFFF0;
  if (sc != SC_RESTORE && sc != SC_MOVE && sc != SC_SIZE && sc != SC_MINIMIZE && sc != SC_MAXIMIZE && sc != SC_CLOSE &&
      sc != SC_NEXTWINDOW)
    return true;
  updateSystemMenuStates(w, it->second);
  const UINT state = GetMenuState(it->second, static_cast<UINT>(sc), MF_BYCOMMAND);
  // An answer of -1 means the item was removed from the menu.
  return state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED));
}

void forgetSystemMenu(HWND hwnd) {
  auto& own = menuSystem().systemMenus;
  if (auto it = own.find(hwnd); it != own.end()) {
    const HMENU m = it->second;
    // The entry is erased before the menu is destroyed, so the map never holds the dead handle.
    own.erase(it);
    DestroyMenu(m);
  }
}

// With revert, drops the window's copy and answers null. Otherwise it answers the stored copy, or
// makes and stores one, so later calls get the same handle.
HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  const Window* w = windowOf(hwnd);
  if (!w) return HMENU{};
  if (revert) {
    forgetSystemMenu(hwnd);
    return HMENU{};
  }
  auto& own = menuSystem().systemMenus;
  if (auto it = own.find(hwnd); it != own.end() && menuOf(it->second)) return it->second;
  const HMENU copy = makeStandardSystemMenu(*w);
  own[hwnd] = copy;
  return copy;
}

}  // namespace win16
