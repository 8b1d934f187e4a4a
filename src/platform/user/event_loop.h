// What the event loop knows beyond the queue, for drivers that run it headless (tests, batch).
#pragma once

#include <optional>

#include "kernel/clock.h"

namespace win16 {

// The earliest time a timer or an event source needs the loop, if any.
std::optional<Millis> nextDueTime();

// True while a started process runs, which virtual time must wait for.
bool externalWorkRunning();

}  // namespace win16
