// The EDIT control, single line: typing, the caret, selection by mouse and Shift+arrows, the
// clipboard keys, and the EM_ messages; it reports EN_UPDATE and EN_CHANGE to its parent.
#include <algorithm>
#include <cstring>

#include "control_draw.h"
#include "control_records.h"
#include "ctl_color.h"
#include "dialog_codes.h"
#include "edit_buffer.h"
#include "text_copy.h"
#include "text_measure.h"
#include "win16/kernel.h"

namespace win16 {

namespace {

// The room left of the text inside the control.
constexpr int kTextMargin = 2;

// One record per window: made at WM_NCCREATE and dropped at WM_NCDESTROY, and looked up again
// through editOf after calls that can reach other code.
struct EditControl {
  EditBuffer buffer;
  HFONT font;
  int scroll = 0;  // pixels of the text hidden at the left
  bool focused = false;
  bool selecting = false;  // a mouse drag is choosing the selection
  bool modified = false;
};

EditControl* editOf(HWND h) { return recordOf<EditControl>(h); }

DWORD styleOf(HWND h) { return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)); }

RECT textArea(HWND h) {
  RECT r;
  GetClientRect(h, &r);
  r.left += kTextMargin;
  // The right edge never falls left of the left edge, so a narrow control has a width of 0, never
  // less.
  r.right = std::max(r.left, r.right - kTextMargin);
  return r;
}

int textTop(HWND h, HDC dc) {
  RECT r;
  GetClientRect(h, &r);
  // Centres one line vertically; a control shorter than a line puts the text at the top.
  return std::max(0, (r.bottom - r.top - lineHeight(dc)) / 2);
}

// Keeps the caret inside the visible part of the text, scrolling a quarter width at a time.
void scrollToCaret(HWND h, EditControl& e) {
  MeasuringDC dc(h, fontOrSystem(e.font));
  // Indexed by caret offsets from 0 to the length; the last entry is taken as the width of the
  // whole text.
  const std::vector<int> x = boundaryOffsets(dc.get(), e.buffer.text());
  const RECT area = textArea(h);
  const int visible = area.right - area.left;
  const int caretX = x[static_cast<std::size_t>(e.buffer.caret())];
  // Example: visible width 100 gives a step of 25; with scroll 0 and the caret at 130 on a text
  // 140 wide, scroll becomes min(55, 41) = 41. The second bound stops scrolling beyond the text's
  // end.
  const int step = std::max(1, visible / 4);
  if (caretX < e.scroll)
    e.scroll = std::max(0, caretX - step);
  else if (caretX > e.scroll + visible)
    e.scroll = std::min(caretX - visible + step, std::max(0, x.back() - visible + 1));
  // Without ES_AUTOHSCROLL the text never scrolls; fitsWidth keeps it inside the width instead.
  if (!(styleOf(h) & ES_AUTOHSCROLL)) e.scroll = 0;
  // The caret exists only between gainFocus and loseFocus, so it is moved only while focused.
  if (e.focused) SetCaretPos(area.left + caretX - e.scroll, textTop(h, dc.get()));
}

void refresh(HWND h) {
  if (EditControl* e = editOf(h)) scrollToCaret(h, *e);
  InvalidateRect(h, nullptr, TRUE);
}

// After a change of the text: EN_UPDATE before it shows, EN_CHANGE once it does.
void textChanged(HWND h) {
  if (EditControl* e = editOf(h)) e->modified = true;
  notifyParent(h, EN_UPDATE);
  // The parent may destroy the control while handling EN_UPDATE; then nothing more is done.
  if (!IsWindow(h)) return;
  refresh(h);
  UpdateWindow(h);
  notifyParent(h, EN_CHANGE);
}

// Without ES_AUTOHSCROLL the text may not grow past the control's width.
bool fitsWidth(HWND h, const EditControl& e, const EditBuffer& after) {
  // With ES_AUTOHSCROLL any width is allowed and nothing is measured.
  if (styleOf(h) & ES_AUTOHSCROLL) return true;
  MeasuringDC dc(h, fontOrSystem(e.font));
  const RECT area = textArea(h);
  return boundaryOffsets(dc.get(), after.text()).back() <= area.right - area.left;
}

// ES_UPPERCASE wins when both case styles are set.
std::string cased(HWND h, std::string text) {
  const DWORD style = styleOf(h);
  for (char& c : text) {
    if (style & ES_UPPERCASE)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    else if (style & ES_LOWERCASE)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}

// Puts `text` in place of the selection, as far as the limit and the width let it.
void insertText(HWND h, std::string_view text) {
  EditControl* e = editOf(h);
  if (!e) return;
  // The change is tried on a copy, so the control's text is unchanged until the limit and the
  // width allow it.
  EditBuffer after = e->buffer;
  bool truncated = false;
  const bool changed = after.replaceSelection(cased(h, std::string(text)), &truncated);
  // On overflow the control beeps and sends EN_MAXTEXT, then looks up the record and measures
  // again. A text that was only cut short still goes in: with limit 5, "abc" and a paste of
  // "defgh", the text becomes "abcde".
  if (truncated || !fitsWidth(h, *e, after)) {
    MessageBeep(0);
    notifyParent(h, EN_MAXTEXT);
    if (!(e = editOf(h)) || !fitsWidth(h, *e, after)) return;
  }
  // Nothing is reported when the copy did not change.
  if (!changed) return;
  e->buffer = after;
  textChanged(h);
}

void deleteWith(HWND h, bool (EditBuffer::*erase)()) {
  EditControl* e = editOf(h);
  // The member pointer picks deleteBackward or deleteForward; notifications go out only when the
  // buffer reports a change.
  if (e && (e->buffer.*erase)()) textChanged(h);
}

// ---- Clipboard ----

void copySelection(HWND h) {
  const EditControl* e = editOf(h);
  // With no selection the clipboard is neither opened nor emptied.
  if (!e || !e->buffer.hasSelection() || !OpenClipboard(h)) return;
  const std::string text = e->buffer.selectedText();
  EmptyClipboard();
  // One byte more than the text holds the terminator. After SetClipboardData the clipboard holds
  // the block; it is freed here only when locking fails.
  if (const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, static_cast<DWORD>(text.size() + 1))) {
    if (auto* p = static_cast<char*>(GlobalLock(block))) {
      std::memcpy(p, text.c_str(), text.size() + 1);
      GlobalUnlock(block);
      SetClipboardData(CF_TEXT, block);
    } else {
      GlobalFree(block);
    }
  }
  CloseClipboard();
}

void paste(HWND h) {
  if (!OpenClipboard(h)) return;
  std::string text;
  if (const HGLOBAL block = GetClipboardData(CF_TEXT)) {
    if (const auto* p = static_cast<const char*>(GlobalLock(block))) {
      // The block need not end with a terminator; read no further than its size.
      text.assign(p, strnlen(p, GlobalSize(block)));
      GlobalUnlock(block);
    }
  }
  CloseClipboard();
  // A single line takes the clipboard's text up to its first line break.
  text = text.substr(0, text.find_first_of("\r\n"));
  if (!text.empty()) insertText(h, text);
}

void cut(HWND h) {
  copySelection(h);
  EditControl* e = editOf(h);
  // deleteForward removes just the selection when there is one; the check keeps a cut with no
  // selection from deleting the character after the caret.
  if (e && e->buffer.hasSelection()) deleteWith(h, &EditBuffer::deleteForward);
}

// ---- Keyboard and mouse ----

bool held(int vk) { return GetKeyState(vk) < 0; }

void moveCaretTo(HWND h, int to) {
  EditControl* e = editOf(h);
  if (!e) return;
  // Holding Shift extends the selection from the anchor.
  e->buffer.moveCaret(to, held(VK_SHIFT));
  refresh(h);
}

void keyDown(HWND h, WPARAM vk) {
  EditControl* e = editOf(h);
  if (!e) return;
  // A reference into the record; each case reads from it before moveCaretTo moves the caret.
  const EditBuffer& b = e->buffer;
  const bool ctrl = held(VK_CONTROL), shift = held(VK_SHIFT);
  switch (vk) {
    case VK_LEFT:
      // Without Shift, a selection collapses to its start.
      if (!shift && b.hasSelection() && !ctrl)
        moveCaretTo(h, b.selectionStart());
      else
        moveCaretTo(h, ctrl ? b.wordStartBefore(b.caret()) : b.caret() - 1);
      break;
    case VK_RIGHT:
      if (!shift && b.hasSelection() && !ctrl)
        moveCaretTo(h, b.selectionEnd());
      else
        moveCaretTo(h, ctrl ? b.wordEndAfter(b.caret()) : b.caret() + 1);
      break;
    case VK_HOME: moveCaretTo(h, 0); break;
    case VK_END: moveCaretTo(h, b.length()); break;
    // Shift+Delete cuts; Ctrl+Insert copies and Shift+Insert pastes.
    case VK_DELETE:
      if (shift)
        cut(h);
      else
        deleteWith(h, &EditBuffer::deleteForward);
      break;
    case VK_INSERT:
      if (ctrl)
        copySelection(h);
      else if (shift)
        paste(h);
      break;
    default: break;
  }
}

void character(HWND h, WPARAM ch) {
  switch (ch) {
    // The control characters that Ctrl+C, Ctrl+V and Ctrl+X produce.
    case 0x03: copySelection(h); return;  // Ctrl+C
    case 0x16: paste(h); return;          // Ctrl+V
    case 0x18: cut(h); return;            // Ctrl+X
    case 0x08: deleteWith(h, &EditBuffer::deleteBackward); return;
    default: break;
  }
  // Other control characters, DEL and values wider than a byte are dropped; bytes 0x80 to 0xFF are
  // inserted.
  if (ch < 0x20 || ch == 0x7F || ch > 0xFF) return;
  const char c = static_cast<char>(ch);
  insertText(h, std::string_view(&c, 1));
}

int boundaryAt(HWND h, const EditControl& e, int clientX) {
  MeasuringDC dc(h, fontOrSystem(e.font));
  const std::vector<int> x = boundaryOffsets(dc.get(), e.buffer.text());
  // Turns the client x into a position along the text by removing the margin and adding what is
  // scrolled away.
  return nearestBoundary(x, clientX - textArea(h).left + e.scroll);
}

void mouseDown(HWND h, LPARAM lParam, bool doubleClick) {
  if (GetFocus() != h) SetFocus(h);
  EditControl* e = editOf(h);
  if (!e) return;
  const int at = boundaryAt(h, *e, GET_X_LPARAM(lParam));
  if (doubleClick) {
    // Starting from at + 1 selects the word even when the click lands on its first letter. In "ab
    // cd" a click at 3 selects 3..5 ("cd"); a click at 2 selects 0..3 ("ab " with its blank).
    e->buffer.select(e->buffer.wordStartBefore(std::min(at + 1, e->buffer.length())), e->buffer.wordEndAfter(at));
  } else {
    e->buffer.moveCaret(at, held(VK_SHIFT));
    e->selecting = true;
    // Capture keeps the drag going when the mouse leaves the control.
    SetCapture(h);
  }
  refresh(h);
}

void mouseMove(HWND h, LPARAM lParam) {
  EditControl* e = editOf(h);
  if (!e || !e->selecting) return;
  // Extending keeps the anchor where the button went down.
  e->buffer.moveCaret(boundaryAt(h, *e, GET_X_LPARAM(lParam)), true);
  refresh(h);
}

void mouseUp(HWND h) {
  if (EditControl* e = editOf(h)) e->selecting = false;
  // WM_CANCELMODE comes here too; capture is released only if this window holds it.
  if (GetCapture() == h) ReleaseCapture();
}

// ---- Focus and painting ----

// A caret as tall as a line of the control's font, at the caret's place.
void makeCaret(HWND h, const EditControl& e) {
  {
    // The block ends this measuring DC before refresh makes its own.
    MeasuringDC dc(h, fontOrSystem(e.font));
    CreateCaret(h, HBITMAP{}, 0, lineHeight(dc.get()));
  }
  refresh(h);
  // refresh has placed the caret through scrollToCaret before it is shown.
  ShowCaret(h);
}

void gainFocus(HWND h) {
  EditControl* e = editOf(h);
  if (!e) return;
  // Set first so scrollToCaret positions the caret that makeCaret creates.
  e->focused = true;
  makeCaret(h, *e);
  notifyParent(h, EN_SETFOCUS);
}

void loseFocus(HWND h) {
  EditControl* e = editOf(h);
  if (!e) return;
  e->focused = false;
  e->selecting = false;
  // With focused false, scrollToCaret no longer moves the destroyed caret.
  DestroyCaret();
  InvalidateRect(h, nullptr, TRUE);
  notifyParent(h, EN_KILLFOCUS);
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(h, &ps);
  EditControl* e = editOf(h);
  if (e) {
    const HBRUSH background = controlColors(h, dc, CTLCOLOR_EDIT);
    // The record is looked up again after the colour call; without it painting stops.
    if ((e = editOf(h))) {
      RECT client;
      GetClientRect(h, &client);
      FillRect(dc, &client, background);
      const HGDIOBJ oldFont = SelectObject(dc, fontOrSystem(e->font));
      const RECT area = textArea(h);
      // Clipping keeps scrolled text out of the margins.
      IntersectClipRect(dc, area.left, client.top, area.right, client.bottom);
      if (!IsWindowEnabled(h)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
      const std::string& text = e->buffer.text();
      const std::vector<int> x = boundaryOffsets(dc, text);
      const int left = area.left - e->scroll, top = textTop(h, dc);
      SetBkMode(dc, TRANSPARENT);
      // The whole text is drawn once, and the selected part is drawn again over it.
      TextOut(dc, left, top, text.c_str(), static_cast<int>(text.size()));
      // The selection shows only while focused, or always with ES_NOHIDESEL.
      const bool showSelection = e->focused || (styleOf(h) & ES_NOHIDESEL);
      if (showSelection && e->buffer.hasSelection()) {
        const int s = e->buffer.selectionStart(), n = e->buffer.selectionEnd() - s;
        const RECT band{left + x[static_cast<std::size_t>(s)], top, left + x[static_cast<std::size_t>(s + n)],
                        top + lineHeight(dc)};
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        // The opaque highlight replaces the first drawing of the selected characters.
        ExtTextOut(dc, band.left, top, ETO_OPAQUE | ETO_CLIPPED, &band, text.c_str() + s, static_cast<UINT>(n),
                   nullptr);
      }
      SelectObject(dc, oldFont);
    }
  }
  EndPaint(h, &ps);
}

// ---- Messages ----

void setSelection(HWND h, LPARAM lParam) {
  EditControl* e = editOf(h);
  if (!e) return;
  // Both halves are read as signed 16-bit values: start -1 drops the selection, and any negative
  // end means the text's end, so 0 and -1 select everything.
  const int start = static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam)));
  int end = static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(lParam)));
  if (start == -1) {
    e->buffer.moveCaret(e->buffer.caret(), false);  // no selection; the caret stays
  } else {
    if (end < 0) end = e->buffer.length();
    // The caret goes to `end`, so start 5 and end 2 leave the caret at 2.
    e->buffer.select(start, end);
  }
  refresh(h);
}

LRESULT editProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  EditControl* e = editOf(h);
  switch (message) {
    case WM_NCCREATE: {
      // The record is made before other messages arrive; the creation text passes through the case
      // styles.
      EditControl& made = makeRecord<EditControl>(h);
      const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      if (cs && cs->lpszName) made.buffer.setText(cased(h, cs->lpszName));
      return DefWindowProc(h, message, wParam, lParam);
    }
    case WM_NCDESTROY: forgetRecord<EditControl>(h); return DefWindowProc(h, message, wParam, lParam);
    default: break;
  }
  // Messages that come without a record go to DefWindowProc.
  if (!e) return DefWindowProc(h, message, wParam, lParam);
  switch (message) {
    case WM_PAINT: paint(h); return 0;
    case WM_ERASEBKGND: return TRUE;  // the paint fills the background in the parent's colours
    case WM_SETFOCUS: gainFocus(h); return 0;
    case WM_KILLFOCUS: loseFocus(h); return 0;
    case WM_SIZE: refresh(h); return 0;
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_GETDLGCODE: return dialog_code::kWantChars | dialog_code::kHasSetSel | dialog_code::kWantArrows;
    case WM_KEYDOWN: keyDown(h, wParam); return 0;
    case WM_CHAR: character(h, wParam); return 0;
    case WM_LBUTTONDOWN: mouseDown(h, lParam, false); return 0;
    case WM_LBUTTONDBLCLK: mouseDown(h, lParam, true); return 0;
    case WM_MOUSEMOVE: mouseMove(h, lParam); return 0;
    case WM_LBUTTONUP: mouseUp(h); return 0;
    case WM_CANCELMODE: mouseUp(h); return 0;
    case WM_SETFONT:
      // A new font changes the line height, so a focused control gets a caret of the new height;
      // nonzero lParam redraws.
      e->font = HFONT::fromParam(wParam);
      if (e->focused) makeCaret(h, *e);
      if (lParam) refresh(h);
      return 0;
    case WM_GETFONT: return static_cast<LRESULT>(e->font.param());
    case WM_SETTEXT:
      // setText ignores the limit. textChanged marks the text modified, so after it the record is
      // looked up again and the flag cleared.
      e->buffer.setText(cased(h, lParam ? reinterpret_cast<const char*>(lParam) : ""));
      e->scroll = 0;
      e->modified = false;
      textChanged(h);
      if ((e = editOf(h))) e->modified = false;
      return TRUE;
    case WM_GETTEXT: return copyTextTo(e->buffer.text(), wParam, lParam);
    case WM_GETTEXTLENGTH: return e->buffer.length();
    case WM_CUT: cut(h); return 0;
    case WM_COPY: copySelection(h); return 0;
    case WM_PASTE: paste(h); return 0;
    case WM_CLEAR:
      if (e->buffer.hasSelection()) deleteWith(h, &EditBuffer::deleteForward);
      return 0;
    case EM_GETSEL:
      // Both offsets are packed as 16-bit words.
      return MAKELRESULT(static_cast<WORD>(e->buffer.selectionStart()), static_cast<WORD>(e->buffer.selectionEnd()));
    case EM_SETSEL: setSelection(h, lParam); return TRUE;
    case EM_REPLACESEL: insertText(h, lParam ? reinterpret_cast<const char*>(lParam) : ""); return 0;
    // Only the low word counts; 0 becomes kLargestLimit through setLimit.
    case EM_LIMITTEXT: e->buffer.setLimit(static_cast<int>(LOWORD(wParam))); return 0;
    case EM_GETMODIFY: return e->modified ? TRUE : FALSE;
    case EM_SETMODIFY: e->modified = wParam != 0; return 0;
    case EM_GETRECT:
      if (auto* r = reinterpret_cast<RECT*>(lParam)) *r = textArea(h);
      return 0;
    default: return DefWindowProc(h, message, wParam, lParam);
  }
}

}  // namespace

// The only way out of this file to the window procedure.
WNDPROC editWindowProc() { return editProc; }

}  // namespace win16
