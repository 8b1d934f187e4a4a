// The multiple-document interface: the MDI client class, frames and children.
#pragma once

#include "win16/types.h"

namespace win16 {

// The creation data of an "MDIClient" window.
struct CLIENTCREATESTRUCT {
  HMENU hWindowMenu;      // the popup that lists the children; none for no list
  UINT idFirstChild = 0;  // the command id of the first child's entry
};

// WM_MDICREATE's lParam. The new child's CREATESTRUCT.lpCreateParams points to it.
struct MDICREATESTRUCT {
  LPCSTR szClass = nullptr;
  LPCSTR szTitle = nullptr;
  HINSTANCE hOwner;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  LONG style = 0;
  LPARAM lParam = 0;
};

// MDI client style: every style bit of a creation request reaches the child as asked.
inline constexpr DWORD MDIS_ALLCHILDSTYLES = 0x0001;

// WM_MDITILE wParam
inline constexpr WPARAM MDITILE_VERTICAL = 0x0000;
inline constexpr WPARAM MDITILE_HORIZONTAL = 0x0001;
inline constexpr WPARAM MDITILE_SKIPDISABLED = 0x0002;

LRESULT DefFrameProc(HWND frame, HWND mdiClient, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefMDIChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam);
// Ctrl+F4 and Ctrl+F6 for the active child; answers TRUE when the key was one of them.
BOOL TranslateMDISysAccel(HWND mdiClient, const MSG* msg);

}  // namespace win16
