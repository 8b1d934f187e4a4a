// Menus and accelerators.
#pragma once

#include <cstddef>

#include "win16/types.h"

namespace win16 {

// ---- Menu item flags ----
inline constexpr UINT MF_INSERT = 0x0000;
inline constexpr UINT MF_CHANGE = 0x0080;
inline constexpr UINT MF_APPEND = 0x0100;
inline constexpr UINT MF_DELETE = 0x0200;
inline constexpr UINT MF_REMOVE = 0x1000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_USECHECKBITMAPS = 0x0200;
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_BITMAP = 0x0004;
inline constexpr UINT MF_OWNERDRAW = 0x0100;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_MENUBARBREAK = 0x0020;
inline constexpr UINT MF_MENUBREAK = 0x0040;
inline constexpr UINT MF_UNHILITE = 0x0000;
inline constexpr UINT MF_HILITE = 0x0080;
inline constexpr UINT MF_SYSMENU = 0x2000;
inline constexpr UINT MF_HELP = 0x4000;
inline constexpr UINT MF_MOUSESELECT = 0x8000;

// ---- TrackPopupMenu ----
inline constexpr UINT TPM_LEFTBUTTON = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;

// WM_ENTERIDLE wParam while a menu is open
inline constexpr WPARAM MSGF_MENU = 2;

// WM_MENUCHAR answers (high word)
inline constexpr WORD MNC_IGNORE = 0;
inline constexpr WORD MNC_CLOSE = 1;
inline constexpr WORD MNC_EXECUTE = 2;
inline constexpr WORD MNC_SELECT = 3;

// ---- Menu templates ----
// A menu resource is C++ data registered with RegisterResource(instance, RT_MENU, name,
// template). The template and every item array must live as long as the session:
//
//   constexpr MenuTemplateItem kFile[] = {MenuItem("&Open...", 1005), MenuSeparator(),
//                                         MenuItem("E&xit", 1001)};
//   constexpr MenuTemplateItem kBar[] = {MenuPopup("&File", kFile), MenuItem("&Setup", 1006)};
//   constexpr MenuTemplate kAppMenu = MakeMenuTemplate(kBar);
struct MenuTemplateItem {
  const char* text = nullptr;
  UINT id = 0;
  UINT flags = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR, MF_HELP, MF_MENUBREAK...
  const MenuTemplateItem* popupItems = nullptr;  // set for a popup (MF_POPUP is implied)
  std::size_t popupCount = 0;
};

struct MenuTemplate {
  static constexpr DWORD kSignature = 0x554E454D;  // "MENU": tells a template from stray bytes
  DWORD signature = kSignature;
  const MenuTemplateItem* items = nullptr;
  std::size_t count = 0;
};

constexpr MenuTemplateItem MenuItem(const char* text, UINT id, UINT flags = 0) {
  return MenuTemplateItem{text, id, flags, nullptr, 0};
}
constexpr MenuTemplateItem MenuSeparator() { return MenuTemplateItem{nullptr, 0, MF_SEPARATOR, nullptr, 0}; }
template <std::size_t N>
constexpr MenuTemplateItem MenuPopup(const char* text, const MenuTemplateItem (&items)[N], UINT flags = 0) {
  return MenuTemplateItem{text, 0, flags | MF_POPUP, items, N};
}
template <std::size_t N>
constexpr MenuTemplate MakeMenuTemplate(const MenuTemplateItem (&items)[N]) {
  return MenuTemplate{MenuTemplate::kSignature, items, N};
}

// ---- Menus ----
HMENU CreateMenu();
HMENU CreatePopupMenu();
HMENU LoadMenu(HINSTANCE instance, LPCSTR name);  // name: a string, "#n" or MAKEINTRESOURCE(n)
HMENU LoadMenuIndirect(const MenuTemplate* menuTemplate);
BOOL DestroyMenu(HMENU menu);  // and every submenu
BOOL IsMenu(HMENU menu);

// For MF_POPUP items `idOrPopup` is the submenu's handle value (HMENU.param()).
BOOL AppendMenu(HMENU menu, UINT flags, UINT idOrPopup, LPCSTR text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT idOrPopup, LPCSTR text);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT idOrPopup, LPCSTR text);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);  // destroys a popup it removes
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);  // leaves a popup it removes alive

// The previous MF_GRAYED/MF_DISABLED (or MF_CHECKED) bits, or -1 when the item does not exist.
int EnableMenuItem(HMENU menu, UINT item, UINT flags);
int CheckMenuItem(HMENU menu, UINT item, UINT flags);
BOOL HiliteMenuItem(HWND hwnd, HMENU menu, UINT item, UINT flags);
// The item's flags (a popup's item count in the high byte), or -1.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuItemCount(HMENU menu);              // -1 for no menu
UINT GetMenuItemID(HMENU menu, int position);  // -1 (as UINT) for a popup or no item
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int maxCount, UINT flags);

HMENU GetMenu(HWND hwnd);
BOOL SetMenu(HWND hwnd, HMENU menu);
void DrawMenuBar(HWND hwnd);
HMENU GetSystemMenu(HWND hwnd, BOOL revert);

// Modal: returns when an item was chosen (posted to `owner` as WM_COMMAND) or the menu dismissed.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* keepOpen);

// ---- Accelerators ----
inline constexpr BYTE FVIRTKEY = 0x01;
inline constexpr BYTE FNOINVERT = 0x02;
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;
inline constexpr BYTE FENDOFTABLE = 0x80;  // marks the last entry of a table (optional here)

// One entry of an accelerator resource: an array of these registered with
// RegisterResource(instance, RT_ACCELERATOR, name, array). Without FVIRTKEY, key is a character.
struct ACCEL {
  BYTE fVirt = 0;
  WORD key = 0;
  WORD cmd = 0;
};

HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name);
int TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg);

}  // namespace win16
