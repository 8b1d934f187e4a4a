// Tasks: the session's own task and the host programs WinExec starts, with the TOOLHELP
// notifications that report a started program's end. The event loop drives the reaping.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kernel/clock.h"
#include "kernel/handle_table.h"
#include "kernel/process_groups.h"
#include "kernel/session.h"
#include "kernel/unique_fd.h"
#include "win16/kernel.h"

namespace win16 {

// How a started program ended, in the host's terms.
struct ProgramEnd {
  HTASK task;
  int exitCode = 0;           // its exit status when it exited; 0 when unknown (reaped by something else)
  int signal = 0;             // the signal that ended it, 0 when it exited
  bool endRequested = false;  // endChildren asked it to stop
};

// Why the last start failed: the program as it was looked for, and the host's errno (0 when the
// command line names no program).
struct StartFailure {
  std::string program;
  int error = 0;
};

class Tasks final : public SessionPart {
 public:
  explicit Tasks(Session& session);
  // Programs still running are left to run; the session does not end the user's programs.
  ~Tasks() override = default;

  HTASK ownTask() const { return own_; }
  // The ending task while its end is being reported, else the session's own task.
  HTASK currentTask() const { return current_ ? current_ : own_; }
  bool describe(HTASK task, TASKENTRY& entry) const;

  BOOL notifyRegister(HTASK task, LPFNNOTIFYCALLBACK callback);
  BOOL notifyUnRegister(HTASK task);

  // Starts a host program; answers its instance or a DOS error code below 32.
  HINSTANCE start(const char* commandLine);
  const StartFailure& lastStartFailure() const { return lastFailure_; }

  // Tells the host how each started program ended, before the notification callbacks hear of
  // it; an empty function stops that.
  void observeEnds(std::function<void(const ProgramEnd&)> observer) { endObserver_ = std::move(observer); }

  // For the event loop.
  bool hasRunningChildren() const;
  // Blocks for real up to that long, or until a started program ends.
  void waitForChildEnd(Millis maxRealWait);
  // Reaps ended programs and reports each to the registered callbacks; answers whether any ended.
  bool deliverEndedChildren();

  // How long, in real time, the longest-running started program has run; none while none runs.
  std::optional<std::chrono::milliseconds> longestRun() const;
  // Ends every started program still running, with the programs it started in turn (each runs
  // in a process group of its own): asks them to stop (SIGTERM), and kills what still runs after
  // `grace`. Their ends are reported as usual, as requested ends.
  void endChildren(std::chrono::milliseconds grace);

 private:
  struct Task {
    HTASK parent;
    HINSTANCE instance;
    std::string moduleName;
    pid_t pid = 0;   // 0 for the session's own task; also the id of its process group
    UniqueFd pidfd;  // empty where the host has no process descriptors
    std::chrono::steady_clock::time_point started;
    NotedProcessGroup group;  // until reaped, so that a host ended at once can end it too
    bool endRequested = false;
  };
  struct Registration {
    HTASK task;
    LPFNNOTIFYCALLBACK callback;
  };
  std::vector<HTASK> children() const;
  bool hasEnded(const Task& task) const;
  void report(HTASK ended, int exitCode);
  HINSTANCE failStart(std::string program, int error, WORD code);

  HandleTable<Task, HTASK> tasks_;
  HTASK own_;
  HTASK current_;
  std::vector<Registration> registrations_;
  StartFailure lastFailure_;
  std::function<void(const ProgramEnd&)> endObserver_;
};

inline Tasks& tasks() { return Session::current().part<Tasks>(); }

}  // namespace win16
