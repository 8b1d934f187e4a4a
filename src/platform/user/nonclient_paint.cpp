#include "nonclient_paint.h"

namespace win16 {

void paintNonClient(Window&) {}

}  // namespace win16
