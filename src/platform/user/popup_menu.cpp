// The window of an open popup menu: drawn from the menu and its highlighted item, never
// activated, always above the windows it was opened over.
#include "menu_layout.h"
#include "menu_tracking.h"
#include "window_ops.h"

namespace win16 {

namespace {

LRESULT popupMenuProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC dc = BeginPaint(hwnd, &ps);
      const OpenPopup* open = openPopupOf(hwnd);
      if (const Menu* m = open ? menuOf(open->menu) : nullptr) {
        RECT client;
        GetClientRect(hwnd, &client);
        drawPopupMenu(dc, *m, open->selected, client);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return TRUE;  // painting covers everything
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace

void registerPopupMenuClass(WindowSystem& ws) {
  auto cls = std::make_unique<WindowClass>();
  cls->atom = 0x8000;
  cls->name = kPopupMenuClass;
  cls->style = CS_GLOBALCLASS | CS_SAVEBITS;
  cls->proc = popupMenuProc;
  ws.classes().push_back(std::move(cls));
}

}  // namespace win16
