// Message boxes: a dialog of the dialog manager with an icon, the text and a row of push
// buttons, laid out around the text. On a screen someone looks at it is modal like any dialog
// box. Headless, a box is written to the error stream as "CAPTION: TEXT" and answered at once
// with its default button.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "dialog_internal.h"
#include "dialog_manager.h"
#include "display/display.h"
#include "user/window_ops.h"
#include "win16/gdi.h"
#include "win16/kernel.h"

namespace win16 {

namespace {

struct ButtonSet {
  int ids[3];
  int count;
};

constexpr ButtonSet kButtonSets[] = {
    {{IDOK}, 1},        {{IDOK, IDCANCEL}, 2},    {{IDABORT, IDRETRY, IDIGNORE}, 3}, {{IDYES, IDNO, IDCANCEL}, 3},
    {{IDYES, IDNO}, 2}, {{IDRETRY, IDCANCEL}, 2},
};

const ButtonSet& buttonsOf(UINT type) {
  const UINT kind = type & MB_TYPEMASK;
  return kButtonSets[kind < std::size(kButtonSets) ? kind : 0];
}

int defaultIndex(UINT type) {
  const int which = static_cast<int>((type & MB_DEFMASK) >> 8);
  return which < buttonsOf(type).count ? which : 0;
}

int defaultAnswer(UINT type) { return buttonsOf(type).ids[defaultIndex(type)]; }

bool hasButton(UINT type, int id) {
  const ButtonSet& b = buttonsOf(type);
  return std::find(b.ids, b.ids + b.count, id) != b.ids + b.count;
}

WORD iconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return 0;
  }
}

const char* buttonText(int id) {
  switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "&Abort";
    case IDRETRY: return "&Retry";
    case IDIGNORE: return "&Ignore";
    case IDYES: return "&Yes";
    case IDNO: return "&No";
    default: return "";
  }
}

// The answer Esc gives: Cancel when the box has it, OK for a box with only OK, else none.
int escapeAnswer(UINT type) {
  if (hasButton(type, IDCANCEL)) return IDCANCEL;
  const ButtonSet& b = buttonsOf(type);
  return b.count == 1 ? b.ids[0] : 0;
}

// "OK" and "Cancel" carry no '&', yet their first letters answer too.
int firstLetterAnswer(UINT type, WPARAM ch) {
  const int upper = std::toupper(static_cast<int>(ch & 0xFF));
  for (int id : {IDOK, IDCANCEL})
    if (hasButton(type, id) && upper == buttonText(id)[0]) return id;
  return 0;
}

constexpr int kButtonWidth = 72;
constexpr int kButtonHeight = 24;
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr WORD kIconId = 0xFFFE;
constexpr WORD kTextId = 0xFFFF;

struct BoxState {
  std::string text;
  std::string caption;
  UINT type = 0;
};

struct BoxLayout {
  RECT window;
  RECT text;
  std::string shownText;  // the text in the lines it shows in, one per line feed
  std::vector<RECT> buttons;
};

// The box's text is measured and drawn in this font.
HFONT boxFont() { return HFONT(GetStockObject(SYSTEM_FONT)); }

// The width of one line as the text control draws it.
int lineWidth(HDC dc, const std::string& line) {
  if (line.empty()) return 0;
  RECT r{0, 0, 0, 0};
  DrawText(dc, line.c_str(), static_cast<int>(line.size()), &r,
           DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS | DT_CALCRECT);
  return r.right - r.left;
}

// How much of the start of `run`, which has no space to break at, goes on a line `maxWidth`
// wide: as many characters as fit (at least one), cut after a path separator when one stands
// in the second half of them.
std::size_t fittingStart(HDC dc, const std::string& run, int maxWidth) {
  std::size_t fits = 1, tooMany = run.size() + 1;
  while (fits + 1 < tooMany) {
    const std::size_t mid = (fits + tooMany) / 2;
    if (lineWidth(dc, run.substr(0, mid)) <= maxWidth)
      fits = mid;
    else
      tooMany = mid;
  }
  const std::size_t separator = run.find_last_of("/\\", fits - 1);
  if (separator != std::string::npos && separator + 1 < fits && separator + 1 > fits / 2) return separator + 1;
  return fits;
}

// One line of the text wrapped to `maxWidth`: words go on a line while they fit, and a word
// wider than a whole line is broken where it must.
void wrapLine(HDC dc, const std::string& line, int maxWidth, std::vector<std::string>& out) {
  std::string current;
  bool started = false;  // `current` has taken a word (an empty one too, between two spaces)
  std::size_t pos = 0;
  for (;;) {
    const std::size_t space = line.find(' ', pos);
    std::string word = line.substr(pos, space == std::string::npos ? std::string::npos : space - pos);
    for (;;) {
      std::string candidate = started ? current + ' ' + word : word;
      if (lineWidth(dc, candidate) <= maxWidth) {
        current = std::move(candidate);
        started = true;
        break;
      }
      if (started) {
        out.push_back(current);
        current.clear();
        started = false;
        continue;
      }
      const std::size_t n = fittingStart(dc, word, maxWidth);
      out.push_back(word.substr(0, n));
      word.erase(0, n);
    }
    if (space == std::string::npos) break;
    pos = space + 1;
  }
  out.push_back(current);
}

// The text in the lines it shows in: split at line feeds, each wrapped to `maxWidth`.
std::vector<std::string> wrapText(HDC dc, const std::string& text, int maxWidth) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::erase(line, '\r');
    wrapLine(dc, line, maxWidth, lines);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// Lays the box out around its text: as wide as its widest line, lines wider than two thirds of
// the screen wrapped, and the window centred on the screen and kept on it.
BoxLayout layoutBox(const BoxState& s) {
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const HDC dc = GetDC(HWND{});
  const HGDIOBJ oldFont = SelectObject(dc, boxFont());
  const std::vector<std::string> lines = wrapText(dc, s.text, screenWidth * 2 / 3);
  int textWidth = 0;
  for (const std::string& line : lines) textWidth = std::max(textWidth, lineWidth(dc, line));
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  const int textHeight = tm.tmHeight * static_cast<int>(lines.size());
  SIZE captionSize{};
  GetTextExtentPoint(dc, s.caption.c_str(), static_cast<int>(s.caption.size()), &captionSize);
  SelectObject(dc, oldFont);
  ReleaseDC(HWND{}, dc);

  BoxLayout l;
  for (std::size_t i = 0; i < lines.size(); ++i) l.shownText += (i ? "\n" : "") + lines[i];
  const int iconSpace = iconOf(s.type) ? kIconSize + kMargin : 0;
  const ButtonSet& set = buttonsOf(s.type);
  const int buttonsWidth = set.count * kButtonWidth + (set.count - 1) * kMargin;
  const int bodyHeight = std::max(textHeight, iconOf(s.type) ? kIconSize : 0);
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, WS_POPUP | WS_CAPTION, FALSE, WS_EX_DLGMODALFRAME);
  // A long caption may not widen the box past the screen; it is cut instead.
  const int captionWidth = std::min<int>(captionSize.cx + 40, screenWidth - (frame.right - frame.left) - 2 * kMargin);
  const int width = std::max({iconSpace + textWidth, buttonsWidth, captionWidth}) + 2 * kMargin;
  const int height = kMargin + bodyHeight + kMargin + kButtonHeight + kMargin;
  l.text = RECT{kMargin + iconSpace, kMargin, kMargin + iconSpace + textWidth, kMargin + textHeight};
  int x = (width - buttonsWidth) / 2;
  const int y = kMargin + bodyHeight + kMargin;
  for (int i = 0; i < set.count; ++i, x += kButtonWidth + kMargin)
    l.buttons.push_back(RECT{x, y, x + kButtonWidth, y + kButtonHeight});

  const int ww = width + frame.right - frame.left, wh = height + frame.bottom - frame.top;
  const int left = std::max(0, (screenWidth - ww) / 2), top = std::max(0, (screenHeight - wh) / 2);
  l.window = RECT{left, top, left + ww, top + wh};
  return l;
}

HWND makeChild(HWND box, const char* className, const char* text, DWORD style, RECT r, WORD id) {
  return CreateWindow(className, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                      box, HMENU(id), HINSTANCE{}, nullptr);
}

void buildBox(HWND box, const BoxState& s) {
  const BoxLayout l = layoutBox(s);
  SetWindowPos(box, HWND{}, l.window.left, l.window.top, l.window.right - l.window.left, l.window.bottom - l.window.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  if (const WORD icon = iconOf(s.type)) {
    const HWND i = makeChild(box, "STATIC", "", SS_ICON,
                             RECT{kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize}, kIconId);
    SendMessage(i, STM_SETICON, LoadIcon(HINSTANCE{}, icon).param(), 0);
  }
  const HWND text = makeChild(box, "STATIC", l.shownText.c_str(), SS_LEFT | SS_NOPREFIX, l.text, kTextId);
  SendMessage(text, WM_SETFONT, boxFont().param(), FALSE);
  const ButtonSet& set = buttonsOf(s.type);
  const int def = defaultIndex(s.type);
  HWND focus;
  for (int i = 0; i < set.count; ++i) {
    const DWORD style = WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | (i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    const HWND b = makeChild(box, "BUTTON", buttonText(set.ids[i]), style, l.buttons[static_cast<std::size_t>(i)],
                             static_cast<WORD>(set.ids[i]));
    if (i == def) focus = b;
  }
  SendMessage(box, DM_SETDEFID, static_cast<WPARAM>(set.ids[def]), 0);
  if (DialogRecord* rec = dialogRecordOf(box)) rec->lastFocus = focus;
}

BOOL messageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogRecord* rec = dialogRecordOf(box);
  if (!rec) return FALSE;
  if (message == WM_INITDIALOG) {
    auto* state = reinterpret_cast<BoxState*>(lParam);
    rec->messageBox = state;
    rec->preTranslate = [box, type = state->type](const MSG& m) {
      if (m.message != WM_CHAR && m.message != WM_SYSCHAR) return false;
      const int answer = firstLetterAnswer(type, m.wParam);
      if (answer) EndDialog(box, answer);
      return answer != 0;
    };
    buildBox(box, *state);
    return FALSE;  // the focus goes to the default button
  }
  const auto* state = static_cast<const BoxState*>(rec->messageBox);
  if (message != WM_COMMAND || !state) return FALSE;
  const int id = LOWORD(wParam);
  if (hasButton(state->type, id))
    EndDialog(box, id);
  else if (id == IDCANCEL && escapeAnswer(state->type))
    EndDialog(box, escapeAnswer(state->type));
  return TRUE;
}

int runModalBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  BoxState state;
  state.text = text ? text : "";
  state.caption = caption ? caption : "Error";
  state.type = type;
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.caption = state.caption.c_str();
  const int answer = DialogBoxIndirectParam(HINSTANCE{}, &t, owner, messageBoxProc, reinterpret_cast<LPARAM>(&state));
  if (answer == -1) return 0;
  // A box that went away without an answer (a quit arrived) answers its default button.
  return answer ? answer : defaultAnswer(type);
}

}  // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  if (display().backend().isHeadless() && !windowSystem().messageBoxesOnScreen) {
    // The terminal reads UTF-8; the box's text is in the 8-bit set.
    std::fprintf(stderr, "%s: %s\n", hostFromAnsi(caption ? caption : "Error").c_str(),
                 hostFromAnsi(text ? text : "").c_str());
    return defaultAnswer(type);
  }
  return runModalBox(owner, text, caption, type);
}

void MessageBeep(UINT) {}

}  // namespace win16
