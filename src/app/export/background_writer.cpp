#include "background_writer.h"

#include <system_error>
#include <utility>

#include "imaging/packed_dib.h"
#include "shell/app_state.h"
#include "win16/kernel.h"

using namespace win16;

BackgroundWriter::~BackgroundWriter() {
  collect();
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void BackgroundWriter::start(const char* fileName, HGLOBAL dib, std::uint16_t outputType) {
  collect();
  dib_ = dib;
  FrameWriteJob job{fileName, static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib)), GlobalSize(dib), outputType,
                    appState.lastFramePath};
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
      result_ = WriteFrameFileQuietly(*std::exchange(job_, std::nullopt));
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
    changed_.wait(lock, [this] { return result_.has_value(); });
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
    FrameWriteResult result = WriteFrameFileQuietly(job);
    lock.lock();
    result_ = std::move(result);
    changed_.notify_all();
  }
}
