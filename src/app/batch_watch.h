// What the batch export watches beside its loop: the signals that ask it to stop, and the
// commands it waits for: how each ended, and which to end because they run too long or because
// it is asked to stop.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kernel/tasks.h"
#include "user/event_source.h"

// From now on SIGINT, SIGTERM and SIGHUP are noted instead of ending the process at once, so
// that the batch can end the command it waits for and finish cleanly. A second one ends the
// process at once, by that signal, after killing every started command's process group.
void CatchStopSignals();

// The signal that asked the batch to stop, 0 while none has.
int StopSignal();

// Ends the command the batch waits for, if one runs: asked to stop first, killed if it does not.
void EndRunningCommands();

// The commands that failed, by how they failed ("exit 1", "killed by SIGSEGV", "timed out",
// "could not start"), for the summary line.
class CommandFailures {
 public:
  void add(const std::string& kind, std::int64_t count = 1);
  std::int64_t total() const;
  // The kind alone when every failure was of one kind ("exit 1"); else each kind with its count,
  // most frequent first ("exit 1 (2), could not start (1)"), those after the third summed up as
  // "other (N)".
  std::string describe() const;

 private:
  std::vector<std::pair<std::string, std::int64_t>> kinds_;  // in the order first added
};

// How a command's end counts: empty when it succeeded, else the words for its failure. An end
// the batch asked for is not the command's failure and counts as none here.
std::string FailureOfEnd(const win16::ProgramEnd& end);

// Looks at the running command on every turn of the session's loop, also while the loop waits
// for that command: ends it once it has run `timeout` (reported; it counts as a failed command),
// or at once when a stop signal came; and counts each command that exits with a status other
// than 0 or is killed by a signal. Registered with the loop for as long as it lives.
class CommandWatch final : public win16::EventSource {
 public:
  explicit CommandWatch(std::optional<std::chrono::milliseconds> timeout);
  ~CommandWatch() override;
  CommandWatch(const CommandWatch&) = delete;
  CommandWatch& operator=(const CommandWatch&) = delete;

  bool dispatchDue(win16::Millis now) override;
  const CommandFailures& failures() const { return failures_; }

 private:
  std::optional<std::chrono::milliseconds> timeout_;
  CommandFailures failures_;
};
