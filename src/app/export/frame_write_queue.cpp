/*
 * Keeps one Started entry per file, in the order the files were started, and marks it done once
 * its writer's outcome has been collected into it. Writers are reused: Start first collects a busy
 * writer's pending outcome, so each writer has at most one file that is not done. TakeOldest hands
 * outcomes out only from the front, so a later file that was collected early waits in the queue
 * until every file before it has been taken.
 */
#include "frame_write_queue.h"

#include <algorithm>
#include <utility>

std::size_t FrameWriteQueue::Busy() const {
  return static_cast<std::size_t>(
      std::count_if(started_.begin(), started_.end(), [](const Started& s) { return !s.done; }));
}

bool FrameWriteQueue::IsBusy(std::size_t writer) const {
  return std::any_of(started_.begin(), started_.end(),
                     [writer](const Started& s) { return !s.done && s.writer == writer; });
}

bool FrameWriteQueue::OldestIsWritten() {
  if (started_.empty()) return false;
  const Started& oldest = started_.front();
  // A front entry already collected is known; otherwise its writer's written() decides.
  return oldest.done || writers_[oldest.writer]->written();
}

std::optional<FrameWriteResult> FrameWriteQueue::TakeOldest() {
  if (started_.empty()) return std::nullopt;
  // A front entry that is already done kept its outcome from an earlier collect, so only an
  // unfinished one is waited for here.
  if (!started_.front().done) CollectFrom(started_.front().writer);
  std::optional<FrameWriteResult> outcome = std::move(started_.front().outcome);
  started_.pop_front();
  return outcome;
}

void FrameWriteQueue::CollectFrom(std::size_t writer) {
  const auto file = std::find_if(started_.begin(), started_.end(),
                                 [writer](const Started& s) { return !s.done && s.writer == writer; });
  if (file == started_.end()) return;
  file->outcome = writers_[writer]->collect();
  file->done = true;
}

void FrameWriteQueue::AwaitAWrittenFile() {
  const auto writtenOne = [this]() -> std::optional<std::size_t> {
    for (const Started& s : started_)
      if (!s.done && writers_[s.writer]->written()) return s.writer;
    return std::nullopt;
  };
  // Busy() above 0 means an entry that is not done exists, so the stop branch below always finds
  // one.
  while (Busy() > 0) {
    if (const std::optional<std::size_t> writer = writtenOne()) {
      CollectFrom(*writer);
      return;
    }
    if (BackgroundWriter::StopSignalHasCome()) {
      // collect() gives the oldest file its grace, then ends the program by the signal.
      const auto oldest = std::find_if(started_.begin(), started_.end(), [](const Started& s) { return !s.done; });
      CollectFrom(oldest->writer);
      return;
    }
    // The wait is bounded by kStopLook, so the loop comes back to look for the stop signal even
    // when no file finishes.
    signal_.WaitFor([&] { return writtenOne().has_value(); }, BackgroundWriter::kStopLook);
  }
}

std::size_t FrameWriteQueue::FreeWriter() const {
  // With every writer busy, this answers the last one, and Start then waits for that writer's file
  // first.
  std::size_t writer = 0;
  while (writer + 1 < kWriters && IsBusy(writer)) ++writer;
  return writer;
}

void FrameWriteQueue::Start(std::size_t writer, const char* fileName, win16::HGLOBAL dib, std::uint16_t outputType,
                            const std::string& lastFramePath, bool commitLater, PaletteMode palette) {
  // A writer still busy keeps its file's outcome in the queue before it takes the next.
  if (IsBusy(writer)) CollectFrom(writer);
  std::unique_ptr<BackgroundWriter>& w = writers_[writer];
  // Writers are made on first use, and again after EndWriters; each shares the queue's write
  // function and signal.
  if (!w) w = std::make_unique<BackgroundWriter>(write_, &signal_);
  w->start(fileName, dib, outputType, lastFramePath, commitLater, palette);
  started_.push_back(Started{writer, false, std::nullopt});
}

void FrameWriteQueue::DropAll() {
  // Outcomes of files that are not done are collected and thrown away; each turn pops one entry.
  for (; !started_.empty(); started_.pop_front())
    if (!started_.front().done) writers_[started_.front().writer]->collect();
}

void FrameWriteQueue::EndWriters() {
  for (std::unique_ptr<BackgroundWriter>& writer : writers_) writer.reset();
}
