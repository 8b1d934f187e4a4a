// The common dialogs' session state: the error that CommDlgExtendedError reports.
#pragma once

#include "kernel/session.h"
#include "win16/types.h"

namespace win16 {

class CommDlgState final : public SessionPart {
 public:
  explicit CommDlgState(Session&) {}
  DWORD lastError = 0;
};

}  // namespace win16
