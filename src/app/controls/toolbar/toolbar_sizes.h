// The sizes of a toolbar's images and buttons, and its text labels, which make buttons taller.
#pragma once

#include "toolbar_data.h"
#include "win16/types.h"

// TOOLBAR_SETBITMAPSIZE: images of width x height; buttons 7 wider and 6 taller (plus a label
// line when there are labels). 1, or 0 when the shared mask cannot grow to match.
win16::LRESULT SetBitmapSize(ToolbarData& toolbar, int width, int height);
// TOOLBAR_SETBUTTONSIZE: buttons only grow; 0 for a side means the default (24 x 22).
win16::LRESULT SetButtonSize(ToolbarData& toolbar, int width, int height);
// TOOLBAR_ADDLABELS: the index of the first new label, or -1.
win16::LRESULT AddLabels(ToolbarData& toolbar, win16::HINSTANCE instance, win16::LPARAM source);
// Frees every label block once and the label table.
void FreeLabels(ToolbarData& toolbar);
