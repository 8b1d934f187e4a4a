// Menu objects: creation, items and their states, menus from templates.
#include "menu.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "win16/kernel.h"
#include "window_system.h"

namespace win16 {

namespace {

// The bits an item keeps; the others only steer the call that adds or changes it.
constexpr UINT kItemFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR | MF_MENUBARBREAK |
                            MF_MENUBREAK | MF_HELP | MF_BITMAP;

// The search is depth-first: a submenu is searched at the place of its popup item, so the first
// match in item order wins, even a nested one. Popup items and separators never match an id. The
// result names the menu that holds the item, which may be a submenu of h.
std::optional<FoundItem> findByCommand(HMENU h, UINT id, int depth) {
  Menu* m = menuOf(h);
  // Nesting deeper than 16 levels below the starting menu is not searched.
  if (!m || depth > 16) return std::nullopt;  // a menu cannot hold itself, but a loop must not hang
  for (std::size_t i = 0; i < m->items.size(); ++i) {
    const MenuEntry& e = m->items[i];
    if (e.isPopup()) {
      if (auto sub = findByCommand(e.popup, id, depth + 1)) return sub;
    } else if (!e.isSeparator() && e.id == id) {
      return FoundItem{m, i};
    }
  }
  return std::nullopt;
}

// Only kItemFlags bits are kept. For a popup, idOrPopup is the submenu handle, which must name a
// live menu and is marked as a popup. Otherwise its low 16 bits form the id, so 0x12345 gives
// 0x2345. Separators and bitmaps get no text, and null text leaves it empty.
std::optional<MenuEntry> makeEntry(UINT flags, UINT idOrPopup, LPCSTR text) {
  MenuEntry e;
  e.flags = flags & kItemFlags;
  if (e.isPopup()) {
    e.popup = HMENU::fromParam(idOrPopup);
    if (!menuOf(e.popup)) return std::nullopt;
    menuOf(e.popup)->popup = true;
  } else {
    e.id = idOrPopup & 0xFFFF;
  }
  if (!e.isSeparator() && !(e.flags & MF_BITMAP) && text) e.text = text;
  return e;
}

// A template item with popupItems or MF_POPUP becomes a popup item whose submenu is built one
// level deeper. Any failure destroys the menu built so far, with the submenus already appended,
// and returns an empty handle. A count of zero gives an empty menu.
HMENU buildFromTemplate(const MenuTemplateItem* items, std::size_t count, bool popup, int depth) {
  if (depth > 16 || (count && !items)) return HMENU{};
  const HMENU h = menuSystem().create(popup);
  if (!h) return h;
  for (std::size_t i = 0; i < count; ++i) {
    const MenuTemplateItem& t = items[i];
    UINT flags = t.flags;
    UINT idOrPopup = t.id;
    if (t.popupItems || (flags & MF_POPUP)) {
      const HMENU sub = buildFromTemplate(t.popupItems, t.popupCount, true, depth + 1);
      if (!sub) {
        DestroyMenu(h);
        return HMENU{};
      }
      flags |= MF_POPUP;
      // The submenu's handle value travels in idOrPopup, where makeEntry reads it back with
      // HMENU::fromParam.
      idOrPopup = sub.value();
    }
    AppendMenu(h, flags, idOrPopup, t.text);
  }
  return h;
}

// Shared by DeleteMenu and RemoveMenu. The item is erased from the menu that holds it, which can
// be a submenu when the search is by command. The entry is copied before the erase so its popup
// handle is still known when destroyPopup asks for the submenu to go too.
bool changeItems(HMENU menu, UINT position, UINT flags, bool destroyPopup) {
  auto found = findItem(menu, position, flags);
  if (!found) return false;
  const MenuEntry removed = found->entry();
  found->menu->items.erase(found->menu->items.begin() + static_cast<std::ptrdiff_t>(found->index));
  if (destroyPopup && removed.isPopup()) DestroyMenu(removed.popup);
  return true;
}

}  // namespace

MenuSystem::MenuSystem(Session&) {
  // Made after the window system, so it is gone before the windows that name its menus.
  windowSystem();
}

HMENU MenuSystem::create(bool popup) {
  auto m = std::make_unique<Menu>();
  m->popup = popup;
  return menus_.insert(std::move(m));
}

// release takes the menu out of the table first, so h no longer resolves while its submenus are
// destroyed. Afterwards every systemMenus entry naming h is erased. An unknown handle does
// nothing.
void MenuSystem::destroy(HMENU h) {
  std::unique_ptr<Menu> m = menus_.release(h);
  if (!m) return;
  for (const MenuEntry& e : m->items)
    if (e.isPopup()) destroy(e.popup);
  for (auto it = systemMenus.begin(); it != systemMenus.end();)
    it = it->second == h ? systemMenus.erase(it) : std::next(it);
}

MenuSystem& menuSystem() { return Session::current().part<MenuSystem>(); }
// A null handle never reaches the table.
Menu* menuOf(HMENU h) { return h ? menuSystem().find(h) : nullptr; }

std::optional<FoundItem> findItem(HMENU menu, UINT item, UINT flags) {
  // By position, the index counts only this menu's own items. By command, the low 16 bits are
  // searched through every submenu.
  if (flags & MF_BYPOSITION) {
    Menu* m = menuOf(menu);
    if (!m || item >= m->items.size()) return std::nullopt;
    return FoundItem{m, item};
  }
  return findByCommand(menu, item & 0xFFFF, 0);
}

// Each '&' is dropped and the character after it is kept, so "&&" gives "&" and "Save &As" gives
// "Save As". A lone '&' at the end is kept.
std::string menuTextWithoutPrefix(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// Returns the lowercased character after the first single '&', skipping "&&" pairs. For example,
// "A&&B &Cut" gives 'c', and a trailing '&' gives 0.
char accessKeyOf(const std::string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    ++i;
  }
  return 0;
}

HMENU CreateMenu() { return menuSystem().create(false); }
HMENU CreatePopupMenu() { return menuSystem().create(true); }

BOOL DestroyMenu(HMENU menu) {
  if (!menuOf(menu)) return FALSE;
  menuSystem().destroy(menu);
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return menuOf(menu) ? TRUE : FALSE; }

HMENU LoadMenuIndirect(const MenuTemplate* t) {
  // The root is built as a menu bar, and its submenus as popups.
  if (!t || t->signature != MenuTemplate::kSignature) return HMENU{};
  return buildFromTemplate(t->items, t->count, false, 0);
}

HMENU LoadMenu(HINSTANCE instance, LPCSTR name) {
  if (!name) return HMENU{};
  const HRSRC res = FindResource(instance, name, RT_MENU);
  const std::span<const std::byte> bytes = ResourceBytes(instance, res);
  // The resource must be exactly one MenuTemplate. It is copied into a local so the fields are
  // read without depending on the alignment of the resource bytes.
  if (bytes.size() != sizeof(MenuTemplate)) return HMENU{};
  MenuTemplate t;
  std::memcpy(&t, bytes.data(), sizeof t);
  return LoadMenuIndirect(&t);
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT idOrPopup, LPCSTR text) {
  Menu* m = menuOf(menu);
  if (!m) return FALSE;
  auto e = makeEntry(flags, idOrPopup, text);
  // A popup item may not name the very menu it is being added to.
  if (!e || (e->isPopup() && e->popup == menu)) return FALSE;
  m->items.push_back(std::move(*e));
  return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT idOrPopup, LPCSTR text) {
  Menu* target = menuOf(menu);
  std::size_t index = 0;
  if (!target) return FALSE;
  if (flags & MF_BYPOSITION) {
    // By command, the new item goes before the found item, in whichever submenu holds it.
    index = std::min<std::size_t>(position, target->items.size());  // -1 appends
  } else {
    auto found = findItem(menu, position, flags);
    if (!found) return FALSE;
    target = found->menu;
    index = found->index;
  }
  auto e = makeEntry(flags, idOrPopup, text);
  if (!e || (e->isPopup() && e->popup == menu)) return FALSE;
  target->items.insert(target->items.begin() + static_cast<std::ptrdiff_t>(index), std::move(*e));
  return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT idOrPopup, LPCSTR text) {
  auto found = findItem(menu, position, flags);
  if (!found) return FALSE;
  auto e = makeEntry(flags, idOrPopup, text);
  if (!e || (e->isPopup() && e->popup == menu)) return FALSE;
  // The whole entry is replaced, so state bits missing from flags are cleared. A submenu the old
  // entry pointed to is not destroyed here.
  found->entry() = std::move(*e);
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  // DeleteMenu also destroys a popup item's submenu, while RemoveMenu leaves it alive.
  return changeItems(menu, position, flags, true) ? TRUE : FALSE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  return changeItems(menu, position, flags, false) ? TRUE : FALSE;
}

int EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  auto found = findItem(menu, item, flags);
  if (!found) return -1;
  MenuEntry& e = found->entry();
  // Returns the old MF_GRAYED and MF_DISABLED bits, or -1 when the item is not found. The new
  // state comes from the same bits of flags, so MF_ENABLED, which is zero, clears both.
  const int previous = static_cast<int>(e.flags & (MF_GRAYED | MF_DISABLED));
  e.flags = (e.flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return previous;
}

int CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  auto found = findItem(menu, item, flags);
  if (!found) return -1;
  MenuEntry& e = found->entry();
  // Returns the old MF_CHECKED bit and takes the new one from flags.
  const int previous = static_cast<int>(e.flags & MF_CHECKED);
  e.flags = (e.flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  return previous;
}

BOOL HiliteMenuItem(HWND hwnd, HMENU menu, UINT item, UINT flags) {
  auto found = findItem(menu, item, flags);
  if (!found) return FALSE;
  MenuEntry& e = found->entry();
  // MF_HILITE is kept on the item even though kItemFlags leaves it out. The bar is redrawn only
  // when menu is hwnd's menu bar.
  e.flags = (flags & MF_HILITE) ? (e.flags | MF_HILITE) : (e.flags & ~MF_HILITE);
  if (GetMenu(hwnd) == menu) DrawMenuBar(hwnd);
  return TRUE;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  auto found = findItem(menu, item, flags);
  if (!found) return static_cast<UINT>(-1);
  const MenuEntry& e = found->entry();
  if (e.isPopup()) {
    const Menu* sub = menuOf(e.popup);
    // A popup reports its submenu's item count, capped at 255, in the high byte above the low byte
    // of its flags. For example, 3 items with MF_POPUP (0x10) give 0x0310.
    const UINT count = sub ? static_cast<UINT>(std::min<std::size_t>(sub->items.size(), 0xFF)) : 0;
    return (count << 8) | (e.flags & 0xFF);
  }
  return e.flags;
}

int GetMenuItemCount(HMENU menu) {
  const Menu* m = menuOf(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  const Menu* m = menuOf(menu);
  if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size()) return static_cast<UINT>(-1);
  const MenuEntry& e = m->items[static_cast<std::size_t>(position)];
  // Popup items and out-of-range positions both give (UINT)-1.
  return e.isPopup() ? static_cast<UINT>(-1) : e.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  const Menu* m = menuOf(menu);
  if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size()) return HMENU{};
  const MenuEntry& e = m->items[static_cast<std::size_t>(position)];
  return e.isPopup() ? e.popup : HMENU{};
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int maxCount, UINT flags) {
  auto found = findItem(menu, item, flags);
  if (!found) return 0;
  const std::string& text = found->entry().text;
  // Without a usable buffer, the length of the text is returned, with '&' marks counted. Otherwise
  // at most maxCount-1 characters are copied and null-terminated, so "Open" with a maxCount of 3
  // gives "Op" and returns 2.
  if (!buffer || maxCount <= 0) return static_cast<int>(text.size());
  const int n = std::min<int>(static_cast<int>(text.size()), maxCount - 1);
  std::memcpy(buffer, text.data(), static_cast<std::size_t>(n));
  buffer[n] = '\0';
  return n;
}

}  // namespace win16
