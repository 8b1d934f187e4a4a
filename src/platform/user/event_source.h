// Something outside the message queue that the event loop must watch: media playback, started
// processes. Sources register with the window system and are asked on every turn of the loop.
#pragma once

#include <optional>

#include "kernel/clock.h"

namespace win16 {

class EventSource {
 public:
  virtual ~EventSource() = default;

  // When this source next needs the loop (session clock time), if ever.
  virtual std::optional<Millis> nextDue() const { return std::nullopt; }

  // True while something outside runs for real (a started process): virtual time must not
  // run ahead of it, so the loop waits for it in real time instead.
  virtual bool holdsVirtualTime() const { return false; }

  // Blocks for real up to `maxWait` ms, or until this source has something to deliver.
  virtual void waitReal(Millis /*maxWait*/) {}

  // Delivers whatever is due at `now`; answers whether anything happened.
  virtual bool dispatchDue(Millis now) = 0;
};

}  // namespace win16
