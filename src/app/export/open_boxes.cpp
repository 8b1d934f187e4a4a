/*
 * Walks the desktop's top-level windows and answers whether any visible one has the dialog class.
 */
#include "open_boxes.h"

#include <cstring>

#include "win16/user.h"

using namespace win16;

namespace {

// The class of every dialog and message box.
constexpr char kDialogClass[] = "#32770";

}  // namespace

bool AnyBoxIsOpen() {
  for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    // One byte beyond the class name, so a longer name is cut short and never compares equal.
    char name[sizeof kDialogClass + 1] = {};
    if (IsWindowVisible(w) && GetClassName(w, name, sizeof name) > 0 && std::strcmp(name, kDialogClass) == 0)
      return true;
  }
  return false;
}
