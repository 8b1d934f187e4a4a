// The program's entry, its start-up and its message loop, and the pieces of start-up that other
// parts of the program share.
#pragma once

#include <cstddef>

#include "win16/types.h"

// The program's entry: start-up, then the message loop. Answers the exit code: WM_QUIT's wParam,
// or 0 when start-up fails.
int QuenzarMain(win16::HINSTANCE instance, win16::HINSTANCE previous, const char* commandLine, int show);

// Start-up up to the message loop; FALSE when the frame window class cannot be registered.
win16::BOOL StartUp(win16::HINSTANCE instance, win16::HINSTANCE previous, const char* commandLine, int show);

// The message loop: runs until WM_QUIT and answers its wParam.
int RunMessageLoop();

// One taken message through the frame's accelerators, else translated and dispatched.
void DispatchProgramMessage(const win16::MSG& message);

// The MDI client inside the frame; 0 on failure.
win16::HWND CreateMdiClient(win16::HWND frame, win16::HMENU windowMenu);

// A new MDI child of the client, made at (0, 0) with no size and the style that leaves out the
// media window's controls unless appState.mediaControls asks for them; 0 on failure.
win16::HWND CreateMediaChild(const char* className, const char* title, win16::LPARAM createParam);

// Cuts trailing white space (space, tab, line feed, vertical tab, form feed, carriage return)
// from text, in place.
void TrimTrailingSpace(char* text);

// Builds appState.lastFramePath: the Windows directory, a backslash unless it ends with one, and
// the temporary frame file's name. Each running copy of the program gets a name of its own, so
// two exports side by side never share the file.
void BuildLastFramePath();

// Removes the temporary frame files that copies of the program which no longer run (killed, or
// crashed) left in the Windows directory.
void RemoveLeftoverFrameFiles();
