/*
 * Real mode counts whole milliseconds of steady-clock time since construction; virtual mode
 * answers a counter that only advanceTo raises, never lowers.
 */
#include "clock.h"

namespace win16 {

Clock::Clock(Mode mode) : mode_(mode), start_(std::chrono::steady_clock::now()) {}

Millis Clock::now() const {
  if (mode_ == Mode::Virtual) return virtualNow_;
  const auto elapsed = std::chrono::steady_clock::now() - start_;
  return static_cast<Millis>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void Clock::advanceTo(Millis t) {
  if (mode_ == Mode::Virtual && t > virtualNow_) virtualNow_ = t;
}

}  // namespace win16
