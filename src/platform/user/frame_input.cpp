#include "frame_hooks.h"

namespace win16 {

bool defaultFrameMessage(Window&, UINT, WPARAM, LPARAM, LRESULT&) { return false; }

}  // namespace win16
