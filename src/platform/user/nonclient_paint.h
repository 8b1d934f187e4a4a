// Drawing of the non-client area: frame, caption, boxes and menu bar.
#pragma once

#include "window.h"

namespace win16 {

// Paints the window's frame, caption and menu bar in the original's look.
void paintNonClient(Window& w);

}  // namespace win16
