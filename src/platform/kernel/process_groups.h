// The process groups of the programs WinExec started that have not been reaped yet, kept where a
// signal handler can reach them: a host process told to end at once must not leave them running.
#pragma once

#include <signal.h>
#include <sys/types.h>

namespace win16 {

// Notes a started program's group (its leader's id) until the note is dropped; while noted, the
// id cannot have been reused, because the leader has not been reaped. Moves, never copies.
class NotedProcessGroup {
 public:
  NotedProcessGroup() = default;
  explicit NotedProcessGroup(pid_t group);
  NotedProcessGroup(NotedProcessGroup&& other) noexcept;
  NotedProcessGroup& operator=(NotedProcessGroup&& other) noexcept;
  NotedProcessGroup(const NotedProcessGroup&) = delete;
  NotedProcessGroup& operator=(const NotedProcessGroup&) = delete;
  ~NotedProcessGroup() { drop(); }

  // Forgets the group; done before its leader is reaped.
  void drop();

 private:
  int slot_ = -1;  // -1: nothing noted (also when the table was full)
};

// Held while a program is started and its group noted: signals wait in the starting thread, and
// a handler that runs meanwhile on another thread waits in killNotedProcessGroups until the
// guard is gone, so that it cannot miss the new group.
class ProcessStartGuard {
 public:
  ProcessStartGuard();
  ~ProcessStartGuard();
  ProcessStartGuard(const ProcessStartGuard&) = delete;
  ProcessStartGuard& operator=(const ProcessStartGuard&) = delete;

 private:
  sigset_t previous_;
};

// Sends SIGKILL to every noted group. Safe to call from a signal handler.
void killNotedProcessGroups() noexcept;

}  // namespace win16
