// The modal menu loop. It holds the mouse capture and runs its own PeekMessage loop: mouse and
// key messages steer the menu, everything else (timers, paints, posted messages) is dispatched
// as usual. The chosen command is posted to the owner once the menu has closed.
#include "menu_tracking.h"

#include <cctype>
#include <optional>

#include "display/display.h"
#include "mdi.h"
#include "menu_hooks.h"
#include "menu_layout.h"
#include "system_menu.h"
#include "window_ops.h"

namespace win16 {

namespace {

// Bar tracks a window's menu bar, System its system menu shown as a popup, and Popup a menu opened
// by trackPopupMenu. The mode decides between WM_COMMAND and WM_SYSCOMMAND and whether the bar is
// hit-tested.
enum class MenuMode { Bar, System, Popup };

// A headless session has nobody to answer a menu: one left without input this long (virtual
// time, which timers move on) closes as if dismissed, instead of spinning for ever.
constexpr DWORD kHeadlessMenuPatience = 60000;
enum class MouseKind { Move, Down, Up, Other };

// The right button counts as the left only when TPM_RIGHTBUTTON was given; otherwise its messages
// are ignored.
MouseKind mouseKindOf(UINT message, bool rightButtonToo) {
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE: return MouseKind::Move;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: return MouseKind::Down;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP: return MouseKind::Up;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK: return rightButtonToo ? MouseKind::Down : MouseKind::Other;
    case WM_RBUTTONUP:
    case WM_NCRBUTTONUP: return rightButtonToo ? MouseKind::Up : MouseKind::Other;
    default: return MouseKind::Other;
  }
}

// Client and non-client mouse ranges; run() routes these messages to onMouse instead of
// dispatching them.
bool isMouseMessage(UINT m) {
  return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
}
bool isKeyMessage(UINT m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }

// Half-open test: the right and bottom edges lie outside, so neighbouring items never share a
// point.
bool contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Separators are the only entries the highlight skips; inactive items can be highlighted, though
// choose ignores them.
bool selectable(const MenuEntry& e) { return !e.isSeparator(); }

}  // namespace

// One menu session. Constructing it registers it as menuSystem().tracker, which menuLoopRunning,
// highlightedBarItem and openPopupOf read. Destroying it closes every popup and clears the
// registration. Callers construct it, start it with startBar or startPopup, then call run().
class MenuTracker {
 public:
  MenuTracker(MenuMode mode, HWND owner, UINT flags = 0) : mode_(mode), owner_(owner), flags_(flags) {
    menuSystem().tracker = this;
  }
  ~MenuTracker() {
    closePopupsFrom(0);
    menuSystem().tracker = nullptr;
  }
  MenuTracker(const MenuTracker&) = delete;
  MenuTracker& operator=(const MenuTracker&) = delete;

  MenuMode mode() const { return mode_; }
  HWND owner() const { return owner_; }
  int barSelected() const { return barSelected_; }
  // Lets a popup window look up its menu and selection through openPopupOf.
  const OpenPopup* popupOf(HWND window) const {
    for (const OpenPopup& p : popups_)
      if (p.window == window) return &p;
    return nullptr;
  }

  // Bar mode: starts with item `item` highlighted, its popup open when `drop`.
  bool startBar(HMENU bar, int item, bool drop) {
    bar_ = bar;
    barSelected_ = -1;
    selectBar(item, drop);
    return true;
  }
  bool startPopup(HMENU menu, POINT at, bool systemMenu) {
    const int screenH = GetSystemMetrics(SM_CYSCREEN);
    // The screen height is passed as flipTop, so a popup that does not fit below moves up to end
    // at the screen's bottom.
    return openPopup(menu, at, screenH, -1, systemMenu);
  }
  void setSystemBox(const RECT& box) { systemBox_ = box; }
  void setPressed(bool pressed) { pressedAtStart_ = pressed; }

  // Keyboard entry at an access key; true when that already ended the menu.
  void pressAccessKey(char ch) { accessKey(ch); }
  void pressKey(UINT vk) { navigate(vk); }

  void run();

 private:
  // ---- geometry ----
  RECT barOnScreen() const {
    // The bar's item strip in screen coordinates, computed the same way as for painting so that
    // hit-testing matches what is shown. It is empty when the owner window is gone.
    const Window* w = windowOf(owner_);
    if (!w) return RECT{};
    const RECT win = windowRectOnScreen(*w);
    RECT bar = offsetRect(menuBarRect(*w), win.left, win.top);
    bar.bottom -= 1;  // the line under the bar is not part of an item
    return menuItemStrip(*w, bar);
  }
  int barItemAt(POINT p) const {
    const Menu* m = menuOf(bar_);
    // Only Bar mode has a bar to hit. Separators are skipped, so a point on one finds no item.
    if (mode_ != MenuMode::Bar || !m) return -1;
    const std::vector<RECT> rects = layoutBarItems(*m, barOnScreen());
    for (std::size_t i = 0; i < rects.size(); ++i)
      if (selectable(m->items[i]) && contains(rects[i], p)) return static_cast<int>(i);
    return -1;
  }
  // The deepest open popup under the point and the item there (-1 for none).
  std::pair<int, int> popupItemAt(POINT p) const {
    // The search runs from the deepest popup up, since a submenu may overlap its parent. The first
    // window containing the point wins, even when the point lies on a separator or the border
    // (index -1).
    for (int level = static_cast<int>(popups_.size()) - 1; level >= 0; --level) {
      const OpenPopup& o = popups_[static_cast<std::size_t>(level)];
      const Window* w = windowOf(o.window);
      const Menu* m = menuOf(o.menu);
      if (!w || !m) continue;
      const RECT r = windowRectOnScreen(*w);
      if (!contains(r, p)) continue;
      const POINT local{p.x - r.left, p.y - r.top};
      const std::vector<RECT> rects = layoutPopupItems(*m);
      for (std::size_t i = 0; i < rects.size(); ++i)
        if (selectable(m->items[i]) && contains(rects[i], local)) return {level, static_cast<int>(i)};
      return {level, -1};
    }
    return {-1, -1};
  }

  // ---- opening and closing ----
  // Opens `menu` with its top-left corner at `at`; `flipTop` is where its bottom goes when it
  // does not fit below.
  bool openPopup(HMENU menu, POINT at, int flipTop, int indexInParent, bool systemMenu) {
    // WM_INITMENUPOPUP is sent before anything is measured, so the owner may still change the
    // items. The index is sent as 0 when there is no parent item, and the high word is 1 for a
    // system menu. The menu and owner are checked again afterwards.
    sendTo(owner_, WM_INITMENUPOPUP, menu.param(),
           MAKELPARAM(static_cast<WORD>(indexInParent < 0 ? 0 : indexInParent), systemMenu ? 1 : 0));
    const Menu* m = menuOf(menu);
    if (!m || !windowOf(owner_)) return false;
    const SIZE size = popupWindowSize(*m);
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    POINT p = at;
    // TPM_CENTERALIGN or TPM_RIGHTALIGN make `at` the popup's horizontal middle or right edge
    // instead of its left.
    if (flags_ & TPM_CENTERALIGN)
      p.x -= size.cx / 2;
    else if (flags_ & TPM_RIGHTALIGN)
      p.x -= size.cx;
    // The popup is kept on screen: pushed left from the right edge, and moved up to end at flipTop
    // if it would run off the bottom. Example: on a screen 480 high, a popup 100 high placed at y
    // 400 under a title whose top is 20 gets y = 20 - 100 = -80, then 0 after clamping.
    if (p.x + size.cx > screenW) p.x = screenW - size.cx;
    if (p.y + size.cy > screenH) p.y = flipTop - size.cy;
    p.x = std::max(0, p.x);
    p.y = std::max(0, p.y);
    const HWND w =
        CreateWindow(kPopupMenuClass, "", WS_POPUP, p.x, p.y, size.cx, size.cy, owner_, HMENU{}, HINSTANCE{}, nullptr);
    if (!w) return false;
    // The entry is added before UpdateWindow, so the paint triggered there can already find it
    // through openPopupOf.
    popups_.push_back(OpenPopup{menu, w, -1});
    // Shown on top with SWP_NOACTIVATE, so the active window does not change while the menu is up.
    SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    UpdateWindow(w);
    return true;
  }
  // Destroys popups from the deepest up to and including `level`. Each entry is removed before its
  // window is destroyed, so anything reached during destruction no longer finds it in popups_.
  void closePopupsFrom(std::size_t level) {
    while (popups_.size() > level) {
      const HWND w = popups_.back().window;
      popups_.pop_back();
      DestroyWindow(w);
    }
  }
  // Painted at once rather than waiting for a WM_PAINT from the loop, so the highlight moves
  // immediately.
  void repaint(const OpenPopup& o) {
    InvalidateRect(o.window, nullptr, FALSE);
    UpdateWindow(o.window);
  }
  // WM_MENUSELECT carries the submenu handle for a popup item and the command id otherwise. The
  // low word of lParam holds the item flags, plus MF_SYSMENU for a system menu; the high word
  // holds the menu.
  void announce(HMENU menu, int index) {
    const Menu* m = menuOf(menu);
    if (!m || index < 0 || static_cast<std::size_t>(index) >= m->items.size()) return;
    const MenuEntry& e = m->items[static_cast<std::size_t>(index)];
    const UINT flags = (e.flags & 0xFFFF) | (m->systemMenu ? MF_SYSMENU : 0);
    sendTo(owner_, WM_MENUSELECT, e.isPopup() ? e.popup.param() : e.id,
           MAKELPARAM(static_cast<WORD>(flags), menu.value()));
  }

  // Any open popups close first, even when the item is already selected. The bar is then redrawn,
  // and the new highlight comes from highlightedBarItem.
  void selectBar(int item, bool drop) {
    const Menu* m = menuOf(bar_);
    if (!m || item < 0 || static_cast<std::size_t>(item) >= m->items.size()) return;
    closePopupsFrom(0);
    barSelected_ = item;
    DrawMenuBar(owner_);
    announce(bar_, item);
    // The entry is copied, so the submenu handle used below does not depend on the menu's storage.
    const MenuEntry e = m->items[static_cast<std::size_t>(item)];
    if (!drop || !e.isPopup() || e.isInactive()) return;
    const RECT bar = barOnScreen();
    const RECT title = layoutBarItems(*m, bar)[static_cast<std::size_t>(item)];
    // The menu drops below its title's row; under the last row it clears the bar's line.
    const int below = title.bottom >= bar.bottom ? bar.bottom + 1 : title.bottom;
    openPopup(e.popup, POINT{title.left, below}, title.top, item, false);
  }
  void selectInPopup(std::size_t level, int index, bool openSubmenu) {
    if (level >= popups_.size()) return;
    // Closing, repainting and announcing happen only when the item changes or deeper popups are
    // open. A move within the same item does nothing here.
    if (popups_[level].selected != index || popups_.size() > level + 1) {
      closePopupsFrom(level + 1);
      popups_[level].selected = index;
      repaint(popups_[level]);
      announce(popups_[level].menu, index);
    }
    // A submenu opens only when this popup is the deepest one left.
    if (openSubmenu && popups_.size() == level + 1) openSubmenuOf(level);
  }
  bool openSubmenuOf(std::size_t level) {
    // Copied, because openPopup appends to popups_ and may move its elements.
    const OpenPopup o = popups_[level];
    const Menu* m = menuOf(o.menu);
    const Window* w = windowOf(o.window);
    if (!m || !w || o.selected < 0) return false;
    const MenuEntry e = m->items[static_cast<std::size_t>(o.selected)];
    if (!e.isPopup() || e.isInactive()) return false;
    const RECT r = windowRectOnScreen(*w);
    const RECT item = layoutPopupItems(*m)[static_cast<std::size_t>(o.selected)];
    // The submenu starts one pixel inside the parent's right edge, its first row level with the
    // selected item. If it does not fit below, its bottom goes to that item's bottom instead. The
    // system-menu flag is passed down.
    return openPopup(e.popup, POINT{r.right - 1, r.top + item.top - 1}, r.top + item.bottom, o.selected, m->systemMenu);
  }
  bool dropped() const { return !popups_.empty(); }
  // With no popup open the bar is the current menu; otherwise the deepest popup is.
  HMENU currentMenu() const { return popups_.empty() ? bar_ : popups_.back().menu; }
  int currentSelection() const { return popups_.empty() ? barSelected_ : popups_.back().selected; }

  // ---- choosing ----
  void choose(const MenuEntry& e, bool fromSystemMenu) {
    // Inactive, separator and submenu items choose nothing and leave the loop running. A chosen
    // item is only recorded here; run() posts it after the menu has closed.
    if (e.isInactive() || e.isSeparator() || e.isPopup()) return;
    // Items of a system menu, and any item in System mode, are sent as WM_SYSCOMMAND.
    const bool system = fromSystemMenu || mode_ == MenuMode::System;
    choice_ = std::make_pair(system ? WM_SYSCOMMAND : WM_COMMAND, e.id);
    done_ = true;
  }
  // Opens the submenu of the current item, or carries out a command item.
  void activateCurrent(bool selectFirst) {
    const HMENU menu = currentMenu();
    const Menu* m = menuOf(menu);
    const int index = currentSelection();
    if (!m || index < 0 || static_cast<std::size_t>(index) >= m->items.size()) return;
    const MenuEntry e = m->items[static_cast<std::size_t>(index)];
    if (!e.isPopup()) {
      choose(e, m->systemMenu);
      return;
    }
    if (popups_.empty())
      selectBar(index, true);
    else
      openSubmenuOf(popups_.size() - 1);
    // When a submenu actually opened, its first selectable item is highlighted, as keyboard use
    // expects.
    if (selectFirst && menu != currentMenu()) moveSelection(+1);
  }

  // ---- keyboard ----
  void moveSelection(int step) {
    if (popups_.empty()) return;
    OpenPopup& o = popups_.back();
    const Menu* m = menuOf(o.menu);
    if (!m || m->items.empty()) return;
    const int n = static_cast<int>(m->items.size());
    int i = o.selected;
    for (int tries = 0; tries < n; ++tries) {
      // The selection wraps around. With nothing selected, a step down starts at the first item
      // and a step up at the last. Example: with 4 items and item 3 selected, +1 gives 0. At most
      // n tries are made, so a menu of separators only keeps its selection.
      i = i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
      if (selectable(m->items[static_cast<std::size_t>(i)])) {
        selectInPopup(popups_.size() - 1, i, false);
        return;
      }
    }
  }
  void moveOnBar(int step) {
    const Menu* m = menuOf(bar_);
    if (!m || m->items.empty()) return;
    const int n = static_cast<int>(m->items.size());
    int i = barSelected_;
    for (int tries = 0; tries < n; ++tries) {
      // Wraps both ways; from title 0, a step of -1 goes to the last title.
      i = (i + step + n) % n;
      if (selectable(m->items[static_cast<std::size_t>(i)])) break;
    }
    // A dropped menu stays dropped while moving along the bar, with the new popup's first item
    // selected.
    const bool wasDropped = dropped();
    selectBar(i, wasDropped);
    if (wasDropped && dropped()) moveSelection(+1);
  }
  void navigate(UINT vk) {
    switch (vk) {
      case VK_ESCAPE:
        // Escape closes one level: the deepest popup, or in Bar mode the dropped popup, leaving
        // its title highlighted. With nothing left to close, it ends the menu.
        if (popups_.size() > 1 || (mode_ == MenuMode::Bar && dropped())) {
          closePopupsFrom(popups_.size() - 1);
          if (mode_ == MenuMode::Bar) DrawMenuBar(owner_);
        } else {
          done_ = true;
        }
        break;
      case VK_LEFT:
        // Left closes a submenu, or on the bar moves to the previous title.
        if (popups_.size() > 1)
          closePopupsFrom(popups_.size() - 1);
        else if (mode_ == MenuMode::Bar)
          moveOnBar(-1);
        break;
      case VK_RIGHT: {
        // Right opens the current item's submenu if it has one. When nothing opened, Bar mode
        // moves to the next title instead.
        const HMENU before = currentMenu();
        if (dropped()) activateSubmenuOnly();
        if (before == currentMenu() && mode_ == MenuMode::Bar) moveOnBar(+1);
        break;
      }
      case VK_UP:
      case VK_DOWN:
        // Up or Down on a title whose menu is not dropped drops it, with its first item selected.
        if (!dropped())
          activateCurrent(true);
        else
          moveSelection(vk == VK_DOWN ? +1 : -1);
        break;
      case VK_RETURN: activateCurrent(true); break;
      default: break;
    }
  }
  void activateSubmenuOnly() {
    const Menu* m = menuOf(currentMenu());
    const int index = currentSelection();
    if (!m || index < 0 || static_cast<std::size_t>(index) >= m->items.size()) return;
    if (m->items[static_cast<std::size_t>(index)].isPopup() && openSubmenuOf(popups_.size() - 1)) moveSelection(+1);
  }
  // Finds the first selectable item of the current menu whose access key matches, ignoring case,
  // selects it and activates it: a command is chosen, a submenu opens. With no match the owner is
  // asked through WM_MENUCHAR. The high word of its answer says whether to close, execute, select
  // or beep.
  void accessKey(char ch) {
    const char key = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const HMENU menu = currentMenu();
    const Menu* m = menuOf(menu);
    if (!m) return;
    for (std::size_t i = 0; i < m->items.size(); ++i) {
      if (accessKeyOf(m->items[i].text) != key || !selectable(m->items[i])) continue;
      if (popups_.empty())
        barSelected_ = -1, selectBar(static_cast<int>(i), false);
      else
        selectInPopup(popups_.size() - 1, static_cast<int>(i), false);
      activateCurrent(true);
      return;
    }
    // The low word of lParam carries MF_POPUP when a popup is current and MF_SYSMENU for a system
    // menu.
    const WORD kind = static_cast<WORD>((popups_.empty() ? 0 : MF_POPUP) | (m->systemMenu ? MF_SYSMENU : 0));
    const LRESULT r = sendTo(owner_, WM_MENUCHAR, static_cast<BYTE>(ch), MAKELPARAM(kind, menu.value()));
    const WORD action = HIWORD(static_cast<std::uintptr_t>(r));
    const int item = LOWORD(static_cast<std::uintptr_t>(r));
    if (action == MNC_CLOSE) {
      done_ = true;
    } else if ((action == MNC_EXECUTE || action == MNC_SELECT) && menuOf(menu) &&
               static_cast<std::size_t>(item) < menuOf(menu)->items.size() && menu == currentMenu()) {
      if (popups_.empty())
        selectBar(item, false);
      else
        selectInPopup(popups_.size() - 1, item, false);
      if (action == MNC_EXECUTE) activateCurrent(true);
    } else {
      MessageBeep(0);
    }
  }
  void onKey(MSG& m) {
    // Only the low byte of wParam is taken as the virtual key.
    const UINT vk = static_cast<UINT>(m.wParam) & 0xFF;
    switch (m.message) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        if (vk == VK_MENU)
          altPressed_ = true;
        else if (vk == VK_F10)
          done_ = true;
        else if (vk == VK_ESCAPE || vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN || vk == VK_RETURN)
          navigate(vk);
        else
          TranslateMessage(&m);
        break;
      case WM_KEYUP:
      case WM_SYSKEYUP:
        // Alt pressed and released inside the menu leaves it; the release of the Alt that
        // opened it does not.
        if (vk == VK_MENU && altPressed_) done_ = true;
        break;
      case WM_CHAR:
      case WM_SYSCHAR:
        // Control characters below space are never access keys.
        if (m.wParam >= 0x20) accessKey(static_cast<char>(m.wParam));
        break;
      default: break;
    }
  }

  // ---- mouse ----
  void onMouse(const MSG& msg) {
    const MouseKind kind = mouseKindOf(msg.message, (flags_ & TPM_RIGHTBUTTON) != 0);
    if (kind == MouseKind::Other) return;
    const POINT p = msg.pt;
    // `held` reads the button's current state, so a move with the button down drags the highlight
    // onto bar titles even when no menu is dropped.
    const bool held = GetKeyState(VK_LBUTTON) < 0 || ((flags_ & TPM_RIGHTBUTTON) && GetKeyState(VK_RBUTTON) < 0);
    const auto [level, index] = popupItemAt(p);
    const int barItem = level < 0 ? barItemAt(p) : -1;
    switch (kind) {
      case MouseKind::Move:
        if (level >= 0) {
          if (index >= 0) {
            // Moving over a popup item with the button down marks the menu as visited, so a later
            // release outside it closes the menu.
            if (held) visited_ = true;
            selectInPopup(static_cast<std::size_t>(level), index, true);
          }
        } else if (barItem >= 0 && barItem != barSelected_ && (dropped() || held)) {
          selectBar(barItem, true);
        }
        break;
      case MouseKind::Down:
        if (level >= 0) {
          if (index >= 0) selectInPopup(static_cast<std::size_t>(level), index, true);
        } else if (barItem >= 0) {
          // A second click on the open title closes the menu.
          if (barItem == barSelected_ && dropped() && !pressedAtStart_)
            done_ = true;
          else
            selectBar(barItem, true);
        } else if (mode_ == MenuMode::System && contains(systemBox_, p)) {
          // A double click on the system box closes the window, if its menu offers that.
          if (GetMessageTime() - openedAt_ <= static_cast<LONG>(GetDoubleClickTime()))
            if (const Window* w = windowOf(owner_); w && systemCommandOffered(*w, SC_CLOSE))
              choice_ = std::make_pair(WM_SYSCOMMAND, static_cast<UINT>(SC_CLOSE));
          done_ = true;
        } else {
          done_ = true;  // a click anywhere else dismisses the menu
        }
        pressedAtStart_ = false;
        break;
      case MouseKind::Up:
        if (level >= 0) {
          if (index >= 0) {
            const Menu* m = menuOf(popups_[static_cast<std::size_t>(level)].menu);
            if (m) choose(m->items[static_cast<std::size_t>(index)], m->systemMenu);
          }
        } else if (barItem >= 0) {
          const Menu* m = menuOf(bar_);
          // A release on a title ends the menu only for the selected title of a plain command;
          // over a title with a popup, the popup stays open.
          if (m && barItem == barSelected_ && !m->items[static_cast<std::size_t>(barItem)].isPopup()) {
            choose(m->items[static_cast<std::size_t>(barItem)], false);
            done_ = true;  // a grayed command on the bar does nothing, and the menu closes
          }
        } else if (visited_) {
          done_ = true;
        }
        pressedAtStart_ = false;
        break;
      default: break;
    }
  }

  // Checked before each message. It fails when the owner is gone or lost the capture, when in Bar
  // mode the owner's bar changed or vanished, when any popup's menu or window disappeared, or when
  // the bar shrank below the selected title. A popup selection past the end of a shrunken menu is
  // cleared instead.
  bool stillValid() {
    if (!windowOf(owner_) || GetCapture() != owner_) return false;
    if (mode_ == MenuMode::Bar && (GetMenu(owner_) != bar_ || !menuOf(bar_))) return false;
    for (OpenPopup& o : popups_) {
      const Menu* m = menuOf(o.menu);
      if (!m || !windowOf(o.window)) return false;
      if (o.selected >= static_cast<int>(m->items.size())) o.selected = -1;
    }
    if (const Menu* b = menuOf(bar_); b && barSelected_ >= static_cast<int>(b->items.size())) return false;
    return true;
  }

  MenuMode mode_;
  HWND owner_;
  UINT flags_;
  HMENU bar_;
  int barSelected_ = -1;
  std::vector<OpenPopup> popups_;
  bool done_ = false;
  // The message and command id to post to the owner; run() posts it once the menu has closed.
  std::optional<std::pair<UINT, UINT>> choice_;
  bool visited_ = false;
  bool altPressed_ = false;
  bool pressedAtStart_ = false;
  RECT systemBox_{};
  // The message time when the tracker was built, used for the system box's double click.
  LONG openedAt_ = GetMessageTime();
};

void MenuTracker::run() {
  // With the capture, all mouse input reaches this loop through the owner's queue; stillValid ends
  // the loop once it is lost.
  SetCapture(owner_);
  const bool headless = display().backend().isHeadless();
  DWORD lastInput = GetTickCount();
  while (!done_ && stillValid()) {
    MSG m;
    if (!PeekMessage(&m, HWND{}, 0, 0, PM_REMOVE)) {
      // Only a headless session gives up; the time is measured from the last mouse or key message.
      if (headless && GetTickCount() - lastInput > kHeadlessMenuPatience) break;
      // WM_ENTERIDLE with MSGF_MENU and the deepest popup window (0 when none). Its handler may
      // end or change the menu, so validity is checked again before waiting.
      sendTo(owner_, WM_ENTERIDLE, MSGF_MENU, popups_.empty() ? 0 : popups_.back().window.param());
      if (!done_ && stillValid()) WaitMessage();
      continue;
    }
    if (isMouseMessage(m.message) || isKeyMessage(m.message)) lastInput = GetTickCount();
    if (m.message == WM_QUIT) {
      // The program is ending: leave the menu and let its own loop see the request.
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (isMouseMessage(m.message))
      onMouse(m);
    else if (isKeyMessage(m.message))
      onKey(m);
    else
      DispatchMessage(&m);
  }
  // Popups close and the selection clears before DrawMenuBar, so the bar repaints without a
  // highlight. WM_MENUSELECT with 0xFFFF flags and no menu then tells the owner the menu closed.
  // The command is posted last, after the menu is gone.
  closePopupsFrom(0);
  barSelected_ = -1;
  if (GetCapture() == owner_) ReleaseCapture();
  if (!windowOf(owner_)) return;
  if (mode_ == MenuMode::Bar) DrawMenuBar(owner_);
  sendTo(owner_, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
  if (choice_) PostMessage(owner_, choice_->first, choice_->second, 0);
}

namespace {

bool menuLoopRunning() { return menuSystem().tracker != nullptr; }

// True when any non-separator item of the bar has this access key, ignoring case.
bool barHasAccessKey(HMENU bar, char key) {
  const Menu* m = menuOf(bar);
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(key)));
  if (m)
    for (const MenuEntry& e : m->items)
      if (!e.isSeparator() && accessKeyOf(e.text) == lower) return true;
  return false;
}

// A minimised window uses its whole rectangle. Otherwise the box is SM_CXSIZE wide at the left
// non-client inset, ending where the top inset ends and starting a caption height less one border
// above that.
RECT systemBoxOnScreen(const Window& w) {
  const RECT win = windowRectOnScreen(w);
  if (w.minimized()) return win;
  const RECT in = nonClientInsets(w.style, w.exStyle, false);
  const int top = win.top + in.top - GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYBORDER);
  return RECT{win.left + in.left, top, win.left + in.left + GetSystemMetrics(SM_CXSIZE), win.top + in.top};
}

}  // namespace

void trackMenuBarWithMouse(HWND hwnd, POINT screenPt) {
  const Window* w = windowOf(hwnd);
  if (!w || !hasMenuBar(*w) || menuLoopRunning()) return;
  // WM_INITMENU comes first, and the bar is read again after it, since the handler may replace the
  // menu.
  sendTo(hwnd, WM_INITMENU, GetMenu(hwnd).param(), 0);
  const HMENU bar = GetMenu(hwnd);
  if (!menuOf(bar)) return;
  MenuTracker t(MenuMode::Bar, hwnd);
  t.setPressed(true);
  // The window is looked up again, since WM_INITMENU may have destroyed it.
  const Window* again = windowOf(hwnd);
  if (!again) return;
  const RECT win = windowRectOnScreen(*again);
  RECT barRect = offsetRect(menuBarRect(*again), win.left, win.top);
  barRect.bottom -= 1;
  // A maximised MDI child's boxes at the ends of the bar act on the child.
  RECT childSystemBox, childRestoreBox;
  barRect = menuItemStrip(*again, barRect, &childSystemBox, &childRestoreBox);
  // Clicks on a maximised MDI child's restore or system box act on the child and open no bar menu.
  if (const HWND child = maximizedChildOfFrame(hwnd)) {
    if (contains(childRestoreBox, screenPt)) {
      PostMessage(child, WM_SYSCOMMAND, SC_RESTORE, 0);
      return;
    }
    if (contains(childSystemBox, screenPt)) {
      trackSystemMenu(child, true);
      return;
    }
  }
  const std::vector<RECT> rects = layoutBarItems(*menuOf(bar), barRect);
  int item = -1;
  for (std::size_t i = 0; i < rects.size(); ++i)
    if (!menuOf(bar)->items[i].isSeparator() && contains(rects[i], screenPt)) item = static_cast<int>(i);
  // A click on a separator or past the last title opens nothing; the tracker's destructor just
  // unregisters it.
  if (item < 0) return;
  t.startBar(bar, item, true);
  t.run();
}

void trackMenuBarWithKey(HWND hwnd, char key) {
  const Window* w = windowOf(hwnd);
  if (!w || menuLoopRunning()) return;
  if (!hasMenuBar(*w)) {
    // A window without a menu bar offers its system menu.
    if (key == 0 && (w->style & WS_SYSMENU))
      trackSystemMenu(hwnd, false);
    else if (key)
      MessageBeep(0);
    return;
  }
  // The access key is checked before WM_INITMENU, so a key the bar lacks never opens the menu. It
  // beeps unless the owner answers MNC_CLOSE.
  if (key && !barHasAccessKey(GetMenu(hwnd), key)) {
    // Not a key of the bar: the window may know it (an MDI frame opens a child's system menu).
    const LRESULT r = sendTo(hwnd, WM_MENUCHAR, static_cast<BYTE>(key), MAKELPARAM(0, GetMenu(hwnd).value()));
    if (HIWORD(static_cast<std::uintptr_t>(r)) != MNC_CLOSE) MessageBeep(0);
    return;
  }
  sendTo(hwnd, WM_INITMENU, GetMenu(hwnd).param(), 0);
  const HMENU bar = GetMenu(hwnd);
  const Menu* m = menuOf(bar);
  if (!m || m->items.empty()) return;
  MenuTracker t(MenuMode::Bar, hwnd);
  // The session starts on the first non-separator title, highlighted but not dropped.
  int first = 0;
  while (static_cast<std::size_t>(first) < m->items.size() && m->items[static_cast<std::size_t>(first)].isSeparator())
    ++first;
  if (static_cast<std::size_t>(first) >= m->items.size()) return;
  t.startBar(bar, first, false);
  if (key) t.pressAccessKey(key);  // may choose at once; the loop then ends straight away
  t.run();
}

void trackSystemMenu(HWND hwnd, bool byMouse) {
  const Window* w = windowOf(hwnd);
  if (!w || !(w->style & WS_SYSMENU) || menuLoopRunning()) return;
  bool temporary = false;
  // `temporary` reports that the menu shown must be destroyed here; every path after this point
  // does so.
  const HMENU menu = systemMenuToShow(*w, temporary);
  const Menu* m = menuOf(menu);
  // An emptied system menu offers nothing.
  if (!m || m->items.empty()) {
    if (temporary) DestroyMenu(menu);
    return;
  }
  sendTo(hwnd, WM_INITMENU, menu.param(), 0);
  // The window is looked up again, since WM_INITMENU may have destroyed it.
  if ((w = windowOf(hwnd))) {
    MenuTracker t(MenuMode::System, hwnd);
    const RECT box = systemBoxOnScreen(*w);
    t.setSystemBox(box);
    t.setPressed(byMouse);
    if (t.startPopup(menu, POINT{box.left, box.bottom}, true)) {
      // Opened by keyboard, the first selectable item is highlighted at once.
      if (!byMouse) t.pressKey(VK_DOWN);
      t.run();
    }
  }
  if (temporary) DestroyMenu(menu);
}

// Returns TRUE once the loop has run, whether or not a command was chosen; a chosen command
// arrives later as a posted WM_COMMAND.
BOOL trackPopupMenu(HMENU menu, UINT flags, POINT at, HWND owner) {
  if (!menuOf(menu) || !windowOf(owner) || menuLoopRunning()) return FALSE;
  sendTo(owner, WM_INITMENU, menu.param(), 0);
  if (!menuOf(menu) || !windowOf(owner)) return FALSE;
  MenuTracker t(MenuMode::Popup, owner, flags);
  t.setPressed(true);
  if (!t.startPopup(menu, at, false)) return FALSE;
  t.run();
  return TRUE;
}

// The bar item a running Bar-mode session has highlighted for window w, or -1; the menu bar is
// painted with this highlight.
int highlightedBarItem(HWND w) {
  const MenuTracker* t = menuSystem().tracker;
  return t && t->mode() == MenuMode::Bar && t->owner() == w ? t->barSelected() : -1;
}

const OpenPopup* openPopupOf(HWND popupWindow) {
  const MenuTracker* t = menuSystem().tracker;
  return t ? t->popupOf(popupWindow) : nullptr;
}

// Win32-style entry point; x and y are passed on as the popup's point.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  return trackPopupMenu(menu, flags, POINT{x, y}, owner);
}

}  // namespace win16
