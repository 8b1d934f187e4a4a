// Drawing the toolbar: button faces in the system's button colours, each button state's look,
// labels, and the per-toolbar strip in which every button is drawn ahead.
#pragma once

#include "toolbar_data.h"
#include "win16/types.h"

// The whole of WM_PAINT.
void PaintToolbar(win16::HWND window, ToolbarData& toolbar);

// A button face at (x, y), w x h: framed, raised (highlight top left, two-pixel shadow bottom
// right) or sunken (shadow top left).
void DrawButtonFace(win16::HDC dc, int x, int y, int w, int h, bool down);

// Deletes the loaded bitmaps of entries that came from resources (not those given by handle).
void DeleteLoadedBitmaps(ToolbarData& toolbar);
