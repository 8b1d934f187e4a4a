/*
 * Runs the one current session: constructing it makes it current, and a second one aborts. Parts
 * are made lazily under a lock. The destructor tears them down newest first before clearing the
 * current pointer.
 */
#include "session.h"

#include <cstdio>
#include <cstdlib>

namespace win16 {

Session* Session::current_ = nullptr;

Session::Session(SessionOptions options) : options_(std::move(options)), clock_(options_.clockMode) {
  if (current_) {
    std::fputs("quenzar: a platform session is already running\n", stderr);
    std::abort();
  }
  current_ = this;
}

Session::~Session() {
  // Parts may call back into the platform while they shut down, so the session stays current.
  while (!order_.empty()) {
    // The slot is cleared only after its part has been destroyed.
    Made last = std::move(order_.back());
    order_.pop_back();
    last.part.reset();
    parts_[last.index].store(nullptr, std::memory_order_release);
  }
  current_ = nullptr;
}

Session& Session::current() {
  if (!current_) {
    std::fputs("quenzar: platform call made with no session running\n", stderr);
    std::abort();
  }
  return *current_;
}

SessionPart& Session::makePart(std::size_t index, PartMaker make) {
  std::lock_guard lock(making_);
  // Another thread may have made the part between the lock-free check in part() and taking this
  // lock.
  if (SessionPart* made = parts_[index].load(std::memory_order_acquire)) return *made;
  std::unique_ptr<SessionPart> part = make(*this);
  SessionPart& madePart = *part;
  // Recorded after its constructor returns, so the parts it made are earlier in order_ and outlive
  // it.
  order_.push_back({index, std::move(part)});
  parts_[index].store(&madePart, std::memory_order_release);
  return madePart;
}

std::size_t Session::nextPartIndex() {
  // Shared by every session in the process, so a part type keeps the same index across sessions.
  static std::atomic<std::size_t> next = 0;
  const std::size_t index = next++;
  if (index >= kMaxParts) {
    std::fputs("quenzar: more kinds of session part than Session::kMaxParts\n", stderr);
    std::abort();
  }
  return index;
}

}  // namespace win16
