#include "kernel/process_groups.h"

#include <signal.h>

#include <array>
#include <atomic>
#include <utility>

namespace win16 {

namespace {

// More programs than the event loop ever waits for at once; one that finds no free slot is not
// noted, and only a host process ended at once can then leave it running.
constexpr std::size_t kSlots = 64;

// Process-wide, not per session: a signal handler has no session to ask, and the groups are the
// host process's children whichever session started them. 0 marks a free slot.
std::array<std::atomic<pid_t>, kSlots> notedGroups{};

// Starts under way, each with its thread's signals blocked.
std::atomic<int> startsUnderWay{0};

static_assert(std::atomic<pid_t>::is_always_lock_free, "read from a signal handler");
static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");

}  // namespace

NotedProcessGroup::NotedProcessGroup(pid_t group) {
  if (group <= 0) return;
  for (std::size_t i = 0; i < kSlots; ++i) {
    pid_t free = 0;
    if (notedGroups[i].compare_exchange_strong(free, group)) {
      slot_ = static_cast<int>(i);
      return;
    }
  }
}

NotedProcessGroup::NotedProcessGroup(NotedProcessGroup&& other) noexcept : slot_(std::exchange(other.slot_, -1)) {}

NotedProcessGroup& NotedProcessGroup::operator=(NotedProcessGroup&& other) noexcept {
  if (this != &other) {
    drop();
    slot_ = std::exchange(other.slot_, -1);
  }
  return *this;
}

void NotedProcessGroup::drop() {
  if (slot_ >= 0) notedGroups[static_cast<std::size_t>(std::exchange(slot_, -1))].store(0);
}

ProcessStartGuard::ProcessStartGuard() {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &previous_);
  ++startsUnderWay;
}

ProcessStartGuard::~ProcessStartGuard() {
  --startsUnderWay;
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void killNotedProcessGroups() noexcept {
  // Only another thread can be starting a program now (the starting one has signals blocked),
  // and it is moments away from noting its group.
  while (startsUnderWay.load() > 0) {
  }
  for (const std::atomic<pid_t>& group : notedGroups)
    if (const pid_t g = group.load(); g > 0) ::kill(-g, SIGKILL);
}

}  // namespace win16
