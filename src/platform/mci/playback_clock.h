// The timing of one play command: where the media stands at a session-clock time, and when a
// media time falls due, at a speed where 1000 is normal. Media times are ms from the start.
#pragma once

#include <algorithm>
#include <optional>

#include "kernel/clock.h"

namespace win16 {

struct PlaybackRun {
  Millis startTime = 0;  // session clock when play began (or resumed)
  long fromMs = 0;       // media time then
  long toMs = 0;         // media time play ends at
  long speed = 1000;     // 0: as fast as the loop turns

  int direction() const { return toMs < fromMs ? -1 : 1; }

  // Media time at `now`, never past the end.
  long mediaMsAt(Millis now) const {
    const Millis elapsed = now > startTime ? now - startTime : 0;
    const long long moved = speed <= 0 ? 0 : static_cast<long long>(elapsed) * speed / 1000;
    const long long at = fromMs + direction() * moved;
    return static_cast<long>(direction() > 0 ? std::min<long long>(at, toMs) : std::max<long long>(at, toMs));
  }

  // Session-clock time at which the media reaches `mediaMs` (rounded up, so the frame is due
  // once it has been reached).
  Millis dueTimeOf(long mediaMs) const {
    if (speed <= 0) return startTime;
    const long long distance = static_cast<long long>(mediaMs - fromMs) * direction();
    if (distance <= 0) return startTime;
    return startTime + static_cast<Millis>((distance * 1000 + speed - 1) / speed);
  }
};

}  // namespace win16
