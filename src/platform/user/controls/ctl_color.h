// The default answer to WM_CTLCOLOR, and how a control asks its parent for its colours.
#pragma once

#include "win16/user.h"

namespace win16 {

// What DefWindowProc answers: the window colours on the DC and the window brush, or for a scroll
// bar black on white and the scroll bar brush.
HBRUSH defaultCtlColor(HDC dc, WORD type);

// Sends WM_CTLCOLOR to the control's parent; a parent that answers 0 leaves the default colours.
HBRUSH controlColors(HWND control, HDC dc, WORD type);

}  // namespace win16
