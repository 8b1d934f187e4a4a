// A media window's creation, destruction, sizing and focus.
#pragma once

#include "media_window_data.h"
#include "win16/types.h"

// WM_CREATE: makes the record and the controls and opens the file; -1 when there is no memory
// for the record.
win16::LRESULT OnCreate(win16::HWND window, win16::WPARAM wParam, win16::LPARAM lParam);
// WM_DESTROY: closes the device, destroys the menu and releases the record.
win16::LRESULT OnDestroy(MediaWindowData& data, win16::WPARAM wParam, win16::LPARAM lParam);
// WM_SIZE: places the control strip and fits the video to the client area.
win16::LRESULT OnSize(MediaWindowData& data, win16::WPARAM wParam, win16::LPARAM lParam);
// WM_GETMINMAXINFO: with controls, a window no smaller than the strip, and no taller than it
// without a video to show.
win16::LRESULT OnGetMinMaxInfo(MediaWindowData& data, win16::WPARAM wParam, win16::LPARAM lParam);
win16::LRESULT OnSetFocus(MediaWindowData& data, win16::WPARAM wParam, win16::LPARAM lParam);
// WM_CTLCOLOR: the trackbar sits on light grey.
win16::LRESULT OnCtlColor(MediaWindowData& data, win16::WPARAM wParam, win16::LPARAM lParam);
