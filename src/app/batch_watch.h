// What the batch export watches beside its loop: the signals that ask it to stop, and the
// commands it waits for, which it ends when they run too long or when it is asked to stop.
#pragma once

#include <chrono>
#include <optional>

#include "user/event_source.h"

// From now on SIGINT, SIGTERM and SIGHUP are noted instead of ending the process at once, so
// that the batch can end the command it waits for and finish cleanly. A second one ends the
// process as usual.
void CatchStopSignals();

// The signal that asked the batch to stop, 0 while none has.
int StopSignal();

// Ends the command the batch waits for, if one runs: asked to stop first, killed if it does not.
void EndRunningCommands();

// Looks at the running command on every turn of the session's loop, also while the loop waits
// for that command: ends it once it has run `timeout` (reported; it counts as a failed command),
// or at once when a stop signal came. Registered with the loop for as long as it lives.
class CommandWatch final : public win16::EventSource {
 public:
  explicit CommandWatch(std::optional<std::chrono::milliseconds> timeout);
  ~CommandWatch() override;
  CommandWatch(const CommandWatch&) = delete;
  CommandWatch& operator=(const CommandWatch&) = delete;

  bool dispatchDue(win16::Millis now) override;

 private:
  std::optional<std::chrono::milliseconds> timeout_;
};
