#include "background_writer.h"

#include <csignal>
#include <cstdio>
#include <system_error>
#include <utility>

#include "imaging/packed_dib.h"
#include "program/program_records.h"
#include "win16/kernel.h"

using namespace win16;

namespace {

int (*watchedStopSignal)() = nullptr;  // set before any writer's thread starts
std::chrono::milliseconds stopGrace{2000};

}  // namespace

void WrittenSignal::Notify() {
  // Under the lock, so that a waiter between asking and waiting does not miss it.
  std::lock_guard lock(mutex_);
  changed_.notify_all();
}

bool WrittenSignal::WaitFor(const std::function<bool()>& written, std::chrono::milliseconds most) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, most, written);
}

bool BackgroundWriter::StopSignalHasCome() { return watchedStopSignal && watchedStopSignal() != 0; }

void BackgroundWriter::WatchForStopSignal(int (*stopSignal)(), std::chrono::milliseconds grace) {
  watchedStopSignal = stopSignal;
  stopGrace = grace;
}

void BackgroundWriter::awaitResult(std::unique_lock<std::mutex>& lock) {
  const auto written = [this] { return result_.has_value(); };
  if (!watchedStopSignal) {
    changed_.wait(lock, written);
    return;
  }
  // A signal does not wake a condition variable's wait: it is looked for between short waits.
  std::optional<std::chrono::steady_clock::time_point> giveUp;
  while (!changed_.wait_for(lock, kStopLook, written)) {
    const int signal = watchedStopSignal();
    if (signal == 0) continue;
    const auto now = std::chrono::steady_clock::now();
    if (!giveUp) giveUp = now + stopGrace;
    if (now < *giveUp) continue;
    // The writer is held by something that does not end (a file system that does not answer):
    // the program ends as the signal asked, its thread with it. The next copy removes the
    // temporary file it leaves.
    std::fprintf(stderr,
                 "quenzar: stopped by signal %d while %s was still being written; ending without waiting for it\n",
                 signal, hostPath(fileName_.c_str()).c_str());
    std::fflush(stderr);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    std::_Exit(128 + signal);
  }
}

BackgroundWriter::~BackgroundWriter() {
  collect();
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void BackgroundWriter::start(const char* fileName, HGLOBAL dib, std::uint16_t outputType,
                             const std::string& lastFramePath, bool commitLater, PaletteMode palette) {
  collect();
  dib_ = dib;
  fileName_ = fileName;
  FrameWriteJob job{fileName,
                    static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib)),
                    GlobalSize(dib),
                    outputType,
                    lastFramePath.empty() ? std::string(appState.lastFramePath) : lastFramePath,
                    commitLater,
                    palette};
  {
    std::lock_guard lock(mutex_);
    job_ = std::move(job);
  }
  if (!thread_.joinable()) {
    try {
      thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
      // No thread to be had: the file is written here and now, its outcome kept for collect().
      std::lock_guard lock(mutex_);
      result_ = write_(*std::exchange(job_, std::nullopt));
      return;
    }
  }
  changed_.notify_all();
}

std::optional<FrameWriteResult> BackgroundWriter::collect() {
  if (!busy()) return std::nullopt;
  std::optional<FrameWriteResult> result;
  {
    std::unique_lock lock(mutex_);
    awaitResult(lock);
    result = std::exchange(result_, std::nullopt);
  }
  GlobalUnlock(dib_);
  FreeDib(std::exchange(dib_, HGLOBAL{}));
  return result;
}

bool BackgroundWriter::written() {
  if (!busy()) return false;
  std::lock_guard lock(mutex_);
  return result_.has_value();
}

void BackgroundWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return job_.has_value() || quit_; });
    if (quit_) return;
    const FrameWriteJob job = std::move(*std::exchange(job_, std::nullopt));
    lock.unlock();
    FrameWriteResult result = write_(job);
    lock.lock();
    result_ = std::move(result);
    changed_.notify_all();
    if (signal_) {
      lock.unlock();
      signal_->Notify();
      lock.lock();
    }
  }
}
