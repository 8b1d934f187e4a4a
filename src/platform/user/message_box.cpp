// Message boxes. On a screen someone looks at, a box is a modal window: its owner is disabled
// and the message loop runs inside it, so timers and posted messages keep flowing to other
// windows. Headless, a box is written to the error stream as "CAPTION: TEXT" and answered at
// once with its default button.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "display/display.h"
#include "win16/gdi.h"
#include "window_ops.h"

namespace win16 {

namespace {

// A button row for one box type: up to three command IDs, left to right, and how many of them are
// used.
struct ButtonSet {
  int ids[3];
  int count;
};

// Indexed by the MB_TYPEMASK bits of a box's type, so the order of the rows matters. Row 0, the
// lone OK, also serves any kind past the end of the table.
constexpr ButtonSet kButtonSets[] = {
    {{IDOK}, 1},           {{IDOK, IDCANCEL}, 2},      {{IDABORT, IDRETRY, IDIGNORE}, 3},
    {{IDYES, IDNO, IDCANCEL}, 3}, {{IDYES, IDNO}, 2}, {{IDRETRY, IDCANCEL}, 2},
};

// Example: a kind of 3 gives Yes, No, Cancel, and a kind of 9 falls back to row 0 instead of
// reading past the table.
const ButtonSet& buttonsOf(UINT type) {
  const UINT kind = type & MB_TYPEMASK;
  return kButtonSets[kind < std::size(kButtonSets) ? kind : 0];
}

// The MB_DEFMASK bits, shifted down by 8, give the index of the default button. An index the row
// lacks, such as 2 in a two-button row, becomes 0, so callers can always index ids[] with the
// result.
int defaultIndex(UINT type) {
  const int which = static_cast<int>((type & MB_DEFMASK) >> 8);
  return which < buttonsOf(type).count ? which : 0;
}

// Returns 0 for a type with no icon bits. Painting and layout both test for 0 before they draw an
// icon or reserve room for it.
WORD iconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return 0;
  }
}

// Labels put "&" before their access letter, which answerForKey reads. OK and Cancel have none, so
// their first letter serves instead. An unknown ID gets an empty label.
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
  const ButtonSet& b = buttonsOf(type);
  for (int i = 0; i < b.count; ++i)
    if (b.ids[i] == IDCANCEL) return IDCANCEL;
  // A box without Cancel and with more than one button, such as Yes/No, has no Esc answer. It
  // returns 0 here, which callers treat as "do nothing".
  return b.count == 1 ? b.ids[0] : 0;
}

constexpr int kButtonWidth = 72;
constexpr int kButtonHeight = 24;
constexpr int kMargin = 12;
constexpr int kIconSize = 32;

// Holds the state of one running box. It lives in runModalBox's stack frame and the window
// procedure reaches it through the messageBoxes list. answer stays 0 until a button is chosen, and
// a nonzero answer ends the modal loop.
struct BoxState {
  std::string text;
  UINT type = 0;
  int answer = 0;
  int focus = 0;  // index of the button Enter presses
  // textRect and buttons are in client coordinates and are filled by layoutBox. buttons holds one
  // rectangle per ID of the type's ButtonSet, in the same order.
  RECT textRect;
  std::vector<RECT> buttons;
};

// Boxes nest; each keeps its state on the stack of its own call, found through its window.
BoxState* boxStateOf(HWND box) {
  // Messages sent during CreateWindow come before runModalBox adds its pair, and messages sent
  // during DestroyWindow come after it removes the pair. Both find no state here and go to
  // DefWindowProc.
  for (const auto& [h, state] : windowSystem().messageBoxes)
    if (h == box) return static_cast<BoxState*>(state);
  return nullptr;
}

void paintBox(HWND box, BoxState& s) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(box, &ps);
  const HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SetBkMode(dc, TRANSPARENT);
  if (iconOf(s.type)) DrawIcon(dc, kMargin, kMargin, LoadIcon(HINSTANCE{}, iconOf(s.type)));
  RECT t = s.textRect;
  DrawText(dc, s.text.c_str(), -1, &t, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  const ButtonSet& set = buttonsOf(s.type);
  for (int i = 0; i < set.count; ++i) {
    // Each button gets an outer frame and then its face, inset by one pixel. The focused button
    // gets a second frame inside the first, so its face is inset by two.
    RECT r = s.buttons[static_cast<std::size_t>(i)];
    FrameRect(dc, &r, HBRUSH(static_cast<WORD>(COLOR_WINDOWFRAME + 1)));
    if (i == s.focus) {
      InflateRect(&r, -1, -1);
      FrameRect(dc, &r, HBRUSH(static_cast<WORD>(COLOR_WINDOWFRAME + 1)));
    }
    InflateRect(&r, -1, -1);
    FillRect(dc, &r, HBRUSH(static_cast<WORD>(COLOR_BTNFACE + 1)));
    DrawText(dc, buttonText(set.ids[i]), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  SelectObject(dc, oldFont);
  EndPaint(box, &ps);
}

// Returns the ID of the button that a key chooses, or 0 for a key that chooses none. Enter and
// Space press the focused button.
int answerForKey(const BoxState& s, WPARAM key) {
  const ButtonSet& set = buttonsOf(s.type);
  if (key == VK_RETURN || key == VK_SPACE) return set.ids[s.focus];
  if (key == VK_ESCAPE) return escapeAnswer(s.type);
  // Access keys: the letter after "&", or the first letter of "OK" and "Cancel".
  for (int i = 0; i < set.count; ++i) {
    const std::string label = buttonText(set.ids[i]);
    const std::size_t amp = label.find('&');
    const char letter = amp != std::string::npos ? label[amp + 1] : label[0];
    // Virtual-key codes for letters are upper-case letters, so the label letter is upper-cased
    // before the compare. "OK" matches 'O' and "&No" matches 'N'.
    if (static_cast<WPARAM>(toupper(static_cast<unsigned char>(letter))) == key) return set.ids[i];
  }
  return 0;
}

LRESULT messageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  BoxState* s = boxStateOf(box);
  if (s) {
    switch (message) {
      case WM_PAINT:
        paintBox(box, *s);
        return 0;
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        // Focus moves with wrap-around. With n = 3, Left from focus 0 gives (0 + 2) % 3 = 2. Only
        // WM_KEYDOWN moves focus; Alt keys go to the access-key check.
        if (message == WM_KEYDOWN && (wParam == VK_TAB || wParam == VK_RIGHT || wParam == VK_LEFT)) {
          const int n = buttonsOf(s->type).count;
          s->focus = (s->focus + (wParam == VK_LEFT ? n - 1 : 1)) % n;
          InvalidateRect(box, nullptr, TRUE);
          return 0;
        }
        // Setting the answer does not close the window. runModalBox's loop sees the nonzero answer
        // after this dispatch returns and removes the box.
        if (const int a = answerForKey(*s, wParam)) s->answer = a;
        return 0;
      case WM_LBUTTONUP: {
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // A button release alone chooses a button; no matching press is tracked.
        for (std::size_t i = 0; i < s->buttons.size(); ++i)
          if (PtInRect(&s->buttons[i], p)) s->answer = buttonsOf(s->type).ids[i];
        return 0;
      }
      // Close acts like Esc. When the box has no Esc answer, the close is swallowed and the window
      // stays, because DefWindowProc is not called.
      case WM_CLOSE:
        if (const int a = escapeAnswer(s->type)) s->answer = a;
        return 0;
      default:
        break;
    }
  }
  return DefWindowProc(box, message, wParam, lParam);
}

void registerBoxClass() {
  WNDCLASS probe;
  // Registration happens once; every later call finds the class already there and returns.
  if (GetClassInfo(HINSTANCE{}, "#32770", &probe)) return;
  WNDCLASS wc;
  wc.style = CS_GLOBALCLASS | CS_SAVEBITS;
  wc.lpfnWndProc = messageBoxProc;
  wc.hCursor = LoadCursor(HINSTANCE{}, IDC_ARROW);
  wc.hbrBackground = HBRUSH(static_cast<WORD>(COLOR_WINDOW + 1));
  wc.lpszClassName = "#32770";
  RegisterClass(&wc);
}

// Lays the box out around its text and answers its window rectangle, centred on the screen.
RECT layoutBox(BoxState& s, const char* caption) {
  const HDC dc = GetDC(HWND{});
  const HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  // Text wraps at two thirds of the screen width. DT_CALCRECT sets text.bottom to the wrapped
  // height and text.right to the widest line.
  RECT text{0, 0, GetSystemMetrics(SM_CXSCREEN) * 2 / 3, 0};
  DrawText(dc, s.text.c_str(), -1, &text, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
  SIZE captionSize{};
  if (caption) GetTextExtentPoint(dc, caption, static_cast<int>(std::string(caption).size()), &captionSize);
  SelectObject(dc, oldFont);
  ReleaseDC(HWND{}, dc);

  const int iconSpace = iconOf(s.type) ? kIconSize + kMargin : 0;
  const ButtonSet& set = buttonsOf(s.type);
  const int buttonsWidth = set.count * kButtonWidth + (set.count - 1) * kMargin;
  const int textHeight = std::max<int>(text.bottom, iconOf(s.type) ? kIconSize : 0);
  // Example: text 200 wide with an icon and two buttons gives max(44 + 200, 156, caption + 40) +
  // 24, which is 268 for a short caption.
  const int width = std::max({iconSpace + text.right, buttonsWidth, static_cast<int>(captionSize.cx) + 40}) + 2 * kMargin;
  const int height = kMargin + textHeight + kMargin + kButtonHeight + kMargin;
  s.textRect = RECT{kMargin + iconSpace, kMargin, kMargin + iconSpace + text.right, kMargin + text.bottom};
  // The button row is centred. With a width of 268 and a row 156 wide, the first button starts at
  // x = 56.
  int x = (width - buttonsWidth) / 2;
  const int y = kMargin + textHeight + kMargin;
  for (int i = 0; i < set.count; ++i, x += kButtonWidth + kMargin)
    s.buttons.push_back(RECT{x, y, x + kButtonWidth, y + kButtonHeight});

  RECT window{0, 0, width, height};
  AdjustWindowRect(&window, WS_POPUP | WS_CAPTION | WS_DLGFRAME, FALSE);
  const int ww = window.right - window.left, wh = window.bottom - window.top;
  const int left = (GetSystemMetrics(SM_CXSCREEN) - ww) / 2, top = (GetSystemMetrics(SM_CYSCREEN) - wh) / 2;
  return RECT{left, top, left + ww, top + wh};
}

int runModalBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  registerBoxClass();
  BoxState state;
  state.text = text ? text : "";
  state.type = type;
  state.focus = defaultIndex(type);
  const RECT r = layoutBox(state, caption);
  const HWND box = CreateWindow("#32770", caption ? caption : "Error", WS_POPUP | WS_CAPTION | WS_DLGFRAME | WS_SYSMENU,
                                r.left, r.top, r.right - r.left, r.bottom - r.top, owner, HMENU{}, HINSTANCE{},
                                nullptr);
  if (!box) return 0;
  auto& boxes = windowSystem().messageBoxes;
  boxes.emplace_back(box, &state);
  const HWND top = owner ? topLevelOf(owner) : HWND{};
  // This call re-enables only an owner that it disabled itself. A box nested over an already
  // disabled window leaves that window disabled.
  const bool disabledOwner = top && IsWindowEnabled(top);
  if (disabledOwner) EnableWindow(top, FALSE);
  ShowWindow(box, SW_SHOW);
  UpdateWindow(box);

  MSG m;
  bool quit = false;
  int quitCode = 0;
  // The loop dispatches messages for every window, not just the box. It also ends if the box
  // window is destroyed from somewhere else.
  while (state.answer == 0 && IsWindow(box)) {
    if (!PeekMessage(&m, HWND{}, 0, 0, PM_REMOVE)) {
      WaitMessage();
      continue;
    }
    if (m.message == WM_QUIT) {
      quit = true;
      quitCode = static_cast<int>(m.wParam);
      break;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  // The owner is re-enabled before it is activated again, and the state pair is removed before the
  // box is destroyed.
  if (disabledOwner && IsWindow(top)) EnableWindow(top, TRUE);
  boxes.erase(std::remove_if(boxes.begin(), boxes.end(), [box](const auto& b) { return b.first == box; }),
              boxes.end());
  if (IsWindow(box)) DestroyWindow(box);
  if (top && IsWindow(top)) SetActiveWindow(top);
  // A quit that arrived while the box was open is for the program's own loop.
  if (quit) PostQuitMessage(quitCode);
  // A box that ends without an answer, by a quit or by being destroyed, reports its default
  // button.
  return state.answer ? state.answer : buttonsOf(type).ids[defaultIndex(type)];
}

}  // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  if (display().backend().isHeadless() && !windowSystem().messageBoxesOnScreen) {
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "Error", text ? text : "");
    return buttonsOf(type).ids[defaultIndex(type)];
  }
  return runModalBox(owner, text, caption, type);
}

void MessageBeep(UINT) {}

}  // namespace win16
