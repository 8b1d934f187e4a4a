#include "window_dc.h"

namespace win16 {

HDC acquireWindowDC(Window&, bool, const Region*) { return HDC{}; }
void releaseWindowDC(HDC) {}

}  // namespace win16
