// The window record: everything USER keeps about one window.
#pragma once

#include <string>
#include <vector>

#include "gdi/region.h"
#include "win16/user.h"
#include "window_class.h"

namespace win16 {

struct Window {
  HWND handle;
  WindowClass* windowClass = nullptr;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent;                 // the desktop for top-level windows; none for the desktop itself
  HWND owner;                  // top-level windows only
  std::vector<HWND> children;  // z-order, topmost first
  HINSTANCE instance;
  WORD id = 0;         // child windows: the control id
  HMENU menu;          // top-level windows: the menu bar
  int menuHeight = 0;  // the menu bar's height, its line included, as the frame was last laid out
  std::string text;
  std::vector<BYTE> extra;

  // Both rectangles are in the parent's client coordinates.
  RECT windowRect;
  RECT clientRect;
  RECT normalRect;  // where a minimised or maximised window goes back to
  bool hasIconPosition = false;
  POINT iconPosition;

  Region update;  // client coordinates
  bool eraseOnPaint = false;
  bool frameNeedsPaint = false;
  bool sizeMoveDue = true;  // WM_SIZE and WM_MOVE owed since creation
  bool destroying = false;

  bool visibleStyle() const { return (style & WS_VISIBLE) != 0; }
  bool isChild() const { return (style & WS_CHILD) != 0; }
  bool minimized() const { return (style & WS_MINIMIZE) != 0; }
  bool maximized() const { return (style & WS_MAXIMIZE) != 0; }
  bool enabled() const { return (style & WS_DISABLED) == 0; }
};

}  // namespace win16
