#include "timers.h"

#include <algorithm>

namespace win16 {

UINT TimerList::set(HWND window, UINT id, UINT period, TIMERPROC proc, Millis now) {
  const UINT effective = std::max(period, kShortestTimerPeriod);
  if (window) {
    for (Timer& t : timers_) {
      if (t.window == window && t.id == id) {
        t.period = effective;
        t.proc = proc;
        t.due = now + effective;
        return t.answer;
      }
    }
  } else {
    // Timers without a window are named by the system; the id passed is ignored.
    id = nextSystemId_++;
    if (nextSystemId_ == 0) nextSystemId_ = 1;
  }
  // Success is a nonzero answer, also for a window timer with id 0; such a timer can then be
  // killed by the id it was given or by the answer.
  const UINT answer = id == 0 ? 1 : id;
  timers_.push_back(Timer{window, id, answer, effective, proc, now + effective});
  return answer;
}

bool TimerList::kill(HWND window, UINT id) {
  auto it = std::find_if(timers_.begin(), timers_.end(),
                         [&](const Timer& t) { return t.window == window && (t.id == id || t.answer == id); });
  if (it == timers_.end()) return false;
  timers_.erase(it);
  return true;
}

void TimerList::forgetWindow(HWND window) {
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.window == window; }),
                timers_.end());
}

std::optional<MSG> TimerList::takeDue(const MessageFilter& f, Millis now, bool remove) {
  // The timer that has waited longest goes first, so equal periods take turns.
  Timer* best = nullptr;
  for (Timer& t : timers_) {
    if (t.due > now) continue;
    MSG probe;
    probe.hwnd = t.window;
    probe.message = WM_TIMER;
    if (!f.matches(probe)) continue;
    if (!best || t.due < best->due) best = &t;
  }
  if (!best) return std::nullopt;
  MSG m;
  m.hwnd = best->window;
  m.message = WM_TIMER;
  m.wParam = best->id;
  m.lParam = reinterpret_cast<LPARAM>(best->proc);
  if (remove) best->due = now + best->period;
  return m;
}

bool TimerList::anyDue(Millis now) const {
  return std::any_of(timers_.begin(), timers_.end(), [now](const Timer& t) { return t.due <= now; });
}

std::optional<Millis> TimerList::nextDue() const {
  std::optional<Millis> next;
  for (const Timer& t : timers_)
    if (!next || t.due < *next) next = t.due;
  return next;
}

}  // namespace win16
