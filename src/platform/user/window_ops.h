// Internal operations on windows shared by the USER entry points.
#pragma once

#include "gdi/region.h"
#include "window_system.h"

namespace win16 {

Window* windowOf(HWND h);
LRESULT sendTo(HWND h, UINT message, WPARAM wParam, LPARAM lParam);

// Coordinates
POINT clientOriginOnScreen(const Window& w);
POINT parentOriginOnScreen(const Window& w);
RECT windowRectOnScreen(const Window& w);
RECT clientRectOnScreen(const Window& w);
RECT offsetRect(RECT r, int dx, int dy);

// Frame metrics: how far the client area lies inside the window rectangle on each side.
RECT nonClientInsets(DWORD style, DWORD exStyle, bool hasMenu);
bool hasMenuBar(const Window& w);

// Tree and z-order
bool isTopLevel(const Window& w);
HWND topLevelOf(HWND h);
bool isVisibleOnScreen(const Window& w);  // it and every ancestor visible
void unlinkFromParent(Window& w);
void linkIntoParent(Window& w, HWND parent, HWND insertAfter);  // HWND_TOP / HWND_BOTTOM / a sibling
void raiseToTop(Window& w);                                     // with its owned windows above it

// Painting state
// The part of the screen where the window (its client area when clientOnly) can be seen.
Region visibleRegion(const Window& w, bool clientOnly, bool clipChildren);
// Marks everything that shows within `area` (screen coordinates) for repainting.
void invalidateScreenArea(const Region& area);
void invalidateWindow(Window& w, const Region* clientArea, bool erase, bool frameToo);
bool needsPaint(const Window& w);

// State changes that send messages
// Where `w` stands maximised, in its parent's client coordinates (asks it WM_GETMINMAXINFO).
RECT maximizedRect(Window& w);
void sendSizeAndMove(Window& w, bool size = true, bool move = true);
void activateWindow(HWND h, WPARAM how);
void activateNextTopLevel(HWND leaving);
void fixFocusOnDestroyOrHide(HWND h);

}  // namespace win16
