// The menu record and the session's menus: every HMENU names one Menu in the table below.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kernel/handle_table.h"
#include "kernel/session.h"
#include "win16/user.h"

namespace win16 {

class MenuTracker;

struct MenuEntry {
  UINT flags = 0;  // MF_ state and kind bits (MF_GRAYED, MF_CHECKED, MF_POPUP, MF_SEPARATOR...)
  UINT id = 0;     // the command id; unused for a popup
  HMENU popup;     // the submenu of an MF_POPUP item
  std::string text;

  bool isSeparator() const { return (flags & MF_SEPARATOR) != 0; }
  bool isPopup() const { return (flags & MF_POPUP) != 0; }
  bool isInactive() const { return (flags & (MF_GRAYED | MF_DISABLED)) != 0; }
};

struct Menu {
  std::vector<MenuEntry> items;
  bool popup = false;       // made by CreatePopupMenu (or as a submenu of a template)
  bool systemMenu = false;  // a window's system menu
};

class MenuSystem final : public SessionPart {
 public:
  explicit MenuSystem(Session& session);

  Menu* find(HMENU h) const { return menus_.find(h); }
  HMENU create(bool popup);
  void destroy(HMENU h);  // with every submenu

  // Windows whose system menu the program has asked for: their own copy.
  std::map<HWND, HMENU> systemMenus;
  // Alt went down and nothing else has been pressed since: its release opens the menu bar.
  bool altAlone = false;
  MenuTracker* tracker = nullptr;  // the open menu, while the menu loop runs

 private:
  HandleTable<Menu, HMENU> menus_;
};

MenuSystem& menuSystem();
Menu* menuOf(HMENU h);

// An item found by command (searched through submenus) or by position.
struct FoundItem {
  Menu* menu = nullptr;
  std::size_t index = 0;
  MenuEntry& entry() const { return menu->items[index]; }
};
std::optional<FoundItem> findItem(HMENU menu, UINT item, UINT flags);

// The text without its "&" prefix marks, and the access key ("&x" gives 'x'), 0 for none.
std::string menuTextWithoutPrefix(const std::string& text);
char accessKeyOf(const std::string& text);

}  // namespace win16
