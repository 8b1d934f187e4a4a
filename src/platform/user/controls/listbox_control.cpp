// The LISTBOX control, single selection: sorted or not, driven by the mouse, the keys and the
// LB_ messages, with its vertical scroll bar; with LBS_NOTIFY it reports LBN_SELCHANGE and
// LBN_DBLCLK to its parent.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "control_draw.h"
#include "control_records.h"
#include "ctl_color.h"
#include "dialog_codes.h"
#include "dir_listing.h"
#include "listbox.h"
#include "scrollbar_track.h"
#include "text_measure.h"
#include "win16/scroll_codes.h"

namespace win16 {

namespace {

// The room left of each item's text.
constexpr int kTextMargin = 2;

// One record per list window. selected is -1 with nothing chosen; top is the index of the first
// visible row; combo stays null unless attachListToCombo sets it.
struct ListBox {
  std::vector<std::string> items;
  int selected = -1;
  int top = 0;
  HFONT font;
  bool focused = false;
  bool tracking = false;  // the mouse button went down on the list and is held
  bool wantsScrollBar = false;
  HWND combo;  // the combo box this list drops down for
};

ListBox* listOf(HWND h) { return recordOf<ListBox>(h); }
DWORD styleOf(HWND h) { return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)); }
int count(const ListBox& l) { return static_cast<int>(l.items.size()); }
// Only the low 16 bits count, read as signed, so 0xFFFF is -1 and never valid.
bool validIndex(const ListBox& l, WPARAM i) {
  return static_cast<int>(static_cast<std::int16_t>(i)) >= 0 &&
         static_cast<int>(static_cast<std::int16_t>(i)) < count(l);
}
// The same signed low word, so 0xFFFF gives -1, the "none" or "end" index.
int indexOf(WPARAM w) { return static_cast<std::int16_t>(LOWORD(w)); }

int itemHeight(HWND h, const ListBox& l) {
  MeasuringDC dc(h, fontOrSystem(l.font));
  // At least 1, so the divisions by it never divide by zero.
  return std::max(1, lineHeight(dc.get()));
}

int visibleCount(HWND h, const ListBox& l) {
  RECT r;
  GetClientRect(h, &r);
  // At least one row counts as visible, even in a list shorter than an item.
  return std::max(1, (r.bottom - r.top) / itemHeight(h, l));
}

// Keeps the scroll bar's range and position in step with the items; the bar shows only while
// there are more items than fit.
void updateScrollBar(HWND h) {
  ListBox* l = listOf(h);
  if (!l || !l->wantsScrollBar) return;
  // The largest useful top: 10 items with 4 visible give 6. Every top set by scrolling or
  // LB_SETTOPINDEX is clamped here into 0..6.
  const int most = std::max(0, count(*l) - visibleCount(h, *l));
  l->top = std::clamp(l->top, 0, most);
  const int top = l->top;
  SetScrollRange(h, SB_VERT, 0, most, FALSE);
  // top was copied before SetScrollRange, and the record is looked up again; the position is set
  // only while the bar is shown.
  if ((l = listOf(h)) && most > 0) SetScrollPos(h, SB_VERT, top, TRUE);
}

// Without LBS_NOINTEGRALHEIGHT the list shrinks to show only whole items.
void fitWholeItems(HWND h) {
  const ListBox* l = listOf(h);
  // Drop-down lists and LBS_NOINTEGRALHEIGHT lists keep their size.
  if (!l || l->combo || (styleOf(h) & LBS_NOINTEGRALHEIGHT)) return;
  RECT client, window;
  GetClientRect(h, &client);
  const int height = itemHeight(h, *l);
  // Example: a client 50 high with items 16 high leaves 2 spare, so the window shrinks by 2 to
  // show three whole rows. A list shorter than one item is left as it is.
  const int spare = client.bottom % height;
  if (spare == 0 || client.bottom < height) return;
  GetWindowRect(h, &window);
  SetWindowPos(h, HWND{}, 0, 0, window.right - window.left, window.bottom - window.top - spare,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void redraw(HWND h) {
  updateScrollBar(h);
  InvalidateRect(h, nullptr, TRUE);
}

void scrollIntoView(HWND h, ListBox& l, int index) {
  if (index < 0) return;
  const int visible = visibleCount(h, l);
  // Example: 4 visible, top 0, index 6: top becomes 3, so the item is the last visible row.
  if (index < l.top)
    l.top = index;
  else if (index >= l.top + visible)
    l.top = index - visible + 1;
}

void notify(HWND h, WORD code) {
  if (styleOf(h) & LBS_NOTIFY) notifyParent(h, code);
}

// Selects an item as the user did, telling the parent when the choice changed.
void choose(HWND h, int index) {
  ListBox* l = listOf(h);
  if (!l || count(*l) == 0) return;
  // Clamping stops the keys and drags at the first and last items.
  index = std::clamp(index, 0, count(*l) - 1);
  scrollIntoView(h, *l, index);
  const bool changed = index != l->selected;
  l->selected = index;
  redraw(h);
  // The parent hears of the change only after the list is redrawn, and only when the index
  // differs.
  if (changed) notify(h, LBN_SELCHANGE);
}

int addSorted(ListBox& l, std::string text) {
  // upper_bound places the new text after any equal ones, so equal texts keep the order in which
  // they were added.
  const auto at =
      std::upper_bound(l.items.begin(), l.items.end(), text,
                       [](const std::string& a, const std::string& b) { return compareListText(a, b) < 0; });
  const int index = static_cast<int>(at - l.items.begin());
  l.items.insert(at, std::move(text));
  return index;
}

LRESULT insertItem(HWND h, ListBox& l, int index, const char* text, bool sorted) {
  std::string s = text ? text : "";
  int at = 0;
  if (sorted) {
    at = addSorted(l, std::move(s));
  } else {
    // -1 means the end; any other index outside 0..count gives LB_ERR.
    if (index == -1) index = count(l);
    if (index < 0 || index > count(l)) return LB_ERR;
    l.items.insert(l.items.begin() + index, std::move(s));
    at = index;
  }
  // The selection follows its item: with item 2 selected, an insert at 2 moves it to 3. With no
  // selection (-1) nothing changes.
  if (l.selected >= at) ++l.selected;
  redraw(h);
  return at;
}

LRESULT deleteItem(HWND h, ListBox& l, WPARAM wParam) {
  if (!validIndex(l, wParam)) return LB_ERR;
  const int index = indexOf(wParam);
  l.items.erase(l.items.begin() + index);
  // Deleting the selected item leaves none selected; items after it shift down one.
  if (l.selected == index)
    l.selected = -1;
  else if (l.selected > index)
    --l.selected;
  redraw(h);
  // The answer is the number of items left.
  return count(l);
}

// The first item after `start` (wrapping round) whose text begins with `prefix`.
int findPrefix(const ListBox& l, int start, std::string_view prefix) {
  const int n = count(l);
  if (n == 0) return -1;
  // Example: with 5 items and start 3 it tries 4, 0, 1, 2, 3; an out-of-range start searches from
  // item 0.
  if (start < -1 || start >= n) start = -1;
  for (int k = 1; k <= n; ++k) {
    const int i = (start + k) % n;
    const std::string& item = l.items[static_cast<std::size_t>(i)];
    // The comparison ignores case; an empty prefix matches the first item after start.
    if (item.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), item.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        }))
      return i;
  }
  return -1;
}

LRESULT addDirectory(HWND h, UINT attributes, const char* pattern) {
  // A null pattern lists "*.*"; an unreadable directory gives LB_ERR.
  const auto entries = directoryEntries(pattern ? pattern : "*.*", attributes);
  if (!entries) return LB_ERR;
  LRESULT last = LB_ERR;
  for (const std::string& e : *entries) {
    // The record is looked up again for each entry; if it is gone the result is LB_ERR.
    ListBox* l = listOf(h);
    if (!l) return LB_ERR;
    // The answer is the index of the last entry added, or LB_ERR when there were none.
    last = insertItem(h, *l, -1, e.c_str(), (styleOf(h) & LBS_SORT) != 0);
  }
  return last;
}

int itemAt(HWND h, const ListBox& l, int y) {
  // Negative y rounds down, so rows above the list count backwards: with items 16 high, y -1 and
  // -16 give top - 1 and y -17 gives top - 2. mouseMove relies on this to scroll up.
  return l.top + (y < 0 ? -1 - (-y - 1) / itemHeight(h, l) : y / itemHeight(h, l));
}

// ---- Keys and mouse ----

void keyDown(HWND h, WPARAM vk) {
  ListBox* l = listOf(h);
  if (!l || count(*l) == 0) return;
  // A page is one row less than the visible rows, so one row stays in view; never less than 1.
  const int page = std::max(1, visibleCount(h, *l) - 1);
  const int cur = l->selected;
  switch (vk) {
    case VK_UP:
    // With nothing selected, Up picks the first item, and Down picks it too (-1 + 1).
    case VK_LEFT: choose(h, cur < 0 ? 0 : cur - 1); break;
    case VK_DOWN:
    case VK_RIGHT: choose(h, cur + 1); break;
    case VK_PRIOR: choose(h, cur - page); break;
    case VK_NEXT: choose(h, cur + page); break;
    case VK_HOME: choose(h, 0); break;
    case VK_END: choose(h, count(*l) - 1); break;
    default: break;
  }
}

// The first item after `start` (wrapping round) whose first character other than a blank is
// `c`: items indented to show a tree (the Open dialog's directories) are found by their names.
int findFirstLetter(const ListBox& l, int start, char c) {
  const int n = count(l);
  if (start < -1 || start >= n) start = -1;
  const auto lower = [](char x) { return std::tolower(static_cast<unsigned char>(x)); };
  for (int k = 1; k <= n; ++k) {
    const int i = (start + k) % n;
    const std::string& item = l.items[static_cast<std::size_t>(i)];
    // Leading blanks are skipped; an item of blanks only never matches.
    const std::size_t first = item.find_first_not_of(' ');
    if (first != std::string::npos && lower(item[first]) == lower(c)) return i;
  }
  return -1;
}

void character(HWND h, WPARAM ch) {
  ListBox* l = listOf(h);
  // Control characters and values wider than a byte are ignored.
  if (!l || ch < 0x20 || ch > 0xFF) return;
  const int found = findFirstLetter(*l, l->selected, static_cast<char>(ch));
  if (found >= 0) choose(h, found);
}

void mouseDown(HWND h, LPARAM lParam, bool doubleClick) {
  ListBox* l = listOf(h);
  if (!l) return;
  // A drop-down list never takes the focus; the record is looked up again after SetFocus.
  if (!l->combo && GetFocus() != h) SetFocus(h);
  if (!(l = listOf(h))) return;
  const int index = itemAt(h, *l, GET_Y_LPARAM(lParam));
  // Clicks below the last item neither capture nor select.
  if (index < 0 || index >= count(*l)) return;
  l->tracking = true;
  SetCapture(h);
  choose(h, index);
  // The first click of a double click has already selected the item, so this one sends only
  // LBN_DBLCLK.
  if (doubleClick) notify(h, LBN_DBLCLK);
}

void mouseMove(HWND h, LPARAM lParam) {
  ListBox* l = listOf(h);
  if (!l || !l->tracking) return;
  // Dragging past either end scrolls one item at a time.
  choose(h, itemAt(h, *l, GET_Y_LPARAM(lParam)));
}

void mouseUp(HWND h) {
  ListBox* l = listOf(h);
  if (l) l->tracking = false;
  if (GetCapture() == h) ReleaseCapture();
  // A visible drop-down list gives the mouse back to its combo box.
  if ((l = listOf(h)) && l->combo && IsWindowVisible(h)) SetCapture(l->combo);
}

void scroll(HWND h, WPARAM code, LPARAM lParam) {
  ListBox* l = listOf(h);
  if (!l) return;
  const int page = std::max(1, visibleCount(h, *l) - 1);
  // Moves top without bounds; redraw's updateScrollBar clamps it, so SB_BOTTOM's count becomes the
  // largest useful top.
  switch (LOWORD(code)) {
    case SB_LINEUP: --l->top; break;
    case SB_LINEDOWN: ++l->top; break;
    case SB_PAGEUP: l->top -= page; break;
    case SB_PAGEDOWN: l->top += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: l->top = static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam))); break;
    case SB_TOP: l->top = 0; break;
    case SB_BOTTOM: l->top = count(*l); break;
    default: return;
  }
  redraw(h);
}

// ---- Painting ----

void paint(HWND h) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(h, &ps);
  // The colour call runs before the record check, so the paint cycle is always completed.
  const HBRUSH background = controlColors(h, dc, CTLCOLOR_LISTBOX);
  if (const ListBox* l = listOf(h)) {
    RECT client;
    GetClientRect(h, &client);
    FillRect(dc, &client, background);
    const HGDIOBJ oldFont = SelectObject(dc, fontOrSystem(l->font));
    const int height = std::max(1, lineHeight(dc));
    const COLORREF text = IsWindowEnabled(h) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    SetBkMode(dc, TRANSPARENT);
    // Rows are drawn from top until one starts below the client area; a partly visible last row is
    // drawn.
    for (int i = l->top; i < count(*l); ++i) {
      const RECT row{client.left, (i - l->top) * height, client.right, (i - l->top + 1) * height};
      if (row.top >= client.bottom) break;
      const bool selected = i == l->selected;
      if (selected) fillWithColor(dc, row, COLOR_HIGHLIGHT);
      SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
      const std::string& s = l->items[static_cast<std::size_t>(i)];
      TextOut(dc, row.left + kTextMargin, row.top, s.c_str(), static_cast<int>(s.size()));
      // The focus rectangle marks the selected row while the list has the focus.
      if (selected && l->focused) DrawFocusRect(dc, &row);
    }
    // With the focus but no selection, the rectangle marks the first row, and only when it is in
    // view.
    if (l->focused && l->selected < 0 && count(*l) > 0 && l->top == 0) {
      const RECT first{client.left, 0, client.right, height};
      DrawFocusRect(dc, &first);
    }
    SelectObject(dc, oldFont);
  }
  EndPaint(h, &ps);
}

LRESULT copyText(const ListBox& l, WPARAM wParam, LPARAM lParam) {
  if (!validIndex(l, wParam)) return LB_ERR;
  const std::string& s = l.items[static_cast<std::size_t>(indexOf(wParam))];
  // The caller sized the buffer with LB_GETTEXTLEN; the text and its terminator go there.
  if (auto* out = reinterpret_cast<char*>(lParam)) std::memcpy(out, s.c_str(), s.size() + 1);
  return static_cast<LRESULT>(s.size());
}

LRESULT listBoxProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      ListBox& made = makeRecord<ListBox>(h);
      const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      // The scroll bar is managed only when the list was created with WS_VSCROLL.
      made.wantsScrollBar = cs && (static_cast<DWORD>(cs->style) & WS_VSCROLL);
      return DefWindowProc(h, message, wParam, lParam);
    }
    case WM_NCDESTROY: forgetRecord<ListBox>(h); return DefWindowProc(h, message, wParam, lParam);
    default: break;
  }
  ListBox* l = listOf(h);
  if (!l) return DefWindowProc(h, message, wParam, lParam);
  switch (message) {
    case WM_CREATE:
      // Shrink to whole rows first, so the scroll range uses the final height.
      fitWholeItems(h);
      updateScrollBar(h);
      return 0;
    case WM_SIZE: updateScrollBar(h); return 0;
    case WM_PAINT: paint(h); return 0;
    case WM_ERASEBKGND: return TRUE;  // the paint fills the background in the parent's colours
    case WM_SETFOCUS:
      l->focused = true;
      InvalidateRect(h, nullptr, FALSE);
      notify(h, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      l->focused = false;
      InvalidateRect(h, nullptr, FALSE);
      notify(h, LBN_KILLFOCUS);
      return 0;
    case WM_ENABLE: InvalidateRect(h, nullptr, FALSE); return 0;
    case WM_MOUSEACTIVATE:
      // Clicking a drop-down list does not activate it.
      if (l->combo) return MA_NOACTIVATE;
      return DefWindowProc(h, message, wParam, lParam);
    case WM_GETDLGCODE: return dialog_code::kWantArrows | dialog_code::kWantChars;
    case WM_KEYDOWN: keyDown(h, wParam); return 0;
    case WM_CHAR: character(h, wParam); return 0;
    case WM_LBUTTONDOWN: mouseDown(h, lParam, false); return 0;
    case WM_LBUTTONDBLCLK: mouseDown(h, lParam, true); return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      // A held scroll bar of the list's own takes the mouse first.
      if (const ScrollTrack* t = activeScrollTrack(); t && t->ref.window == h) {
        DefWindowProc(h, message, wParam, lParam);
        // Releasing the button on the bar still ends tracking and hands the mouse back to a combo
        // box.
        if (message == WM_LBUTTONUP) mouseUp(h);
        return 0;
      }
      if (message == WM_MOUSEMOVE)
        mouseMove(h, lParam);
      else
        mouseUp(h);
      return 0;
    case WM_CANCELMODE: mouseUp(h); return DefWindowProc(h, message, wParam, lParam);
    case WM_VSCROLL: scroll(h, wParam, lParam); return 0;
    case WM_SETFONT:
      l->font = HFONT::fromParam(wParam);
      fitWholeItems(h);
      if (lParam) redraw(h);
      return 0;
    case WM_GETFONT: return static_cast<LRESULT>(l->font.param());
    case LB_ADDSTRING:
      // LB_ADDSTRING sorts under LBS_SORT; LB_INSERTSTRING never sorts.
      return insertItem(h, *l, -1, reinterpret_cast<const char*>(lParam), (styleOf(h) & LBS_SORT) != 0);
    case LB_INSERTSTRING: return insertItem(h, *l, indexOf(wParam), reinterpret_cast<const char*>(lParam), false);
    case LB_DELETESTRING: return deleteItem(h, *l, wParam);
    case LB_RESETCONTENT:
      l->items.clear();
      l->selected = -1;
      l->top = 0;
      redraw(h);
      return LB_OKAY;
    case LB_GETCOUNT: return count(*l);
    // No selection gives LB_ERR rather than -1.
    case LB_GETCURSEL: return l->selected >= 0 ? l->selected : LB_ERR;
    case LB_SETCURSEL:
      // An index of -1 clears the selection and answers LB_ERR.
      if (indexOf(wParam) == -1) {
        l->selected = -1;
        redraw(h);
        return LB_ERR;
      }
      if (!validIndex(*l, wParam)) return LB_ERR;
      // Unlike choose, a selection set by message sends no LBN_SELCHANGE.
      l->selected = indexOf(wParam);
      scrollIntoView(h, *l, l->selected);
      redraw(h);
      return l->selected;
    case LB_GETTEXT: return copyText(*l, wParam, lParam);
    case LB_GETTEXTLEN:
      return validIndex(*l, wParam) ? static_cast<LRESULT>(l->items[static_cast<std::size_t>(indexOf(wParam))].size())
                                    : LB_ERR;
    case LB_FINDSTRING: {
      // The search starts after the index in wParam; -1 searches from the first item.
      const int found = findPrefix(*l, indexOf(wParam), lParam ? reinterpret_cast<const char*>(lParam) : "");
      return found >= 0 ? found : LB_ERR;
    }
    case LB_SELECTSTRING: {
      const int found = findPrefix(*l, indexOf(wParam), lParam ? reinterpret_cast<const char*>(lParam) : "");
      if (found < 0) return LB_ERR;
      // Going through LB_SETCURSEL scrolls the found item into view without notifying the parent.
      return SendMessage(h, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
    }
    case LB_DIR: return addDirectory(h, static_cast<UINT>(wParam), reinterpret_cast<const char*>(lParam));
    case LB_GETTOPINDEX: return l->top;
    case LB_SETTOPINDEX:
      if (!validIndex(*l, wParam)) return LB_ERR;
      // redraw clamps top: with 10 items and 4 visible, setting 9 shows items 6 to 9.
      l->top = indexOf(wParam);
      redraw(h);
      return LB_OKAY;
    case LB_GETITEMHEIGHT: return itemHeight(h, *l);
    case LB_GETITEMRECT: {
      if (!validIndex(*l, wParam)) return LB_ERR;
      if (auto* r = reinterpret_cast<RECT*>(lParam)) {
        RECT client;
        GetClientRect(h, &client);
        // The row is relative to top, so an item out of view gets a rectangle outside the client
        // area.
        const int height = itemHeight(h, *l), row = indexOf(wParam) - l->top;
        *r = RECT{client.left, row * height, client.right, (row + 1) * height};
      }
      return LB_OKAY;
    }
    default: return DefWindowProc(h, message, wParam, lParam);
  }
}

}  // namespace

void attachListToCombo(HWND list, HWND combo) {
  // Without a record for `list` nothing is attached.
  if (ListBox* l = listOf(list)) l->combo = combo;
}

int listItemAtScreen(HWND list, POINT screen) {
  const ListBox* l = listOf(list);
  if (!l) return -1;
  ScreenToClient(list, &screen);
  RECT client;
  GetClientRect(list, &client);
  // Points outside the client area give -1 even when they fall on a row's line.
  if (!PtInRect(&client, screen)) return -1;
  const int index = itemAt(list, *l, screen.y);
  return index >= 0 && index < count(*l) ? index : -1;
}

void highlightListItem(HWND list, int index) {
  ListBox* l = listOf(list);
  if (!l || index < 0 || index >= count(*l)) return;
  // Like LB_SETCURSEL, this sends no notification.
  l->selected = index;
  scrollIntoView(list, *l, index);
  redraw(list);
}

int listItemHeight(HWND list) {
  const ListBox* l = listOf(list);
  // A window without a list record answers 0.
  return l ? itemHeight(list, *l) : 0;
}

// The only way out of this file to the window procedure.
WNDPROC listBoxWindowProc() { return listBoxProc; }

}  // namespace win16
