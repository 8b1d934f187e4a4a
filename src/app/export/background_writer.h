// Writes the export's frame files on a worker thread of its own, one file at a time, so that the
// program captures the next frame while the last one goes to disk. The worker touches only the
// frame's bytes and files; the windows, GDI and message boxes stay on the program's thread, which
// hears how a file went when it collects it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "imaging/frame_writer.h"
#include "win16/types.h"

// Tells the program's thread that one of several writers has written its file, so that it may
// wait for whichever is done first.
class WrittenSignal {
 public:
  void Notify();
  // Waits until `written` answers true, asking it again whenever a writer tells and at the
  // latest after `most`; answers its last answer.
  bool WaitFor(const std::function<bool()>& written, std::chrono::milliseconds most);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
};

class BackgroundWriter {
 public:
  // What writes one file; WriteFrameFileQuietly but in tests.
  using WriteFunction = FrameWriteResult (*)(const FrameWriteJob&);

  // `signal`, when given, is told each time a file is written.
  explicit BackgroundWriter(WriteFunction write = WriteFrameFileQuietly, WrittenSignal* signal = nullptr)
      : write_(write), signal_(signal) {}
  // Waits for the file being written; its outcome goes untold.
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // Starts writing the DIB as `fileName` with the given output type, a GIF through the temporary
  // TGA file `lastFramePath` (appState.lastFramePath when empty), the whole file left under its
  // temporary name for the result's Commit when `commitLater`, a true-colour GIF frame with the
  // given palette. The writer holds the block locked and frees it once written. Call collect()
  // first: one file is written at a time.
  void start(const char* fileName, win16::HGLOBAL dib, std::uint16_t outputType, const std::string& lastFramePath = {},
             bool commitLater = false, PaletteMode palette = PaletteMode::kPopularity);

  // Waits until the file last started is written and answers how it went; nothing when no file
  // was started since the last collect(). A wait goes on watching for a stop signal (see
  // WatchForStopSignal): when one has come and the file is still not written `grace` later, the
  // program ends by that signal there and then, whatever the writer waits for.
  std::optional<FrameWriteResult> collect();

  bool busy() const { return dib_ != win16::HGLOBAL{}; }
  // Whether the file last started is written, so that collect() would not wait.
  bool written();

  // Lets waits for a file learn that the program was asked to stop: `stopSignal` answers the
  // signal once one has come, else 0. Unset (the desktop), a wait lasts until the file is written.
  static void WatchForStopSignal(int (*stopSignal)(), std::chrono::milliseconds grace = std::chrono::seconds(2));
  // Whether a watched stop signal has come; a wait that is not collect()'s own then collects.
  static bool StopSignalHasCome();
  // How often a wait looks for a stop signal.
  static constexpr std::chrono::milliseconds kStopLook{50};

 private:
  void run();
  // Waits for the worker's answer; ends the program as collect() says.
  void awaitResult(std::unique_lock<std::mutex>& lock);

  WriteFunction write_;
  WrittenSignal* signal_;
  win16::HGLOBAL dib_{};  // the block being written; touched by the program's thread only
  std::string fileName_;  // its file's name, for the line that tells of a stop while it is written
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<FrameWriteJob> job_;        // waiting for the worker
  std::optional<FrameWriteResult> result_;  // the worker's answer, waiting to be collected
  bool quit_ = false;
  std::thread thread_;
};
