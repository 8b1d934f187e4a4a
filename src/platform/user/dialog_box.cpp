#include "win16/user.h"

namespace win16 {

// No dialog template format exists in the resources yet, so no template can be found and the
// dialog cannot be created: the documented failure answer.
int DialogBox(HINSTANCE, LPCSTR, HWND, DLGPROC) { return -1; }

}  // namespace win16
