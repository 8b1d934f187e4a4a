#include "commdlg/open_dialog_state.h"
#include "kernel/session.h"
#include "win16/commdlg.h"

namespace win16 {

// The dialog box manager is not part of the platform yet, so the Open dialog cannot run: the
// call fails the way a dialog that cannot be created fails, and says so to the caller.
BOOL GetOpenFileName(OPENFILENAME* ofn) {
  CommDlgState& state = Session::current().part<CommDlgState>();
  if (!ofn || ofn->lStructSize != kOpenFileNameSize) {
    state.lastError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  state.lastError = CDERR_DIALOGFAILURE;
  return FALSE;
}

DWORD CommDlgExtendedError() { return Session::current().part<CommDlgState>().lastError; }

}  // namespace win16
