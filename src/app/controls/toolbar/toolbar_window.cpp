/*
 * Window procedure and creation logic for the toolbar class. WM_CREATE acquires the dither brush,
 * then the shared toolbar objects, then the per-window record. If any step fails, it undoes the
 * earlier steps and fails creation. WM_DESTROY frees the record's bitmaps, strip cache and labels,
 * then releases the three in reverse order. Every other message is handled only while the window
 * has a record. Painting, mouse and TOOLBAR_ messages go to the paint, mouse, button and size
 * helpers. Messages from child windows go to the parent saved at creation.
 */
#include "toolbar_window.h"

#include <cstdint>

#include "controls/control_messages.h"
#include "controls/shared/control_shared.h"
#include "toolbar_buttons.h"
#include "toolbar_data.h"
#include "toolbar_mouse.h"
#include "toolbar_paint.h"
#include "toolbar_shared.h"
#include "toolbar_sizes.h"
#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/user.h"

using namespace win16;

namespace {

// Through SetBitmapSize's margins this gives 23 x 22 buttons: 16 + 7 by 16 + 6.
constexpr int kFirstImageSize = 16;
// The two lowest style bits; a toolbar with neither gets the lowest.
constexpr DWORD kLowStyleBits = 0x0003;

// The signed macros keep a pointer left of or above the window negative, which matters while the
// mouse is captured off the toolbar.
POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }
// These split lParam into unsigned 16-bit halves, for packed sizes and handles.
int LowOf(LPARAM lParam) { return LOWORD(static_cast<std::uintptr_t>(lParam)); }
int HighOf(LPARAM lParam) { return HIWORD(static_cast<std::uintptr_t>(lParam)); }

LRESULT OnCreate(HWND window, const CREATESTRUCT& cs) {
  if (!AcquireDitherBrush()) return -1;
  if (!AcquireToolbarShared()) {
    ReleaseDitherBrush();
    return -1;
  }
  ToolbarData* toolbar = CreateToolbarData(window);
  if (toolbar) {
    toolbar->parent = cs.hwndParent;
    // SetBitmapSize fails only when the shared mask cannot grow; the new record is then released
    // before the shared objects.
    if (!SetBitmapSize(*toolbar, kFirstImageSize, kFirstImageSize)) {
      ReleaseToolbarData(window);
      toolbar = nullptr;
    }
  }
  if (!toolbar) {
    ReleaseToolbarShared();
    ReleaseDitherBrush();
    return -1;
  }
  // A style with neither low bit gets 0x0001 written back into the window's style.
  if (!(static_cast<DWORD>(cs.style) & kLowStyleBits))
    SetWindowLong(window, GWL_STYLE, static_cast<LONG>(static_cast<DWORD>(cs.style) | 0x0001));
  return 0;
}

void OnDestroy(HWND window, ToolbarData& toolbar) {
  // The record's own resources go first, then the record, then the shared objects in the reverse
  // of OnCreate's order.
  DeleteLoadedBitmaps(toolbar);
  if (toolbar.bitmaps) LocalFree(toolbar.bitmaps);
  DropStripCache(toolbar);
  FreeLabels(toolbar);
  ReleaseToolbarData(window);
  ReleaseToolbarShared();
  ReleaseDitherBrush();
}

}  // namespace

BOOL RegisterToolbarClass(HINSTANCE instance) {
  // Class brushes take a system colour index plus one, so the background is the button-face
  // colour.
  return RegisterControlClass(instance, kToolbarClass, TOOLBARWNDPROC, HBRUSH(static_cast<WORD>(COLOR_BTNFACE + 1)));
}

LRESULT TOOLBARWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
    // Without a create structure there is no parent to record, so creation fails.
    return cs ? OnCreate(window, *cs) : -1;
  }
  ToolbarData* toolbar = ToolbarDataOf(window);
  // Before the record exists or after WM_DESTROY removes it, every message takes default handling.
  if (!toolbar) return DefWindowProc(window, message, wParam, lParam);

  switch (message) {
    case WM_DESTROY: OnDestroy(window, *toolbar); return 0;
    case WM_PAINT: PaintToolbar(window, *toolbar); return 0;
    case WM_CTLCOLOR: return static_cast<LRESULT>(GetStockObject(LTGRAY_BRUSH).param());
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_COMMAND:
    case WM_HSCROLL:
      // The children's messages belong to the window the toolbar serves.
      SendMessage(toolbar->parent, message, wParam, lParam);
      return 0;
    case WM_NCCALCSIZE:
    case WM_NCPAINT:
    // These non-client messages return 0 without default handling, so no default frame or caption
    // is drawn.
    case WM_NCACTIVATE: return 0;
    case WM_LBUTTONDOWN: ToolbarButtonDown(window, PointOf(lParam)); return 0;
    case WM_MOUSEMOVE: ToolbarMouseMove(window, PointOf(lParam)); return 0;
    case WM_LBUTTONUP: ToolbarButtonUp(window, PointOf(lParam)); return 0;

    case TOOLBAR_ENABLE:
    case TOOLBAR_CHECK:
    case TOOLBAR_PRESS:
    case TOOLBAR_HIDE:
    case TOOLBAR_INDETERMINATE: return SetStateBit(window, message, wParam, lParam);
    case TOOLBAR_SETSTATE: return SetState(window, wParam, lParam);
    case TOOLBAR_ISENABLED:
    case TOOLBAR_ISCHECKED:
    case TOOLBAR_ISPRESSED:
    case TOOLBAR_ISHIDDEN:
    case TOOLBAR_ISINDETERMINATE:
    case TOOLBAR_GETSTATE: return QueryState(*toolbar, message, wParam);
    case TOOLBAR_ADDBITMAP:
      // wParam's low word and lParam's two halves are passed on as 16-bit values, the low half as
      // an instance handle.
      return AddBitmap(*toolbar, LOWORD(wParam), HINSTANCE(static_cast<WORD>(LowOf(lParam))),
                       static_cast<WORD>(HighOf(lParam)));
    case TOOLBAR_ADDBUTTONS:
      // ADDBUTTONS passes 0xFFFF as the position with a count from wParam; INSERTBUTTON passes
      // wParam as the position with a count of 1.
      return InsertButtons(window, 0xFFFF, LOWORD(wParam), reinterpret_cast<const void*>(lParam));
    case TOOLBAR_INSERTBUTTON: return InsertButtons(window, wParam, 1, reinterpret_cast<const void*>(lParam));
    case TOOLBAR_DELETEBUTTON: return DeleteButton(window, *toolbar, wParam);
    case TOOLBAR_GETBUTTON: return GetButton(*toolbar, wParam, reinterpret_cast<void*>(lParam));
    case TOOLBAR_GETCOUNT: return toolbar->buttonCount;
    case TOOLBAR_FINDCOMMAND: return FindCommand(*toolbar, wParam);
    case TOOLBAR_ADDLABELS: return AddLabels(*toolbar, HINSTANCE(LOWORD(wParam)), lParam);
    case TOOLBAR_GETBUTTONRECT: return GetButtonRect(*toolbar, wParam, reinterpret_cast<RECT*>(lParam));
    case TOOLBAR_SETRECORDSIZE:
      // The record size can change only while there are no buttons; otherwise the message is
      // ignored, and 0 is returned either way.
      if (toolbar->buttonCount == 0) toolbar->recordSize = static_cast<std::int16_t>(LOWORD(wParam));
      return 0;
    // Width comes from lParam's low word, height from its high word.
    case TOOLBAR_SETBUTTONSIZE: return SetButtonSize(*toolbar, LowOf(lParam), HighOf(lParam));
    case TOOLBAR_SETBITMAPSIZE: return SetBitmapSize(*toolbar, LowOf(lParam), HighOf(lParam));
    case TOOLBAR_RESERVED: return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}
