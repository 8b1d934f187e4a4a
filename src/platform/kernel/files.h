// The open-file table: HFILE numbers naming open host files. Safe to use from any thread, so that
// a program may write files on a worker of its own.
#pragma once

#include <mutex>
#include <vector>

#include "kernel/session.h"
#include "kernel/unique_fd.h"
#include "win16/types.h"

namespace win16 {

class OpenFiles final : public SessionPart {
 public:
  // Numbers below this belong to the standard DOS handles and are never handed out.
  static constexpr HFILE kFirstHandle = 5;
  static constexpr std::size_t kMaxOpen = 255;

  explicit OpenFiles(Session&) {}

  // Answers the lowest free number, as DOS does, or HFILE_ERROR when the table is full.
  HFILE add(UniqueFd fd);
  int fd(HFILE file) const;  // -1 when the number names no open file
  bool close(HFILE file);
  std::size_t openCount() const;

 private:
  mutable std::mutex mutex_;
  std::vector<UniqueFd> slots_;
};

inline OpenFiles& openFiles() { return Session::current().part<OpenFiles>(); }

}  // namespace win16
