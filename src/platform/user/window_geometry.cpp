// Coordinates, frame metrics and the geometry calls.
#include <algorithm>

#include "display/display.h"
#include "window_ops.h"

namespace win16 {

namespace {
// The original's metrics on a VGA display.
constexpr int kBorder = 1;
constexpr int kDialogFrame = 4;
constexpr int kSizingFrame = 4;
constexpr int kCaption = 20;  // includes the line under the caption
constexpr int kMenuBar = 18;  // includes the line under the menu bar
constexpr int kCaptionButton = 18;
constexpr int kScrollBar = 17;
constexpr int kIcon = 32;
}  // namespace

// A null handle returns nullptr without searching the handle table.
Window* windowOf(HWND h) { return h ? windowSystem().find(h) : nullptr; }

RECT offsetRect(RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// The desktop has no parent, so the recursion through clientOriginOnScreen ends there at (0, 0).
POINT parentOriginOnScreen(const Window& w) {
  const Window* p = windowOf(w.parent);
  return p ? clientOriginOnScreen(*p) : POINT{0, 0};
}

// Climbs the parent chain adding each client offset. A child with clientRect.left 10 inside a
// top-level window whose client area starts at screen x 104 lands at 114.
POINT clientOriginOnScreen(const Window& w) {
  const POINT base = parentOriginOnScreen(w);
  return POINT{base.x + w.clientRect.left, base.y + w.clientRect.top};
}

RECT windowRectOnScreen(const Window& w) {
  const POINT base = parentOriginOnScreen(w);
  return offsetRect(w.windowRect, base.x, base.y);
}

RECT clientRectOnScreen(const Window& w) {
  const POINT base = parentOriginOnScreen(w);
  return offsetRect(w.clientRect, base.x, base.y);
}

bool hasMenuBar(const Window& w) { return !w.isChild() && w.menu; }

// The frame width is taken from the first case that matches: thick frame, then dialog frame, then
// plain border. With WS_CAPTION | WS_THICKFRAME and a menu, the sides are 4 and the top is 4 + 19
// + 18 = 41.
RECT nonClientInsets(DWORD style, DWORD exStyle, bool hasMenu) {
  int side = 0;
  if (style & WS_THICKFRAME) {
    side = kSizingFrame;
  } else if ((exStyle & WS_EX_DLGMODALFRAME) || (style & WS_CAPTION) == WS_DLGFRAME) {
    side = kDialogFrame;
  } else if (style & WS_BORDER) {
    side = kBorder;
  }
  RECT in{side, side, side, side};
  // The caption's height includes the window's top border line.
  if ((style & WS_CAPTION) == WS_CAPTION) in.top += kCaption - kBorder;
  if (hasMenu) in.top += kMenuBar;
  return in;
}

// Unknown indexes return 0, and the screen size comes live from the display's framebuffer.
int GetSystemMetrics(int index) {
  const Framebuffer& screen = display().screen();
  switch (index) {
    case SM_CXSCREEN: return screen.width();
    case SM_CYSCREEN: return screen.height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return kScrollBar;
    case SM_CYCAPTION: return kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER: return kBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return kDialogFrame;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return kIcon;
    case SM_CYMENU: return kMenuBar;
    case SM_CXFULLSCREEN: return screen.width();
    case SM_CYFULLSCREEN: return screen.height() - kCaption;
    case SM_MOUSEPRESENT: return 1;
    case SM_CXMIN: return 100;
    // The smallest height is a caption plus two sizing frames, less the shared border line: 20 + 8
    // - 1 = 27.
    case SM_CYMIN: return kCaption + 2 * kSizingFrame - kBorder;
    case SM_CXSIZE:
    case SM_CYSIZE: return kCaptionButton;
    case SM_CXFRAME:
    case SM_CYFRAME: return kSizingFrame;
    case SM_CXMINTRACK: return 100;
    case SM_CYMINTRACK: return kCaption + 2 * kSizingFrame - kBorder;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CXICONSPACING: return 64;
    case SM_CYICONSPACING: return 64;
    default: return 0;
  }
}

// Turns a client rectangle into a window rectangle. For example, (0, 0, 200, 100) with WS_CAPTION
// | WS_THICKFRAME and a menu becomes (-4, -41, 204, 104).
void AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return;
  const RECT in = nonClientInsets(style, exStyle, menu != 0);
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
}

void AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) { AdjustWindowRectEx(rect, style, menu, 0); }

// An unknown window yields an all-zero rectangle rather than leaving the caller's rectangle
// untouched.
void GetWindowRect(HWND hwnd, RECT* rect) {
  if (!rect) return;
  const Window* w = windowOf(hwnd);
  *rect = w ? windowRectOnScreen(*w) : RECT{};
}

// The origin is always (0, 0); only the client area's size is reported.
void GetClientRect(HWND hwnd, RECT* rect) {
  if (!rect) return;
  const Window* w = windowOf(hwnd);
  *rect = w ? RECT{0, 0, w->clientRect.right - w->clientRect.left, w->clientRect.bottom - w->clientRect.top} : RECT{};
}

void ClientToScreen(HWND hwnd, POINT* pt) {
  const Window* w = windowOf(hwnd);
  if (!w || !pt) return;
  const POINT o = clientOriginOnScreen(*w);
  pt->x += o.x;
  pt->y += o.y;
}

void ScreenToClient(HWND hwnd, POINT* pt) {
  const Window* w = windowOf(hwnd);
  if (!w || !pt) return;
  const POINT o = clientOriginOnScreen(*w);
  pt->x -= o.x;
  pt->y -= o.y;
}

// A null or unknown handle on either side stands for screen coordinates. The offset is worked out
// once: from a client origin at (100, 50) to one at (30, 20), every point moves by (70, 30).
void MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  POINT delta{0, 0};
  if (const Window* f = windowOf(from)) {
    const POINT o = clientOriginOnScreen(*f);
    delta = o;
  }
  if (const Window* t = windowOf(to)) {
    const POINT o = clientOriginOnScreen(*t);
    delta.x -= o.x;
    delta.y -= o.y;
  }
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += delta.x;
    points[i].y += delta.y;
  }
}

}  // namespace win16
