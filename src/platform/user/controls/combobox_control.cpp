// The COMBOBOX control with CBS_DROPDOWNLIST: a field showing the chosen item, an arrow button,
// and a list that drops below it. The items live in that list, a LISTBOX popup; the combo box
// holds the mouse while the list is down and reports CBN_SELCHANGE to its parent.
#include <algorithm>
#include <cstring>
#include <string>

#include "control_draw.h"
#include "control_records.h"
#include "ctl_color.h"
#include "dialog_codes.h"
#include "listbox.h"
#include "scrollbar_track.h"
#include "text_copy.h"
#include "text_measure.h"

namespace win16 {

namespace {

// Room above and below the text in the field.
constexpr int kFieldPadding = 3;

// The per-window record. The items live in `list`, a popup LISTBOX, and the combo box only mirrors
// its selection. `choiceWhenDropped` and `announced` both start at the current choice on each
// drop, so closeUp can tell what to restore and what the parent already knows.
struct ComboBox {
  HWND list;
  HFONT font;
  int dropHeight = 0;  // the height asked at creation: the field and the dropped list
  bool focused = false;
  bool dropped = false;
  bool buttonDown = false;  // the arrow button is shown pushed
  int choiceWhenDropped = -1;
  int announced = -1;  // the choice the parent last heard of while the list is down
};

// Callers fetch the record again after any call that sends a message (SetFocus, a notice,
// CreateWindow), since the window can be destroyed meanwhile and its record dropped.
ComboBox* comboOf(HWND h) { return recordOf<ComboBox>(h); }

// Nearly every CB_ request is served by the matching LB_ message to the list. Without a record or
// a live list the answer is CB_ERR.
LRESULT toList(HWND h, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  const ComboBox* c = comboOf(h);
  return c && IsWindow(c->list) ? SendMessage(c->list, message, wParam, lParam) : CB_ERR;
}

int currentChoice(HWND h) { return static_cast<int>(toList(h, LB_GETCURSEL)); }
// An error answer from the list counts as no items rather than a negative count.
int itemCount(HWND h) { return std::max(0, static_cast<int>(toList(h, LB_GETCOUNT))); }

// Asks for the length first and sizes the buffer one larger for the terminator the list writes,
// then trims it. A negative length (bad index) gives an empty string.
std::string itemText(HWND h, int index) {
  const LRESULT length = toList(h, LB_GETTEXTLEN, static_cast<WPARAM>(index));
  if (length < 0) return {};
  std::string s(static_cast<std::size_t>(length) + 1, '\0');
  toList(h, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
  s.resize(static_cast<std::size_t>(length));
  return s;
}

// A strip at the right as wide as a vertical scroll bar. With a 100-pixel client and a 16-pixel
// bar it spans 84..100; a narrower control never starts it left of 0.
RECT buttonRect(HWND h) {
  RECT r;
  GetClientRect(h, &r);
  return RECT{std::max(r.left, r.right - GetSystemMetrics(SM_CXVSCROLL)), r.top, r.right, r.bottom};
}

// One text line plus 3 pixels above and below: a 16-pixel line gives a 22-pixel field.
int fieldHeight(HWND h, const ComboBox& c) {
  MeasuringDC dc(h, fontOrSystem(c.font));
  return lineHeight(dc.get()) + 2 * kFieldPadding;
}

// Paints at once, without erasing, so the field already shows the new state when the parent hears
// of it.
void redrawField(HWND h) {
  InvalidateRect(h, nullptr, FALSE);
  UpdateWindow(h);
}

// The user's choice: the field shows it and the parent hears of it.
void chooseItem(HWND h, int index) {
  // An empty list ignores the request. Out-of-range indexes clamp: with 5 items, 7 becomes 4 and
  // -1 becomes 0. `changed` is taken before anything moves.
  if (itemCount(h) == 0) return;
  index = std::clamp(index, 0, itemCount(h) - 1);
  const bool changed = index != currentChoice(h);
  // While the list is down the item is only highlighted and recorded as announced, because the
  // parent is told now. closeUp then decides whether it must hear again.
  if (ComboBox* c = comboOf(h); c && c->dropped) {
    highlightListItem(c->list, index);
    c->announced = index;
  } else {
    toList(h, LB_SETCURSEL, static_cast<WPARAM>(index));
  }
  redrawField(h);
  if (changed) notifyParent(h, CBN_SELCHANGE);
}

void dropDown(HWND h) {
  ComboBox* c = comboOf(h);
  if (!c || c->dropped || !IsWindow(c->list)) return;
  // The parent hears before the list appears and may fill or destroy it, so the record is fetched
  // again.
  notifyParent(h, CBN_DROPDOWN);
  if (!(c = comboOf(h))) return;
  RECT field;
  GetWindowRect(h, &field);
  const int item = listItemHeight(c->list);
  // Room below the field is the creation height less the field's window height and a 2-pixel
  // border, but at least one item. Example: 120 high, a 22-pixel field and 16-pixel items give 96,
  // so 6 rows fit. With 3 items, 3 rows and a height of 50 are used; an empty list still shows one
  // row.
  const int room = std::max(item, c->dropHeight - (field.bottom - field.top) - 2);
  const int rows =
      std::clamp(std::min(itemCount(h), room / std::max(1, item)), 1, std::max(1, room / std::max(1, item)));
  const int height = rows * item + 2;
  int top = field.bottom;
  // If the list would run past the bottom of the screen it opens above the field instead, never
  // above the screen's top.
  if (top + height > GetSystemMetrics(SM_CYSCREEN)) top = std::max(0, field.top - height);
  c->dropped = true;
  c->choiceWhenDropped = c->announced = currentChoice(h);
  SetWindowPos(c->list, HWND_TOP, field.left, top, field.right - field.left, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  if (c->choiceWhenDropped >= 0) highlightListItem(c->list, c->choiceWhenDropped);
  // The combo box takes the mouse while the list is down, so presses on the list, its scroll bar
  // and elsewhere all arrive here in combo client coordinates.
  SetCapture(h);
  redrawField(h);
}

// Closes the list; `keep` keeps the item chosen in it, else the choice goes back to what it was.
void closeUp(HWND h, bool keep) {
  ComboBox* c = comboOf(h);
  if (!c || !c->dropped) return;
  // The state is cleared before the calls below, so a closeUp reached again from them returns at
  // once.
  c->dropped = false;
  c->buttonDown = false;
  // Copied out because the notices below may destroy the window and its record.
  const int before = c->choiceWhenDropped, announced = c->announced;
  ShowWindow(c->list, SW_HIDE);
  if (GetCapture() == h) ReleaseCapture();
  if (!keep) {
    // An item only hovered over was never announced; going back from it needs no notice.
    toList(h, LB_SETCURSEL, static_cast<WPARAM>(before));
    if (announced != before) notifyParent(h, CBN_SELCHANGE);
  } else if (currentChoice(h) != announced) {
    notifyParent(h, CBN_SELCHANGE);
  }
  // A notice may have destroyed the combo box; nothing more may touch it.
  if (!IsWindow(h)) return;
  redrawField(h);
  notifyParent(h, CBN_CLOSEUP);
}

// ---- Mouse ----

POINT screenPoint(HWND h, LPARAM lParam) {
  // The list is a popup placed in screen coordinates, so mouse points are converted before asking
  // it about items.
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ClientToScreen(h, &p);
  return p;
}

// A press anywhere on a closed combo box, field or arrow, takes focus, shows the button pushed and
// drops the list. Taking focus sends notices, hence the second lookup. Double-clicks take the same
// path.
void mouseDown(HWND h, LPARAM lParam) {
  ComboBox* c = comboOf(h);
  if (!c) return;
  if (!c->dropped) {
    if (GetFocus() != h) SetFocus(h);
    if ((c = comboOf(h))) c->buttonDown = true;
    dropDown(h);
    return;
  }
  const POINT p = screenPoint(h, lParam);
  const HWND list = c->list;
  if (const int item = listItemAtScreen(list, p); item >= 0) {
    highlightListItem(list, item);
    return;
  }
  // A press on the list's scroll bar goes to the list as a nonclient press, which starts its
  // scroll track.
  if (SendMessage(list, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y))) == HTVSCROLL) {
    SendMessage(list, WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTVSCROLL),
                MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    return;
  }
  // A press on the combo box itself or anywhere else closes the list unchanged.
  closeUp(h, false);
}

// A press on the list's scroll bar hands the mouse to the list's track; input routed to the combo
// box before that goes on to the track, and the mouse comes back once it ends.
bool forwardToListTrack(HWND h, UINT message, LPARAM lParam) {
  // True only while a scroll track of this combo's own list is running. Once the track ends with
  // the list still down, the combo box takes the mouse back.
  const ComboBox* c = comboOf(h);
  const ScrollTrack* t = activeScrollTrack();
  if (!c || !t || t->ref.window != c->list) return false;
  scrollTrackMouse(c->list, message, screenPoint(h, lParam));
  if ((c = comboOf(h)) && c->dropped && !activeScrollTrack()) SetCapture(h);
  return true;
}

// Hovering highlights items without announcing them. While the left button is held, the pushed
// look of the arrow follows the pointer, redrawing only when it changes.
void mouseMove(HWND h, LPARAM lParam, WPARAM keys) {
  if (forwardToListTrack(h, WM_MOUSEMOVE, lParam)) return;
  ComboBox* c = comboOf(h);
  if (!c || !c->dropped) return;
  const POINT p = screenPoint(h, lParam);
  const int item = listItemAtScreen(c->list, p);
  if (item >= 0) highlightListItem(c->list, item);
  const bool overButton = [&] {
    POINT local{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const RECT b = buttonRect(h);
    return PtInRect(&b, local) != 0;
  }();
  if ((keys & MK_LBUTTON) && c->buttonDown != overButton) {
    c->buttonDown = overButton;
    redrawField(h);
  }
}

// The pushed look always ends here. A release over an item chooses it and closes. A release
// elsewhere, such as on the field just after the press that dropped the list, leaves it open, so
// press-release-click also works.
void mouseUp(HWND h, LPARAM lParam) {
  if (forwardToListTrack(h, WM_LBUTTONUP, lParam)) return;
  ComboBox* c = comboOf(h);
  if (!c) return;
  if (c->buttonDown) {
    c->buttonDown = false;
    redrawField(h);
  }
  if (!(c = comboOf(h)) || !c->dropped) return;
  const int item = listItemAtScreen(c->list, screenPoint(h, lParam));
  if (item < 0) return;
  highlightListItem(c->list, item);
  closeUp(h, true);
}

// ---- Keys ----

bool altHeld(LPARAM lParam) { return (lParam & (1 << 29)) != 0; }

void keyDown(HWND h, WPARAM vk, bool alt) {
  ComboBox* c = comboOf(h);
  if (!c) return;
  const bool dropped = c->dropped;
  // F4 or Alt+Up/Down toggles the list, and closing this way keeps the choice.
  if (vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP))) {
    if (dropped)
      closeUp(h, true);
    else
      dropDown(h);
    return;
  }
  // Enter keeps and Escape reverts, but only while the list is down; otherwise the dialog handles
  // them.
  if (dropped && (vk == VK_RETURN || vk == VK_ESCAPE)) {
    closeUp(h, vk == VK_RETURN);
    return;
  }
  const int cur = currentChoice(h);
  const int page = std::max(1, c->dropped ? 8 : 1);
  switch (vk) {
    case VK_UP:
    // With no choice (-1), Up and Down both go to item 0. Page keys move 8 items while dropped and
    // 1 otherwise, relying on chooseItem's clamping: Page Up from 2 while dropped gives -6, then
    // 0.
    case VK_LEFT: chooseItem(h, cur < 0 ? 0 : cur - 1); break;
    case VK_DOWN:
    case VK_RIGHT: chooseItem(h, cur + 1); break;
    case VK_PRIOR: chooseItem(h, cur - page); break;
    case VK_NEXT: chooseItem(h, cur + page); break;
    case VK_HOME: chooseItem(h, 0); break;
    case VK_END: chooseItem(h, itemCount(h) - 1); break;
    default: break;
  }
}

// Only characters 0x20..0xFF take part. The list is asked, from the current choice, for an item
// starting with that single character.
void character(HWND h, WPARAM ch) {
  if (ch < 0x20 || ch > 0xFF) return;
  const char prefix[2] = {static_cast<char>(ch), '\0'};
  const LRESULT found =
      toList(h, LB_FINDSTRING, static_cast<WPARAM>(currentChoice(h)), reinterpret_cast<LPARAM>(prefix));
  if (found >= 0) chooseItem(h, static_cast<int>(found));
}

// ---- Painting ----

void drawButton(HDC dc, RECT b, bool pushed, bool enabled) {
  // The button's frame is drawn in the window-frame colour; the system brush is that colour index
  // plus one. The face fills the inside, and a button too small for a face gets only the frame.
  FrameRect(dc, &b, HBRUSH(static_cast<WORD>(COLOR_WINDOWFRAME + 1)));
  RECT face{b.left + 1, b.top + 1, b.right - 1, b.bottom - 1};
  if (face.right <= face.left || face.bottom <= face.top) return;
  drawButtonFace(dc, face, pushed);
  // The drop-down arrow: a triangle with a bar under it, a pixel apart.
  RECT glyph = face;
  // Three pixels at the bottom are kept free for the bar under the triangle.
  glyph.bottom -= 3;
  drawArrowGlyph(dc, glyph, ArrowDirection::Down, enabled, pushed);
  const int shift = pushed ? 1 : 0;
  const int cx = face.left + (face.right - face.left - 1) / 2 + shift;
  // Equals the bottom row of a full-size 4-row down arrow, whose centre row plus 2 is its tip. The
  // bar is two rows starting two below it, leaving a one-pixel gap, and 7 pixels wide like the
  // triangle's widest row.
  const int tip = glyph.top + (glyph.bottom - glyph.top - 1) / 2 + 2 + shift;  // the triangle's last row
  fillWithColor(dc, RECT{cx - 3, tip + 2, cx + 4, tip + 4}, enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
}

// Colours come from the parent as for an edit control. Without a record the paint only validates
// the window.
void paint(HWND h) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(h, &ps);
  const HBRUSH background = controlColors(h, dc, CTLCOLOR_EDIT);
  if (const ComboBox* c = comboOf(h)) {
    RECT client;
    GetClientRect(h, &client);
    const RECT button = buttonRect(h);
    // The field's box reaches one pixel into the button, so their frames share one vertical line.
    const RECT box{client.left, client.top, button.left + 1, client.bottom};
    FrameRect(dc, &box, HBRUSH(static_cast<WORD>(COLOR_WINDOWFRAME + 1)));
    RECT field{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
    FillRect(dc, &field, background);
    const bool enabled = IsWindowEnabled(h) != 0;
    drawButton(dc, button, c->buttonDown, enabled);
    const int choice = currentChoice(h);
    const std::string text = choice >= 0 ? itemText(h, choice) : std::string();
    const HGDIOBJ oldFont = SelectObject(dc, fontOrSystem(c->font));
    RECT band{field.left + 1, field.top + 1, field.right - 1, field.bottom - 1};
    // The text band is highlighted only when focused and closed. The text is grey when disabled,
    // in highlight text colour on the band, and otherwise in the colour the parent's answer left
    // on the DC.
    const bool highlighted = c->focused && !c->dropped;
    if (highlighted) fillWithColor(dc, band, COLOR_HIGHLIGHT);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, !enabled      ? GetSysColor(COLOR_GRAYTEXT)
                     : highlighted ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                   : GetTextColor(dc));
    RECT textRect{band.left + 1, band.top, band.right, band.bottom};
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
             DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (c->focused) DrawFocusRect(dc, &band);
    SelectObject(dc, oldFont);
  }
  EndPaint(h, &ps);
}

LRESULT getText(HWND h, WPARAM size, LPARAM lParam) {
  const int choice = currentChoice(h);
  return copyTextTo(choice >= 0 ? itemText(h, choice) : std::string(), size, lParam);
}

// Shrinks the window to one field height at its current width; the height asked at creation lives
// on only in dropHeight.
void fitField(HWND h) {
  const ComboBox* c = comboOf(h);
  if (!c) return;
  RECT r;
  GetWindowRect(h, &r);
  SetWindowPos(h, HWND{}, 0, 0, r.right - r.left, fieldHeight(h, *c), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void create(HWND h, const CREATESTRUCT& cs) {
  ComboBox* c = comboOf(h);
  if (!c) return;
  // Read before fitField shrinks the window.
  c->dropHeight = cs.cy;
  // The list is a bordered popup with a vertical scroll bar, owned by the combo box. CBS_SORT
  // becomes LBS_SORT so the list keeps the items sorted.
  const DWORD listStyle = WS_POPUP | WS_BORDER | WS_VSCROLL | ((cs.style & CBS_SORT) ? LBS_SORT : 0);
  const HWND list = CreateWindow("LISTBOX", nullptr, listStyle, 0, 0, std::max(1, cs.cx), std::max(1, cs.cy), h,
                                 HMENU{}, cs.hInstance, nullptr);
  if (!(c = comboOf(h))) return;
  c->list = list;
  attachListToCombo(list, h);
  fitField(h);
}

LRESULT comboProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      // The record exists from the first message on; messages before it or after WM_NCDESTROY go
      // to DefWindowProc.
      makeRecord<ComboBox>(h);
      // WS_VSCROLL asks for a scroll bar on the dropped list, not on the field.
      SetWindowLong(h, GWL_STYLE, GetWindowLong(h, GWL_STYLE) & ~static_cast<LONG>(WS_VSCROLL | WS_HSCROLL));
      return DefWindowProc(h, message, wParam, lParam);
    case WM_NCDESTROY: forgetRecord<ComboBox>(h); return DefWindowProc(h, message, wParam, lParam);
    default: break;
  }
  ComboBox* c = comboOf(h);
  if (!c) return DefWindowProc(h, message, wParam, lParam);
  switch (message) {
    case WM_CREATE:
      create(h, *reinterpret_cast<const CREATESTRUCT*>(lParam));
      // Creation fails (-1) when the list could not be made.
      return IsWindow(comboOf(h) ? comboOf(h)->list : HWND{}) ? 0 : -1;
    case WM_DESTROY:
      if (c->dropped && GetCapture() == h) ReleaseCapture();
      if (IsWindow(c->list)) DestroyWindow(c->list);
      return 0;
    case WM_PAINT: paint(h); return 0;
    case WM_ERASEBKGND: return TRUE;  // the paint covers the whole control
    case WM_SETFOCUS:
      c->focused = true;
      redrawField(h);
      notifyParent(h, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      c->focused = false;
      closeUp(h, false);
      redrawField(h);
      notifyParent(h, CBN_KILLFOCUS);
      return 0;
    case WM_ENABLE: redrawField(h); return 0;
    case WM_GETDLGCODE:
      // While dropped, the combo box asks for all keys so Enter and Escape reach it instead of the
      // dialog's default and cancel buttons.
      return c->dropped ? dialog_code::kWantArrows | dialog_code::kWantAllKeys : dialog_code::kWantArrows;
    case WM_KEYDOWN: keyDown(h, wParam, false); return 0;
    case WM_SYSKEYDOWN:
      // Only Up and Down are handled here; bit 29 of lParam tells whether Alt is held.
      if (wParam == VK_DOWN || wParam == VK_UP) keyDown(h, wParam, altHeld(lParam));
      // The menu's Alt handling must still see the key, or Alt alone would open the menu.
      return DefWindowProc(h, message, wParam, lParam);
    case WM_CHAR: character(h, wParam); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: mouseDown(h, lParam); return 0;
    case WM_MOUSEMOVE: mouseMove(h, lParam, wParam); return 0;
    case WM_LBUTTONUP: mouseUp(h, lParam); return 0;
    case WM_CANCELMODE: closeUp(h, false); return 0;
    // The font is shared with the list and the field height is refitted. A nonzero lParam asks for
    // a redraw.
    case WM_SETFONT:
      c->font = HFONT::fromParam(wParam);
      toList(h, WM_SETFONT, wParam, 0);
      fitField(h);
      if (lParam) InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_GETFONT: return static_cast<LRESULT>(c->font.param());
    case WM_GETTEXT: return getText(h, wParam, lParam);
    case WM_GETTEXTLENGTH: {
      const int choice = currentChoice(h);
      return choice >= 0 ? toList(h, LB_GETTEXTLEN, static_cast<WPARAM>(choice)) : 0;
    }
    case CB_ADDSTRING: return toList(h, LB_ADDSTRING, 0, lParam);
    case CB_INSERTSTRING: return toList(h, LB_INSERTSTRING, wParam, lParam);
    // The field is redrawn because the shown item may have been the one removed.
    case CB_DELETESTRING: {
      const LRESULT r = toList(h, LB_DELETESTRING, wParam, 0);
      redrawField(h);
      return r;
    }
    case CB_RESETCONTENT:
      toList(h, LB_RESETCONTENT);
      redrawField(h);
      return CB_OKAY;
    case CB_DIR: return toList(h, LB_DIR, wParam, lParam);
    case CB_GETCOUNT: return toList(h, LB_GETCOUNT);
    case CB_GETCURSEL: return toList(h, LB_GETCURSEL);
    case CB_SETCURSEL: {
      const LRESULT r = toList(h, LB_SETCURSEL, wParam, 0);
      redrawField(h);
      return r;
    }
    case CB_GETLBTEXT: return toList(h, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return toList(h, LB_GETTEXTLEN, wParam, 0);
    case CB_FINDSTRING: return toList(h, LB_FINDSTRING, wParam, lParam);
    // Closing by request keeps whatever is chosen. The answer is always TRUE.
    case CB_SHOWDROPDOWN:
      if (wParam)
        dropDown(h);
      else
        closeUp(h, true);
      return TRUE;
    case CB_GETDROPPEDSTATE: return c->dropped ? TRUE : FALSE;
    default: return DefWindowProc(h, message, wParam, lParam);
  }
}

}  // namespace

WNDPROC comboBoxWindowProc() { return comboProc; }

}  // namespace win16
