// The BUTTON window procedure: the state word (check, pressed, focus), the mouse with capture
// while pressed (a release outside is no click), the space bar, and BN_CLICKED to the parent.
#include "button.h"

#include "button_paint.h"
#include "user/dialog/dialog_internal.h"
#include "win16/gdi.h"

namespace win16 {

namespace {

// The state word holds the BST_ check, pushed and focus bits plus the two internal bits below; the
// font handle follows it, filling the four extra bytes.
constexpr int kStateOffset = 0;
constexpr int kFontOffset = 2;
// Internal state bits above the BM_GETSTATE ones.
constexpr WORD kMouseTracking = 0x0040;
constexpr WORD kSpaceHeld = 0x0080;

WORD stateOf(HWND h) { return GetWindowWord(h, kStateOffset); }
void setState(HWND h, WORD s) { SetWindowWord(h, kStateOffset, s); }
HFONT fontOf(HWND h) { return HFONT(GetWindowWord(h, kFontOffset)); }

DWORD typeOf(HWND h) { return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)) & BS_TYPEMASK; }

bool isPush(DWORD type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON; }
bool isRadio(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }
bool isCheck(DWORD type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}

void redraw(HWND h) { InvalidateRect(h, nullptr, FALSE); }

// Clears, then sets, so a bit in both ends set. Internal bits change without a repaint. Example: a
// button checked 1 with the focus gets setCheck 2: the check bits go to 2, the focus bit stays,
// and a repaint follows.
void updateState(HWND h, WORD set, WORD clear) {
  const WORD old = stateOf(h);
  const WORD now = static_cast<WORD>((old & ~clear) | set);
  if (now == old) return;
  setState(h, now);
  if ((now ^ old) & (BST_CHECKMASK | BST_PUSHED | BST_FOCUS)) redraw(h);
}

LRESULT dialogCode(DWORD type) {
  switch (type) {
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
  }
}

// Types other than check boxes and radio buttons ignore this. Three-state buttons clamp, so 5
// becomes 2; the others turn any nonzero value into 1.
void setCheck(HWND h, WPARAM check) {
  const DWORD type = typeOf(h);
  if (!isCheck(type) && !isRadio(type)) return;
  const bool threeState = type == BS_3STATE || type == BS_AUTO3STATE;
  const WORD value = threeState ? static_cast<WORD>(check > 2 ? 2 : check) : static_cast<WORD>(check ? 1 : 0);
  updateState(h, value, BST_CHECKMASK);
  // A radio button is a tab stop while it is on, so Tab lands on the chosen one of a group.
  if (isRadio(type)) {
    const auto style = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
    SetWindowLong(h, GWL_STYLE, static_cast<LONG>(value ? style | WS_TABSTOP : style & ~WS_TABSTOP));
  }
}

// Checks an automatic radio button and clears the others of its group.
void chooseRadio(HWND h) {
  const HWND parent = GetParent(h);
  // Walks the group round from h until it comes back to h or ends, unchecking each radio button
  // through BM_SETCHECK so that its own procedure updates and repaints it; h is checked last.
  for (HWND c = GetNextDlgGroupItem(parent, h, FALSE); c && c != h; c = GetNextDlgGroupItem(parent, c, FALSE))
    if (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) SendMessage(c, BM_SETCHECK, 0, 0);
  SendMessage(h, BM_SETCHECK, 1, 0);
}

void notifyParent(HWND h, WORD code) {
  const HWND parent = GetParent(h);
  if (parent) SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(h)), MAKELPARAM(h.value(), code));
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(h, &ps);
  ButtonLook look;
  const auto style = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
  look.type = style & BS_TYPEMASK;
  look.leftText = (style & BS_LEFTTEXT) != 0;
  look.state = stateOf(h) & (BST_CHECKMASK | BST_PUSHED | BST_FOCUS);
  look.enabled = IsWindowEnabled(h) != 0;
  look.font = fontOf(h);
  paintButton(h, dc, look);
  EndPaint(h, &ps);
}

void press(HWND h) { updateState(h, BST_PUSHED, 0); }

// Lets go of a press: a click when it was still pressed.
void release(HWND h, bool click) {
  // Read before the clear: only a press that still shows pushed becomes a click, so a release
  // outside the button does nothing.
  const bool wasPressed = stateOf(h) & BST_PUSHED;
  updateState(h, 0, BST_PUSHED | kMouseTracking | kSpaceHeld);
  if (click && wasPressed) pressButton(h);
}

// Capture comes first so that moves and the release outside the button still arrive; taking the
// focus runs other windows' handlers, which may destroy the button.
void mouseDown(HWND h) {
  if (typeOf(h) == BS_GROUPBOX) return;
  SetCapture(h);
  if (GetFocus() != h) SetFocus(h);
  if (!IsWindow(h)) return;
  updateState(h, kMouseTracking, 0);
  press(h);
}

// While the mouse tracks, the pushed look follows the pointer in and out of the client area.
void mouseMove(HWND h, LPARAM lParam) {
  if (!(stateOf(h) & kMouseTracking)) return;
  RECT client;
  GetClientRect(h, &client);
  const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (PtInRect(&client, p))
    press(h);
  else
    updateState(h, 0, BST_PUSHED);
}

void mouseUp(HWND h, LPARAM lParam) {
  if (!(stateOf(h) & kMouseTracking)) return;
  // The release point settles the pushed bit before the release decides on a click.
  mouseMove(h, lParam);
  ReleaseCapture();
  release(h, true);
}

// Losing the focus cancels any press without a click. In a dialog, a push button that gains the
// focus takes the default border; one that loses it to something other than a push button of the
// same dialog calls moveDefaultBorder with no button.
void focusChanged(HWND h, bool gained) {
  if (gained)
    updateState(h, BST_FOCUS, 0);
  else {
    if (GetCapture() == h) ReleaseCapture();
    release(h, false);
    updateState(h, 0, BST_FOCUS);
  }
  const HWND parent = GetParent(h);
  if (!isPush(typeOf(h)) || !isDialog(parent)) return;
  if (gained) {
    moveDefaultBorder(parent, h);
  } else {
    const HWND next = GetFocus();
    // A push button that takes the focus moves the border itself.
    const bool toPush = next && IsChild(parent, next) &&
                        (SendMessage(next, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
    if (!toPush) moveDefaultBorder(parent, HWND{});
  }
}

}  // namespace

// An automatic check box toggles 0 and 1; an automatic three-state cycles, so 2 gives (2 + 1) % 3
// = 0. Group boxes never notify, and the parent is told only if the button outlived the change.
void pressButton(HWND h) {
  switch (typeOf(h)) {
    case BS_AUTOCHECKBOX: setCheck(h, (stateOf(h) & BST_CHECKMASK) ? 0 : 1); break;
    case BS_AUTO3STATE: setCheck(h, ((stateOf(h) & BST_CHECKMASK) + 1) % 3); break;
    case BS_AUTORADIOBUTTON: chooseRadio(h); break;
    case BS_GROUPBOX: return;
    default: break;
  }
  if (IsWindow(h)) notifyParent(h, BN_CLICKED);
}

LRESULT buttonWindowProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE: return dialogCode(typeOf(h));
    case WM_PAINT: paint(h); return 0;
    case WM_ERASEBKGND: return TRUE;  // painted whole in WM_PAINT
    case WM_SETFONT:
      SetWindowWord(h, kFontOffset, HFONT::fromParam(wParam).value());
      if (lParam) redraw(h);
      return 0;
    case WM_GETFONT: return static_cast<LRESULT>(fontOf(h).param());
    case WM_SETTEXT: {
      const LRESULT r = DefWindowProc(h, message, wParam, lParam);
      redraw(h);
      return r;
    }
    case WM_ENABLE: redraw(h); return 0;
    case WM_SETFOCUS: focusChanged(h, true); return 0;
    case WM_KILLFOCUS: focusChanged(h, false); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: mouseDown(h); return 0;
    case WM_MOUSEMOVE: mouseMove(h, lParam); return 0;
    case WM_LBUTTONUP: mouseUp(h, lParam); return 0;
    case WM_KEYDOWN:
      // The space bar starts a press only when the mouse is not already pressing; kSpaceHeld marks
      // it so that only WM_KEYUP of a space-started press clicks.
      if (wParam == VK_SPACE && typeOf(h) != BS_GROUPBOX && !(stateOf(h) & kMouseTracking)) {
        updateState(h, kSpaceHeld, 0);
        press(h);
        return 0;
      }
      break;
    case WM_KEYUP:
      if (wParam == VK_SPACE && (stateOf(h) & kSpaceHeld)) {
        release(h, true);
        return 0;
      }
      break;
    // Cancel mode drops the capture and the press without a click.
    case WM_CANCELMODE:
      if (GetCapture() == h) ReleaseCapture();
      release(h, false);
      return 0;
    case BM_GETCHECK: return stateOf(h) & BST_CHECKMASK;
    case BM_SETCHECK: setCheck(h, wParam); return 0;
    case BM_GETSTATE: return stateOf(h) & (BST_CHECKMASK | BST_PUSHED | BST_FOCUS);
    // Only the pushed look changes; the tracking bits stay, so no click follows from it.
    case BM_SETSTATE:
      if (wParam)
        press(h);
      else
        updateState(h, 0, BST_PUSHED);
      return 0;
    case BM_SETSTYLE: {
      const auto style = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
      // Only the type bits are replaced; the other style bits stay.
      SetWindowLong(h, GWL_STYLE, static_cast<LONG>((style & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK)));
      if (lParam) redraw(h);
      return 0;
    }
    default: break;
  }
  return DefWindowProc(h, message, wParam, lParam);
}

}  // namespace win16
