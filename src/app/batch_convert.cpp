#include "batch_convert.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "export/export_driver.h"
#include "export/export_settings.h"
#include "kernel/session.h"
#include "mci/media_probe.h"
#include "media/media_window.h"
#include "program_instance.h"
#include "shell/app_state.h"
#include "shell/command_ids.h"
#include "shell/frame_window.h"
#include "shell/open_command.h"
#include "shell/start_up.h"
#include "win16/kernel.h"
#include "win16/user.h"

using namespace win16;

namespace {

// Room around the clip for the media window's frame and the program's frame, caption and menu.
constexpr int kFrameMarginX = 64;
constexpr int kFrameMarginY = 160;
constexpr int kSmallestScreenX = 640;
constexpr int kSmallestScreenY = 480;

SessionOptions BatchSession(const HostOptions& options) {
  SessionOptions s;
  s.clockMode = Clock::Mode::Virtual;
  s.screenBits = options.screenBits;
  if (options.screenWidth) {
    s.screenWidth = options.screenWidth;
    s.screenHeight = options.screenHeight;
    return s;
  }
  s.screenWidth = kSmallestScreenX;
  s.screenHeight = kSmallestScreenY;
  if (const auto size = videoFrameSizeOf(options.convert->file)) {
    s.screenWidth = std::max(kSmallestScreenX, size->width + kFrameMarginX);
    s.screenHeight = std::max(kSmallestScreenY, size->height + kFrameMarginY);
  }
  return s;
}

void CopySetting(char (&field)[300], const std::string& value) {
  std::snprintf(field, sizeof field, "%s", value.c_str());
}

// The options given override the settings file's values for this run; nothing is saved.
void ApplyOverrides(const ConvertOptions& c) {
  if (c.format) exportSettings.outputType = *c.format == "tga" ? kOutputTga : *c.format == "gif" ? kOutputGif : kOutputBmp;
  if (c.frames) {
    CopySetting(exportSettings.frameCountText, *c.frames);
    exportSettings.frameCount = ParseFrameCount(exportSettings.frameCountText);
  }
  if (c.outputDir) {
    // Tidied as the Setup dialog tidies it: no trailing blanks, a closing backslash.
    CopySetting(exportSettings.outputDir, *c.outputDir);
    TrimTrailingSpace(exportSettings.outputDir);
    const std::size_t n = std::strlen(exportSettings.outputDir);
    if (n == 0 || exportSettings.outputDir[n - 1] != '\\') {
      if (n + 1 < sizeof exportSettings.outputDir) std::strcat(exportSettings.outputDir, "\\");
    }
  }
  if (c.baseName) CopySetting(exportSettings.baseName, *c.baseName);
  if (c.frameCommand) CopySetting(exportSettings.frameCommand, *c.frameCommand);
  if (c.finalCommand) CopySetting(exportSettings.finalCommand, *c.finalCommand);
}

// Dispatches one message, or waits for one; false once WM_QUIT was taken.
bool PumpOneMessage() {
  MSG message;
  if (!PeekMessage(&message, HWND{}, 0, 0, PM_REMOVE)) {
    WaitMessage();
    return true;
  }
  if (message.message == WM_QUIT) return false;
  DispatchProgramMessage(message);
  return true;
}

bool ExportIsOver() {
  return appState.nextFrame == -1 && !appState.commandRunning && !appState.finalPending;
}

// A progress line on a terminal: frames written, of how many, frames per second.
class ProgressLine {
 public:
  ProgressLine() : enabled_(isatty(STDERR_FILENO) != 0), start_(std::chrono::steady_clock::now()) {}

  void update() {
    if (!enabled_ || exportTally.framesWritten == shown_) return;
    shown_ = exportTally.framesWritten;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::fprintf(stderr, "\rquenzar: %lld of %lld frames, %.1f frames/s ", static_cast<long long>(shown_),
                 static_cast<long long>(exportTally.framesChosen), seconds > 0 ? shown_ / seconds : 0.0);
  }
  void finish() {
    if (enabled_ && shown_ > 0) std::fputc('\n', stderr);
  }

 private:
  bool enabled_;
  std::chrono::steady_clock::time_point start_;
  long long shown_ = 0;
};

int ExitStatusOfExport() {
  const ExportTally& t = exportTally;
  if (t.writerFailed || !t.reachedEnd || t.framesSkipped > 0 || t.framesWritten < t.framesChosen) return kExitIncomplete;
  return kExitConverted;
}

// Ends the program through "E&xit" and runs the loop out.
void ExitProgram() {
  PostMessage(appState.frameWindow, WM_COMMAND, kCmdExit, 0);
  RunMessageLoop();
}

}  // namespace

int RunBatchConvert(const HostOptions& options) {
  const ConvertOptions& convert = *options.convert;
  Session session(BatchSession(options));
  const HINSTANCE instance = CreateProgramInstance();
  appState.mediaControls = options.controls;
  if (!StartUp(instance, HINSTANCE{}, "", SW_SHOWNORMAL)) {
    std::fprintf(stderr, "quenzar: the program could not start\n");
    return kExitIncomplete;
  }
  ApplyOverrides(convert);

  const HWND media = OpenChosenFile(appState.frameWindow, convert.file.c_str());
  if (!media || SendMessage(media, MWM_GETDEVICEID, 0, 0) == 0) {
    std::fprintf(stderr, "quenzar: cannot open %s\n", convert.file.c_str());
    ExitProgram();
    return kExitNotOpened;
  }

  SendMessage(appState.frameWindow, WM_COMMAND, kCmdConvert, 0);
  ProgressLine progress;
  bool quit = false;
  while (!quit && !ExportIsOver()) {
    quit = !PumpOneMessage();
    progress.update();
  }
  progress.finish();
  if (!quit) ExitProgram();
  return ExitStatusOfExport();
}
