// The frame files an export is writing, each by a writer of its own on a thread of its own. A
// writer that is done gives its block back and may take the next frame even while a file started
// before its own is still being written, so that a quick frame does not leave a core idle behind
// a slow one; the outcomes are still handed out in the order the files were started.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "export/background_writer.h"

class FrameWriteQueue {
 public:
  static constexpr std::size_t kWriters = 2;

  explicit FrameWriteQueue(BackgroundWriter::WriteFunction write = WriteFrameFileQuietly) : write_(write) {}

  bool empty() const { return started_.empty(); }
  // Files being written: started and not yet done.
  std::size_t Busy() const;

  // Whether the oldest file's outcome is known, so that TakeOldest would not wait.
  bool OldestIsWritten();
  // Waits for the oldest file and answers its outcome; nothing when no file is in the queue.
  std::optional<FrameWriteResult> TakeOldest();

  // Waits until one of the files being written is done and takes its outcome into the queue,
  // its block given back. A stop signal is heard as BackgroundWriter::collect hears it.
  void AwaitAWrittenFile();

  // A writer with no file being written, while Busy() is below kWriters.
  std::size_t FreeWriter() const;
  // Starts writing the DIB on that writer, as BackgroundWriter::start does (waiting first for a
  // file it is still writing).
  void Start(std::size_t writer, const char* fileName, win16::HGLOBAL dib, std::uint16_t outputType,
             const std::string& lastFramePath, bool commitLater, PaletteMode palette);

  // Waits for every file and drops them all: files under temporary names go.
  void DropAll();
  // Ends the writers' threads once the queue is empty; the next Start makes them again.
  void EndWriters();

 private:
  // A file in the order started: its writer, and its outcome once taken from the writer.
  struct Started {
    std::size_t writer;
    bool done = false;
    std::optional<FrameWriteResult> outcome;
  };

  bool IsBusy(std::size_t writer) const;
  // Takes the outcome of the file the writer is writing into the queue (waiting for it).
  void CollectFrom(std::size_t writer);

  BackgroundWriter::WriteFunction write_;
  WrittenSignal signal_;
  std::array<std::unique_ptr<BackgroundWriter>, kWriters> writers_;
  std::deque<Started> started_;
};
