// Window timers. A timer is due once its period has passed since it last fired; however long the
// program was busy, it fires once and then waits a whole period again, as the original does.
#pragma once

#include <optional>
#include <vector>

#include "kernel/clock.h"
#include "message_queue.h"

namespace win16 {

// The shortest period the platform gives; a requested period of 0 means this.
inline constexpr UINT kShortestTimerPeriod = 55;

struct Timer {
  HWND window;
  UINT id = 0;
  UINT answer = 0;  // what SetTimer answered; KillTimer knows the timer by it too
  UINT period = 0;
  TIMERPROC proc = nullptr;
  Millis due = 0;
};

class TimerList {
 public:
  // Answers the timer's id (for a window timer, the id given), 0 when none can be made.
  UINT set(HWND window, UINT id, UINT period, TIMERPROC proc, Millis now);
  bool kill(HWND window, UINT id);
  void forgetWindow(HWND window);

  // The WM_TIMER of the first due timer that passes the filter; when removed, the timer
  // starts a new period from `now`.
  std::optional<MSG> takeDue(const MessageFilter& f, Millis now, bool remove);
  bool anyDue(Millis now) const;
  std::optional<Millis> nextDue() const;

 private:
  std::vector<Timer> timers_;
  UINT nextSystemId_ = 1;
};

}  // namespace win16
