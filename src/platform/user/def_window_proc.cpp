// DefWindowProc: the default answer to every message the window system owns.
#include "controls/ctl_color.h"
#include "controls/window_scroll_hooks.h"
#include "display/display_backend.h"
#include "frame_hooks.h"
#include "menu_hooks.h"
#include "nonclient_paint.h"
#include "win16/gdi.h"
#include "window_dc.h"
#include "window_ops.h"

namespace win16 {

// Handles WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH on the window's text.
LRESULT defaultTextMessage(Window& w, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

POINT pointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

bool inside(const RECT& r, POINT p) { return PtInRect(&r, p) != 0; }

// The tests run in order: outside, minimized (all caption), client, the frame, the scroll bars,
// the caption buttons, the menu bar, and then border for the rest.
LRESULT hitTest(const Window& w, POINT p) {
  const RECT win = windowRectOnScreen(w);
  if (!inside(win, p)) return HTNOWHERE;
  if (w.minimized()) return HTCAPTION;
  if (inside(clientRectOnScreen(w), p)) return HTCLIENT;

  const RECT in = nonClientInsets(w.style, w.exStyle, false);
  const int frame = in.left;
  if ((w.style & WS_THICKFRAME) && !w.maximized()) {
    // Corner zones reach one caption height along each edge. With a frame of 4 and a caption of
    // 20, a point 2 px below the top and 10 px from the left is HTTOPLEFT, and so is one 2 px from
    // the left edge and 15 px down.
    const int corner = GetSystemMetrics(SM_CYCAPTION);
    const bool left = p.x < win.left + frame, right = p.x >= win.right - frame;
    const bool top = p.y < win.top + frame, bottom = p.y >= win.bottom - frame;
    const bool nearLeft = p.x < win.left + corner, nearRight = p.x >= win.right - corner;
    const bool nearTop = p.y < win.top + corner, nearBottom = p.y >= win.bottom - corner;
    if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
    if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
    if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
    if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
  } else if (p.x < win.left + frame || p.x >= win.right - frame || p.y < win.top + frame || p.y >= win.bottom - frame) {
    return HTBORDER;
  }
  if (const LRESULT bar = windowScrollBarHit(w, p); bar != HTNOWHERE) return bar;

  if ((w.style & WS_CAPTION) == WS_CAPTION) {
    // The caption row ends one border width before the full caption height.
    const int captionBottom = win.top + frame + GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYBORDER);
    if (p.y < captionBottom) {
      const int button = GetSystemMetrics(SM_CXSIZE);
      // The system menu sits at the left. From the right come maximize, then minimize, which moves
      // to the edge when there is no maximize box.
      if ((w.style & WS_SYSMENU) && p.x < win.left + frame + button) return HTSYSMENU;
      int right = win.right - frame;
      if (w.style & WS_MAXIMIZEBOX) {
        if (p.x >= right - button) return HTMAXBUTTON;
        right -= button;
      }
      if ((w.style & WS_MINIMIZEBOX) && p.x >= right - button) return HTMINBUTTON;
      return HTCAPTION;
    }
  }
  // Non-client space below the caption that is not a scroll bar belongs to the menu bar, when
  // there is one.
  if (hasMenuBar(w)) return HTMENU;
  return HTBORDER;
}

CursorShape sizingCursor(LRESULT hit) {
  switch (hit) {
    case HTLEFT:
    case HTRIGHT: return CursorShape::SizeWE;
    case HTTOP:
    case HTBOTTOM: return CursorShape::SizeNS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return CursorShape::SizeNWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return CursorShape::SizeNESW;
    default: return CursorShape::Arrow;
  }
}

HCURSOR stockCursorFor(CursorShape shape) {
  switch (shape) {
    case CursorShape::SizeWE: return LoadCursor(HINSTANCE{}, IDC_SIZEWE);
    case CursorShape::SizeNS: return LoadCursor(HINSTANCE{}, IDC_SIZENS);
    case CursorShape::SizeNWSE: return LoadCursor(HINSTANCE{}, IDC_SIZENWSE);
    case CursorShape::SizeNESW: return LoadCursor(HINSTANCE{}, IDC_SIZENESW);
    default: return LoadCursor(HINSTANCE{}, IDC_ARROW);
  }
}

LRESULT setCursor(Window& w, LPARAM lParam) {
  // The hit code is sign-extended from the low word, so negative codes stay negative.
  const auto hit = static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam)));
  // A child lets its parent choose first.
  if (w.isChild() && sendTo(w.parent, WM_SETCURSOR, w.handle.value(), lParam)) return TRUE;
  if (hit == HTCLIENT) {
    if (w.windowClass && w.windowClass->cursor) {
      SetCursor(w.windowClass->cursor);
      return TRUE;
    }
    // Without a class cursor the client area leaves the cursor as it is and answers FALSE.
    return FALSE;
  }
  // Sizing edges get the matching arrow and the rest of the frame gets the plain arrow; the answer
  // is FALSE even though the cursor was set.
  SetCursor(stockCursorFor(sizingCursor(hit)));
  return FALSE;
}

void systemCommand(Window& w, WPARAM command) {
  const HWND h = w.handle;
  // The low four bits of a system command are masked off before matching.
  switch (command & 0xFFF0) {
    case SC_CLOSE: sendTo(h, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(h, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(h, SW_SHOWMAXIMIZED); break;
    case SC_RESTORE: ShowWindow(h, SW_RESTORE); break;
    default: break;
  }
}

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = windowOf(hwnd);
  if (!w) return 0;
  LRESULT handled = 0;
  // The menu, frame and scroll-bar hooks each get first refusal in that order. The window is
  // looked up again after each, since a hook may destroy it.
  if (defaultMenuMessage(*w, message, wParam, lParam, handled)) return handled;
  if (!(w = windowOf(hwnd))) return 0;
  if (defaultFrameMessage(*w, message, wParam, lParam, handled)) return handled;
  if (!(w = windowOf(hwnd))) return 0;
  if (defaultScrollBarMessage(*w, message, wParam, lParam, handled)) return handled;
  if (!(w = windowOf(hwnd))) return 0;
  switch (message) {
    case WM_NCCREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      // The name from CreateWindow becomes the window text.
      if (cs && cs->lpszName) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      // A minimized window's client rectangle stays equal to its window rectangle.
      if (r && !w->minimized()) {
        RECT in = nonClientInsets(w->style, w->exStyle, false);
        w->menuHeight = menuBarHeightFor(*w, r->right - r->left);
        in.top += w->menuHeight;
        r->left += in.left;
        r->top += in.top;
        // The max calls keep the rectangle from turning inside out when the frame is larger than
        // the window.
        r->right = std::max(r->left, r->right - in.right);
        r->bottom = std::max(r->top, r->bottom - in.bottom);
        *r = clientWithoutScrollBars(*r, w->style, in);
      }
      return 0;
    }
    case WM_NCHITTEST: return hitTest(*w, pointOf(lParam));
    case WM_NCACTIVATE:
      // A wParam of 1 asks for the whole frame to be repainted.
      if (isVisibleOnScreen(*w)) sendTo(hwnd, WM_NCPAINT, 1, 0);
      return TRUE;
    case WM_SETTEXT: {
      const LRESULT r = defaultTextMessage(*w, message, wParam, lParam);
      // The caption shows the new text at once, not at the next paint.
      if ((w->style & WS_CAPTION) == WS_CAPTION && isVisibleOnScreen(*w)) sendTo(hwnd, WM_NCPAINT, 1, 0);
      return r;
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: return defaultTextMessage(*w, message, wParam, lParam);
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      const HBRUSH brush = w->windowClass ? w->windowClass->background : HBRUSH{};
      // With no class brush or no DC the answer is FALSE, so the background counts as not erased.
      if (!brush || !wParam) return FALSE;
      RECT client;
      GetClientRect(hwnd, &client);
      FillRect(HDC::fromParam(wParam), &client, brush);
      return TRUE;
    }
    case WM_NCPAINT: paintNonClient(*w); return 0;
    case WM_WINDOWPOSCHANGED: {
      const auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!wp) return 0;
      // A pending size/move sends both notices whatever the flags say; otherwise only the changed
      // parts are announced.
      if (w->sizeMoveDue)
        sendSizeAndMove(*w, true, true);
      else if (!(wp->flags & SWP_NOSIZE) || !(wp->flags & SWP_NOMOVE))
        sendSizeAndMove(*w, !(wp->flags & SWP_NOSIZE), !(wp->flags & SWP_NOMOVE));
      return 0;
    }
    case WM_CTLCOLOR:
      return static_cast<LRESULT>(
          defaultCtlColor(HDC::fromParam(wParam), HIWORD(static_cast<std::uintptr_t>(lParam))).param());
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND: systemCommand(*w, wParam); return 0;
    case WM_NCLBUTTONDBLCLK:
      // Double-clicking the caption toggles between restored and maximized. The command is posted,
      // so it runs after this message returns.
      if (static_cast<LRESULT>(wParam) == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
        PostMessage(hwnd, WM_SYSCOMMAND, (w->maximized() || w->minimized()) ? SC_RESTORE : SC_MAXIMIZE, 0);
      else if (static_cast<LRESULT>(wParam) == HTSYSMENU)
        PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SETCURSOR: return setCursor(*w, lParam);
    case WM_MOUSEACTIVATE:
      if (w->isChild()) {
        const LRESULT r = sendTo(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    case WM_ACTIVATE:
      // Activation gives the window focus unless it is minimized.
      if (LOWORD(wParam) != WA_INACTIVE && !w->minimized()) SetFocus(hwnd);
      return 0;
    case WM_SYSKEYDOWN:
      // Alt+F4 closes the top-level window.
      if (wParam == VK_F4 && (lParam & (1 << 29))) PostMessage(topLevelOf(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_CANCELMODE:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_QUERYOPEN:
    // Opening an icon and ending the session are allowed by default.
    case WM_QUERYENDSESSION: return TRUE;
    // Answering 0 leaves the sender's MINMAXINFO defaults as they were filled.
    case WM_GETMINMAXINFO:
    default: return 0;
  }
}

}  // namespace win16
