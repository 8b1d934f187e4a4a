// Pieces of start-up that other parts of the program share.
#pragma once

#include <cstddef>

// Cuts trailing white space (space, tab, line feed, vertical tab, form feed, carriage return)
// from text, in place.
void TrimTrailingSpace(char* text);

// Builds appState.lastFramePath: the Windows directory, a backslash unless it ends with one, and
// the temporary frame file's name. Each running copy of the program gets a name of its own, so
// two exports side by side never share the file.
void BuildLastFramePath();
