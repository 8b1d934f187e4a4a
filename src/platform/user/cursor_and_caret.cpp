// The mouse cursor (stock shapes shown by the display backend), the cursor position, icons
// by handle, and the caret's state.
#include <array>

#include "display/display.h"
#include "icon_draw.h"
#include "win16/kernel.h"
#include "window_ops.h"

namespace win16 {

namespace {

// Pairs a stock cursor id with the shape the display backend draws for it.
struct StockCursor {
  WORD id;
  CursorShape shape;
};

// IDC_ICON shares the arrow shape.
constexpr std::array<StockCursor, 11> kStockCursors{{
    {IDC_ARROW, CursorShape::Arrow},
    {IDC_IBEAM, CursorShape::IBeam},
    {IDC_WAIT, CursorShape::Wait},
    {IDC_CROSS, CursorShape::Cross},
    {IDC_UPARROW, CursorShape::UpArrow},
    {IDC_SIZE, CursorShape::SizeAll},
    {IDC_ICON, CursorShape::Arrow},
    {IDC_SIZENWSE, CursorShape::SizeNWSE},
    {IDC_SIZENESW, CursorShape::SizeNESW},
    {IDC_SIZEWE, CursorShape::SizeWE},
    {IDC_SIZENS, CursorShape::SizeNS},
}};

// Stock cursors are handles 1..11 in the order above; stock icons follow in their own space.
constexpr WORD kFirstStockIcon = IDI_APPLICATION;
// A stock icon's handle is its id minus IDI_APPLICATION plus one, so IDI_APPLICATION is handle 1.
constexpr WORD kLastStockIcon = IDI_ASTERISK;

}  // namespace

HCURSOR LoadCursor(HINSTANCE instance, WORD id) {
  // Only stock cursors exist: any instance gives a null handle.
  if (instance) return HCURSOR{};
  for (std::size_t i = 0; i < kStockCursors.size(); ++i)
    if (kStockCursors[i].id == id) return HCURSOR(static_cast<WORD>(i + 1));
  return HCURSOR{};
}

// A cursor asked for by name always comes back null.
HCURSOR LoadCursor(HINSTANCE, LPCSTR) { return HCURSOR{}; }

HCURSOR SetCursor(HCURSOR cursor) {
  WindowSystem& ws = windowSystem();
  const HCURSOR old = ws.cursor;
  ws.cursor = cursor;
  const WORD v = cursor.value();
  // A handle outside 1..11, null included, is stored but leaves the backend's shape as it was.
  if (v >= 1 && v <= kStockCursors.size()) display().backend().setCursor(kStockCursors[v - 1].shape);
  return old;
}

HICON LoadIcon(HINSTANCE instance, WORD id) {
  // An instance means an icon resource; without one, only the stock range is known.
  if (instance) return loadIconResource(instance, MAKEINTRESOURCE(id));
  if (id >= kFirstStockIcon && id <= kLastStockIcon) return HICON(static_cast<WORD>(id - kFirstStockIcon + 1));
  return HICON{};
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
  return instance && name ? loadIconResource(instance, name) : HICON{};
}

void GetCursorPos(POINT* pt) {
  if (pt) *pt = windowSystem().cursorPos;
}

void SetCursorPos(int x, int y) { windowSystem().cursorPos = POINT{x, y}; }

UINT GetDoubleClickTime() { return windowSystem().doubleClickTime; }
// Zero restores the 500 ms default.
void SetDoubleClickTime(UINT ms) { windowSystem().doubleClickTime = ms ? ms : 500; }

void CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
  if (!windowOf(hwnd)) return;
  CaretState& c = windowSystem().caret;
  // The blink time outlives the reset; everything else about the caret starts fresh.
  const UINT blink = c.blinkTime;
  c = CaretState{};
  c.window = hwnd;
  // A zero width or height takes the border size.
  c.width = width ? width : GetSystemMetrics(SM_CXBORDER);
  c.height = height ? height : GetSystemMetrics(SM_CYBORDER);
  c.blinkTime = blink;
}

void DestroyCaret() {
  CaretState& c = windowSystem().caret;
  const UINT blink = c.blinkTime;
  c = CaretState{};
  c.blinkTime = blink;
}

void SetCaretPos(int x, int y) { windowSystem().caret.pos = POINT{x, y}; }
void GetCaretPos(POINT* pt) {
  if (pt) *pt = windowSystem().caret.pos;
}

void ShowCaret(HWND hwnd) {
  CaretState& c = windowSystem().caret;
  // hideCount never drops below zero. A null hwnd matches whichever window owns the caret.
  if (c.window && (!hwnd || c.window == hwnd) && c.hideCount > 0) --c.hideCount;
}

void HideCaret(HWND hwnd) {
  CaretState& c = windowSystem().caret;
  // Each HideCaret needs its own ShowCaret before the count is back at zero.
  if (c.window && (!hwnd || c.window == hwnd)) ++c.hideCount;
}

UINT GetCaretBlinkTime() { return windowSystem().caret.blinkTime; }
void SetCaretBlinkTime(UINT ms) { windowSystem().caret.blinkTime = ms; }

}  // namespace win16
