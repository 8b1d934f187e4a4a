// The session clock. Interactive sessions run on real monotonic time; headless sessions run on
// virtual time that only moves when the event loop has nothing to do and jumps to the next due
// event, so timed behaviour costs no real time and every run repeats exactly.
#pragma once

#include <chrono>
#include <cstdint>

namespace win16 {

using Millis = std::uint64_t;

class Clock {
 public:
  enum class Mode { Virtual, Real };

  explicit Clock(Mode mode);

  Mode mode() const { return mode_; }
  bool isVirtual() const { return mode_ == Mode::Virtual; }

  // Milliseconds since the session began.
  Millis now() const;

  // Virtual time only: moves forward to `t` (never backward). Real time ignores it.
  void advanceTo(Millis t);

 private:
  Mode mode_;
  Millis virtualNow_ = 0;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace win16
