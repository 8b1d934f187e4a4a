// The toolbar's button messages: state bits by command, the group rule, adding, inserting,
// deleting and reading buttons, and the bitmap list.
#pragma once

#include "toolbar_data.h"
#include "win16/types.h"

// Position of the first button with the command, or -1.
int FindCommand(const ToolbarData& toolbar, win16::WPARAM command);

// TOOLBAR_ENABLE .. TOOLBAR_INDETERMINATE: sets or clears one state bit of the button with the
// command; 1 when found, 0 when not.
win16::LRESULT SetStateBit(win16::HWND window, win16::UINT message, win16::WPARAM command, win16::LPARAM lParam);
// TOOLBAR_SETSTATE: replaces the whole state byte.
win16::LRESULT SetState(win16::HWND window, win16::WPARAM command, win16::LPARAM lParam);
// TOOLBAR_IS* and TOOLBAR_GETSTATE: the state's bits, or -1 for a command no button has.
win16::LRESULT QueryState(const ToolbarData& toolbar, win16::UINT message, win16::WPARAM command);

// Unchecks the first checked button, other than the one with the command, of that button's run
// of group buttons, when that button is checked.
void UncheckGroup(win16::HWND window, ToolbarData& toolbar, win16::WPARAM command);

// TOOLBAR_ADDBUTTONS (position = the count, past the end) and TOOLBAR_INSERTBUTTON: takes in
// `count` records of the caller's record size; 1, or 0 when nothing was added.
win16::LRESULT InsertButtons(win16::HWND window, win16::WPARAM position, int count, const void* records);
win16::LRESULT DeleteButton(win16::HWND window, ToolbarData& toolbar, win16::WPARAM position);
win16::LRESULT GetButton(const ToolbarData& toolbar, win16::WPARAM position, void* record);
win16::LRESULT GetButtonRect(const ToolbarData& toolbar, win16::WPARAM position, win16::RECT* rect);

// TOOLBAR_ADDBITMAP: the number of the entry's first image, or -1 when the list cannot grow.
win16::LRESULT AddBitmap(ToolbarData& toolbar, int imageCount, win16::HINSTANCE instance, win16::WORD resource);
