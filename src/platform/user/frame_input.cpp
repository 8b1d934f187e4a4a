// Moving and sizing windows with the mouse or the keyboard, and the caption boxes. Each runs a
// loop of its own that holds the capture and keeps dispatching everything else (timers, paint).
#include <algorithm>

#include "display/display.h"
#include "frame_hooks.h"
#include "frame_state.h"
#include "icon_draw.h"
#include "nonclient_paint.h"
#include "window_ops.h"

namespace win16 {

namespace {

// How far an arrow key moves the cursor while moving or sizing from the keyboard.
constexpr int kKeyboardStep = 8;

POINT pointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

bool isSizingHit(LRESULT hit) { return hit >= HTLEFT && hit <= HTBOTTOMRIGHT; }
bool movesLeft(LRESULT hit) { return hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT; }
bool movesRight(LRESULT hit) { return hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT; }
bool movesTop(LRESULT hit) { return hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT; }
bool movesBottom(LRESULT hit) { return hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT; }

bool isTrackInput(UINT message) {
  return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK) ||
         (message >= WM_KEYFIRST && message <= WM_KEYLAST);
}

MINMAXINFO trackLimits(Window& w) {
  const RECT in = nonClientInsets(w.style, w.exStyle, false);
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  MINMAXINFO mmi;
  mmi.ptMaxSize = POINT{screenWidth + in.left + in.right, screenHeight + in.top + in.bottom};
  mmi.ptMaxPosition = POINT{-in.left, -in.top};
  mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi.ptMaxTrackSize =
      POINT{screenWidth + 2 * GetSystemMetrics(SM_CXFRAME), screenHeight + 2 * GetSystemMetrics(SM_CYFRAME)};
  sendTo(w.handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  return mmi;
}

// Keeps one dimension of a sized rectangle within the track sizes, holding the edge that
// does not move.
void clampSpan(LONG& low, LONG& high, bool lowMoves, int minimum, int maximum) {
  const int span = std::clamp(static_cast<int>(high - low), minimum, std::max(minimum, maximum));
  if (lowMoves)
    low = high - span;
  else
    high = low + span;
}

RECT trackedRect(const FrameTrack& t, POINT pt) {
  const int dx = pt.x - t.anchor.x, dy = pt.y - t.anchor.y;
  if (t.kind == FrameTrack::Kind::Move) return offsetRect(t.startRect, dx, dy);
  RECT r = t.startRect;
  if (movesLeft(t.hit)) r.left += dx;
  if (movesRight(t.hit)) r.right += dx;
  if (movesTop(t.hit)) r.top += dy;
  if (movesBottom(t.hit)) r.bottom += dy;
  clampSpan(r.left, r.right, movesLeft(t.hit), t.limits.ptMinTrackSize.x, t.limits.ptMaxTrackSize.x);
  clampSpan(r.top, r.bottom, movesTop(t.hit), t.limits.ptMinTrackSize.y, t.limits.ptMaxTrackSize.y);
  return r;
}

void placeWindow(HWND h, const RECT& r) {
  Window* w = windowOf(h);
  if (!w || w->windowRect == r) return;
  SetWindowPos(h, HWND{}, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // An icon dragged elsewhere stays where it was put.
  if ((w = windowOf(h)) && w->minimized()) {
    w->iconPosition = POINT{w->windowRect.left, w->windowRect.top};
    w->hasIconPosition = true;
  }
}

LRESULT hitAt(HWND h, POINT pt) {
  return sendTo(h, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
}

void follow(FrameTrack& t, POINT pt) {
  if (t.kind != FrameTrack::Kind::Button) {
    placeWindow(t.window, trackedRect(t, pt));
    return;
  }
  const bool over = hitAt(t.window, pt) == t.hit;
  if (over == t.pressed) return;
  t.pressed = over;
  if (Window* w = windowOf(t.window)) paintCaptionBox(*w, t.hit, over);
}

WPARAM boxCommand(const Window& w, LRESULT box) {
  if (box == HTMINBUTTON) return SC_MINIMIZE;
  return w.maximized() ? SC_RESTORE : SC_MAXIMIZE;
}

// Ends the track; `accept` keeps where it got to (or carries out the button's command).
void finish(bool accept, POINT pt) {
  FrameState& state = frameState();
  if (!state.track) return;
  const FrameTrack t = *state.track;
  state.track.reset();
  if (GetCapture() == t.window) ReleaseCapture();
  Window* w = windowOf(t.window);
  if (!w) return;
  if (t.kind == FrameTrack::Kind::Button) {
    if (!t.pressed) return;
    paintCaptionBox(*w, t.hit, false);
    if (accept)
      sendTo(t.window, WM_SYSCOMMAND, boxCommand(*w, t.hit),
             MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
    return;
  }
  if (!accept) placeWindow(t.window, t.startRect);
  if (windowOf(t.window)) sendTo(t.window, WM_EXITSIZEMOVE, 0, 0);
}

void keyboardStep(FrameTrack& t, int dx, int dy) {
  WindowSystem& ws = windowSystem();
  SetCursorPos(ws.cursorPos.x + dx, ws.cursorPos.y + dy);
  follow(t, ws.cursorPos);
}

void trackInput(const MSG& m) {
  FrameTrack& t = *frameState().track;
  switch (m.message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE: follow(t, m.pt); break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
      follow(t, m.pt);
      finish(true, m.pt);
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      switch (m.wParam) {
        case VK_ESCAPE: finish(false, m.pt); break;
        case VK_RETURN: finish(true, windowSystem().cursorPos); break;
        case VK_LEFT: keyboardStep(t, -kKeyboardStep, 0); break;
        case VK_RIGHT: keyboardStep(t, kKeyboardStep, 0); break;
        case VK_UP: keyboardStep(t, 0, -kKeyboardStep); break;
        case VK_DOWN: keyboardStep(t, 0, kKeyboardStep); break;
        default: break;
      }
      break;
    default:  // other buttons and keys do nothing while a track runs
      break;
  }
}

// The track's own loop. Headless, input only arrives once control is back with whoever feeds
// it, so when the queue runs dry the track waits, holding the capture, and goes on with the
// next mouse or key message its window receives.
void runTrack() {
  FrameState& state = frameState();
  while (state.track) {
    if (GetCapture() != state.track->window) {
      finish(false, windowSystem().cursorPos);
      return;
    }
    MSG m;
    if (!PeekMessage(&m, HWND{}, 0, 0, PM_REMOVE)) {
      if (display().backend().isHeadless()) return;
      WaitMessage();
      continue;
    }
    if (m.message == WM_QUIT) {
      finish(false, m.pt);
      PostQuitMessage(static_cast<int>(m.wParam));
      return;
    }
    if (isTrackInput(m.message)) {
      trackInput(m);
    } else {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
}

void startTrack(Window& w, FrameTrack::Kind kind, LRESULT hit, POINT anchor) {
  FrameState& state = frameState();
  if (state.track) return;
  FrameTrack t;
  t.window = w.handle;
  t.kind = kind;
  t.hit = hit;
  t.anchor = anchor;
  t.startRect = w.windowRect;
  if (kind == FrameTrack::Kind::Size) t.limits = trackLimits(w);
  t.pressed = kind == FrameTrack::Kind::Button;
  if (!windowOf(t.window)) return;
  state.track = t;
  SetCapture(t.window);
  if (kind == FrameTrack::Kind::Button)
    paintCaptionBox(w, hit, true);
  else
    sendTo(t.window, WM_ENTERSIZEMOVE, 0, 0);
  runTrack();
}

bool nonClientButtonDown(Window& w, LRESULT hit, POINT pt) {
  if (hit == HTCAPTION) {
    // A maximised window stays where it is.
    if (!w.maximized()) startTrack(w, FrameTrack::Kind::Move, hit, pt);
    return true;
  }
  if (isSizingHit(hit)) {
    if ((w.style & WS_THICKFRAME) && !w.maximized() && !w.minimized()) startTrack(w, FrameTrack::Kind::Size, hit, pt);
    return true;
  }
  if (hit == HTMINBUTTON || hit == HTMAXBUTTON) {
    startTrack(w, FrameTrack::Kind::Button, hit, pt);
    return true;
  }
  return false;
}

// SC_MOVE and SC_SIZE: the cursor goes to the caption (or the bottom-right corner) and the
// arrow keys or the mouse carry on from there.
bool keyboardTrack(Window& w, WPARAM command) {
  const RECT r = windowRectOnScreen(w);
  if (command == SC_MOVE) {
    if (w.maximized()) return true;
    const POINT anchor{(r.left + r.right) / 2, r.top + GetSystemMetrics(SM_CYCAPTION) / 2};
    SetCursorPos(anchor.x, anchor.y);
    startTrack(w, FrameTrack::Kind::Move, HTCAPTION, anchor);
    return true;
  }
  if (!(w.style & WS_THICKFRAME) || w.maximized() || w.minimized()) return true;
  const POINT anchor{r.right - 1, r.bottom - 1};
  SetCursorPos(anchor.x, anchor.y);
  startTrack(w, FrameTrack::Kind::Size, HTBOTTOMRIGHT, anchor);
  return true;
}

// The message being handled, as the queue gave it, or made up from the cursor when it was sent.
MSG currentMessage(const Window& w, UINT message, WPARAM wParam, LPARAM lParam) {
  const WindowSystem& ws = windowSystem();
  MSG m = ws.lastMessage;
  if (m.message == message && m.hwnd == w.handle && m.wParam == wParam && m.lParam == lParam) return m;
  m.hwnd = w.handle;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.pt = ws.cursorPos;
  return m;
}

bool hasMinimizedChildren(const Window& w) {
  return std::any_of(w.children.begin(), w.children.end(), [](HWND c) {
    const Window* child = windowOf(c);
    return child && child->minimized() && child->visibleStyle();
  });
}

// The parent's background under its icons carries their titles.
LRESULT eraseWithIconTitles(Window& w, WPARAM wParam, LPARAM lParam) {
  FrameState& state = frameState();
  const HWND h = w.handle;
  state.erasingParent = h;
  const LRESULT erased = DefWindowProc(h, WM_ERASEBKGND, wParam, lParam);
  state.erasingParent = HWND{};
  if (const Window* still = windowOf(h)) drawIconTitles(HDC::fromParam(wParam), *still);
  return erased;
}

}  // namespace

bool defaultFrameMessage(Window& w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  FrameState& state = frameState();
  result = 0;
  if (state.track && isTrackInput(message) &&
      (state.track->window == w.handle || (message >= WM_KEYFIRST && message <= WM_KEYLAST))) {
    trackInput(currentMessage(w, message, wParam, lParam));
    runTrack();
    return true;
  }
  switch (message) {
    case WM_NCCREATE: state.forget(w.handle); return false;
    case WM_NCDESTROY:
      dropIconTitle(w);
      state.forget(w.handle);
      return false;
    case WM_NCACTIVATE: state.ncActive[w.handle.value()] = wParam != 0; return false;
    case WM_NCLBUTTONDOWN: return nonClientButtonDown(w, static_cast<LRESULT>(wParam), pointOf(lParam));
    case WM_SYSCOMMAND: {
      const WPARAM command = wParam & 0xFFF0;
      if (command == SC_MOVE || command == SC_SIZE) return keyboardTrack(w, command);
      return false;
    }
    case WM_CANCELMODE:
      if (state.track && state.track->window == w.handle) finish(false, windowSystem().cursorPos);
      return false;
    case WM_WINDOWPOSCHANGED:
      if (!w.minimized() || !isVisibleOnScreen(w)) dropIconTitle(w);
      return false;
    case WM_ERASEBKGND:
      // A minimised window's background is its icon, and its title goes with it: nothing else
      // draws the title where the window was not over its place before.
      if (w.minimized()) {
        drawWindowIcon(HDC::fromParam(wParam), w);
        paintIconTitle(w);
        result = TRUE;
        return true;
      }
      if (state.erasingParent == w.handle || !hasMinimizedChildren(w)) return false;
      result = eraseWithIconTitles(w, wParam, lParam);
      return true;
    default: return false;
  }
}

}  // namespace win16
