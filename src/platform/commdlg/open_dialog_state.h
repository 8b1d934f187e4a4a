// The common dialogs' session state: the error that CommDlgExtendedError reports and the Open
// dialogs now on screen.
#pragma once

#include <map>

#include "kernel/session.h"
#include "win16/types.h"

namespace win16 {

struct OpenDialog;

class CommDlgState final : public SessionPart {
 public:
  explicit CommDlgState(Session&) {}
  DWORD lastError = 0;
  std::map<HWND, OpenDialog*> openDialogs;
};

inline CommDlgState& commDlgState() { return Session::current().part<CommDlgState>(); }

}  // namespace win16
