// Whether a box of the program is open: a message box or a dialog, each a top-level window of the
// dialog class.
#pragma once

// True while one is shown. The export holds its steps and its final command meanwhile: a step
// makes the frame the active window, which would leave the box without the keyboard.
bool AnyBoxIsOpen();
