/*
 * Runs one job repeatedly on a lazily started worker thread, with start requesting a run and wait
 * blocking until no run is pending.
 */
#include "mci/decode_ahead.h"

namespace win16 {

DecodeAhead::~DecodeAhead() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so the waiting worker sees it; a job already running finishes before the
    // join.
    quit_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void DecodeAhead::start() {
  {
    std::lock_guard lock(mutex_);
    // A start while a run is pending does nothing, so requests never queue up.
    if (pending_) return;
    pending_ = true;
  }
  if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  changed_.notify_all();
}

void DecodeAhead::wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !pending_; });
}

void DecodeAhead::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return pending_ || quit_; });
    if (quit_) return;
    lock.unlock();
    // Runs without the lock, so start and wait can take it while the job works.
    job_();
    lock.lock();
    pending_ = false;
    changed_.notify_all();
  }
}

}  // namespace win16
