// The frame's two dialogs, run modally from the menu.
#pragma once

#include "win16/types.h"

void ShowAboutBox(win16::HWND frame);
void ShowSetupDialog(win16::HWND frame);

win16::BOOL ABOUT(win16::HWND dialog, win16::UINT message, win16::WPARAM wParam, win16::LPARAM lParam);
win16::BOOL SETUP(win16::HWND dialog, win16::UINT message, win16::WPARAM wParam, win16::LPARAM lParam);
