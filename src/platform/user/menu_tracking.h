// The modal menu loop: the menu bar, a window's system menu and TrackPopupMenu menus, used with
// the mouse and the keyboard while the loop keeps dispatching timers, paints and posted messages.
#pragma once

#include "menu.h"
#include "window.h"

namespace win16 {

class WindowSystem;

// The class of popup menu windows.
inline constexpr const char* kPopupMenuClass = "#32768";

struct OpenPopup {
  HMENU menu;
  HWND window;
  int selected = -1;
};

// Opens the menu bar of `w`: at the bar item under `screenPt` (mouse), or with its first item
// highlighted (keyboard, key 0), or at the item whose access key is `key`.
void trackMenuBarWithMouse(HWND w, POINT screenPt);
void trackMenuBarWithKey(HWND w, char key);
// Opens the system menu of `w` under its system box.
void trackSystemMenu(HWND w, bool byMouse);
BOOL trackPopupMenu(HMENU menu, UINT flags, POINT at, HWND owner);

// What the painters need: the highlighted bar item of `w` (-1 for none), an open popup.
int highlightedBarItem(HWND w);
const OpenPopup* openPopupOf(HWND popupWindow);

// The popup window class ("#32768"), registered with the window system.
void registerPopupMenuClass(WindowSystem& ws);

}  // namespace win16
