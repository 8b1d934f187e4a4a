#include "batch_convert.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "batch_watch.h"
#include "export/background_writer.h"
#include "export/export_driver.h"
#include "export/export_settings.h"
#include "imaging/output_formats.h"
#include "kernel/session.h"
#include "mci/media_probe.h"
#include "media/media_window.h"
#include "output_directory.h"
#include "program/command_ids.h"
#include "program/program_records.h"
#include "program_instance.h"
#include "shell/frame_window.h"
#include "shell/open_command.h"
#include "shell/start_up.h"
#include "win16/kernel.h"
#include "win16/mci.h"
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

// Option values are host text; the settings hold the program's 8-bit text.
void CopySetting(char (&field)[300], const std::string& value) {
  std::snprintf(field, sizeof field, "%s", ansiFromHost(value).c_str());
}

// The options given override the settings file's values for this run; nothing is saved.
void ApplyOverrides(const ConvertOptions& c) {
  if (c.format) {
    const OutputFormat* format = OutputFormatWithExtension(*c.format);
    exportSettings.outputType = format ? format->type : kOutputBmp;
  }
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

bool ExportIsOver() { return appState.nextFrame == -1 && !appState.commandRunning && !appState.finalPending; }

// A progress line on a terminal: frames written, of how many, frames per second.
class ProgressLine {
 public:
  ProgressLine() : enabled_(isatty(STDERR_FILENO) != 0), start_(std::chrono::steady_clock::now()) {}

  void update() {
    if (!enabled_ || exportTally.framesWritten == shown_) return;
    shown_ = exportTally.framesWritten;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::fprintf(stderr, "\rquenzar: %lld of %lld frames, %.1f frames/s ", static_cast<long long>(shown_),
                 static_cast<long long>(exportTally.framesChosen), seconds > 0 ? shown_ / seconds : 0.0);
  }
  void finish() {
    if (enabled_ && shown_ > 0) std::fputc('\n', stderr);
  }
  bool onTerminal() const { return enabled_; }

 private:
  bool enabled_;
  std::chrono::steady_clock::time_point start_;
  long long shown_ = 0;
};

int ExitStatusOfExport(const CommandFailures& failures) {
  const ExportTally& t = exportTally;
  if (t.writerFailed || !t.reachedEnd || t.framesSkipped > 0 || t.framesWritten < t.framesChosen)
    return kExitIncomplete;
  if (failures.total() > 0) return kExitCommandFailed;
  return kExitConverted;
}

// One line at the end: what was written and what went wrong. Shown on a terminal, and wherever
// the export did not fully succeed.
void PrintSummary(int status, bool onTerminal, const CommandFailures& failures) {
  if (status == kExitConverted && !onTerminal) return;
  const ExportTally& t = exportTally;
  std::string line =
      "quenzar: " + std::to_string(t.framesWritten) + " of " + std::to_string(t.framesChosen) + " frames written";
  if (t.refused)
    line += "; another export was writing these frames, so this one did not start";
  else if (StopSignal() == 0 && status == kExitIncomplete)
    line += "; the export ended early or skipped a frame";
  if (t.framesUndecoded > 0) {
    line += "; the picture of " + std::string(t.framesUndecoded == 1 ? "frame " : "frames ");
    for (std::size_t i = 0; i < t.undecodedPositions.size(); ++i)
      line += (i ? ", " : "") + std::to_string(t.undecodedPositions[i]);
    if (t.framesUndecoded > static_cast<std::int64_t>(t.undecodedPositions.size()))
      line += " and " + std::to_string(t.framesUndecoded - static_cast<std::int64_t>(t.undecodedPositions.size())) +
              " more";
    line += " could not be decoded";
  }
  if (const std::int64_t n = failures.total(); n > 0)
    line += "; " + std::to_string(n) + (n == 1 ? " command" : " commands") + " failed: " + failures.describe();
  if (StopSignal() != 0) {
    line += "; stopped by signal " + std::to_string(StopSignal()) + ", the export ended early";
  } else {
    line += " (exit status " + std::to_string(status) + ")";
  }
  std::fprintf(stderr, "%s\n", line.c_str());
}

// Why the host file did not open as a video, in a few words: the host's or the device's reason.
std::string WhyNotOpened(const std::string& host) {
  if (host.find('"') != std::string::npos) return "the name holds a double quote";
  struct stat info {};
  if (::stat(host.c_str(), &info) != 0) {
    if (errno == ENAMETOOLONG) return "path too long";
    if (errno == ENOENT || errno == ENOTDIR) return "no such file";
    return std::strerror(errno);
  }
  if (!S_ISREG(info.st_mode)) return "not a media file";
  if (::access(host.c_str(), R_OK) != 0) return std::strerror(errno);

  const std::string command = "open \"" + pathForHostFile(host.c_str()) + "\" alias why wait";
  const MCIERROR error = mciSendString(command.c_str(), nullptr, 0, HWND{});
  if (error == 0) {
    mciSendString("close why", nullptr, 0, HWND{});
    return "no window could be made for it";
  }
  if (error == MCIERR_FILE_NOT_FOUND) return "no such file";
  if (error == MCIERR_NO_PICTURE_DECODED) return "no picture could be decoded";
  if (error == MCIERR_INVALID_FILE) {
    const MediaKind content = mediaKindOfContent(host);
    if (content == MediaKind::None) return "not a media file";
    if (mediaKindOfExtension(host) == MediaKind::Video) return "no video stream";
  }
  char text[128] = {};
  mciGetErrorString(error, text, sizeof text);
  return text[0] ? text : "MCI error " + std::to_string(error);
}

// Warns when the screen cannot show the whole video: every frame, copied from the screen, would
// be cut.
void WarnIfFramesAreCut(HWND media) {
  RECT video, area, screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  GetClientRect(media, &video);
  POINT corner{0, 0};
  ClientToScreen(media, &corner);
  OffsetRect(&video, corner.x, corner.y);
  GetClientRect(appState.mdiClient, &area);
  corner = POINT{0, 0};
  ClientToScreen(appState.mdiClient, &corner);
  OffsetRect(&area, corner.x, corner.y);
  RECT shown;
  IntersectRect(&shown, &video, &area);
  IntersectRect(&shown, &shown, &screen);
  if (EqualRect(&shown, &video)) return;
  std::fprintf(stderr, "quenzar: the %dx%d screen cannot show the whole %ldx%ld video; every frame will be cut\n",
               static_cast<int>(screen.right), static_cast<int>(screen.bottom),
               static_cast<long>(video.right - video.left), static_cast<long>(video.bottom - video.top));
}

std::optional<std::chrono::milliseconds> CommandTimeout(const ConvertOptions& c) {
  if (!c.commandTimeout) return std::nullopt;
  return std::chrono::milliseconds(static_cast<long long>(*c.commandTimeout * 1000 + 0.5));
}

// Ends the program through "E&xit" and runs the loop out.
void ExitProgram() {
  PostMessage(appState.frameWindow, WM_COMMAND, kCmdExit, 0);
  RunMessageLoop();
}

}  // namespace

int RunBatchConvert(const HostOptions& options) {
  const ConvertOptions& convert = *options.convert;
  CatchStopSignals();
  // A stop signal ends the export also while it waits for a frame file.
  BackgroundWriter::WatchForStopSignal(StopSignal);
  Session session(BatchSession(options));
  const HINSTANCE instance = CreateProgramInstance();
  appState.mediaControls = options.controls;
  appState.paletteOption = options.palette;
  appState.hostPathsInMessages = true;
  if (!StartUp(instance, HINSTANCE{}, "", SW_SHOWNORMAL)) {
    std::fprintf(stderr, "quenzar: the program could not start\n");
    return kExitIncomplete;
  }
  ApplyOverrides(convert);
  const CommandWatch watch(CommandTimeout(convert));

  // The reason goes in one line of our own, not in the Open command's box. The file is a host
  // path, which the program's DOS-style path mapping must lead back to.
  const HWND media = OpenMediaWindow(appState.frameWindow, pathForHostFile(convert.file.c_str()).c_str());
  const bool opened = media && SendMessage(media, MWM_GETDEVICEID, 0, 0) != 0;
  if (!opened || !MediaHasVideo(media)) {
    const std::string why = opened ? "no video stream" : WhyNotOpened(convert.file);
    std::fprintf(stderr, "quenzar: cannot open %s: %s\n", convert.file.c_str(), why.c_str());
    ExitProgram();
    return kExitNotOpened;
  }
  MadeOutputDirectory outputDirectory;
  if (convert.outputDir && !outputDirectory.make(hostPath(exportSettings.outputDir))) {
    ExitProgram();
    return kExitIncomplete;
  }
  WarnIfFramesAreCut(media);

  SendMessage(appState.frameWindow, WM_COMMAND, kCmdConvert, 0);
  ProgressLine progress;
  bool quit = false;
  while (!quit && !ExportIsOver() && StopSignal() == 0) {
    quit = !PumpOneMessage();
    progress.update();
  }
  progress.finish();
  if (StopSignal() != 0) {
    // The command may have started after the watch last looked.
    EndRunningCommands();
    appState.finalPending = false;
    if (appState.nextFrame != -1) EndExport();
  }
  if (!quit) ExitProgram();
  // Whatever a signal found running, or what started while the program ended, ends with it.
  if (StopSignal() != 0) EndRunningCommands();
  if (exportTally.framesWritten == 0) outputDirectory.removeUnused();
  CommandFailures failures = watch.failures();
  failures.add("could not start", exportTally.commandsNotStarted);
  const int status = ExitStatusOfExport(failures);
  PrintSummary(status, progress.onTerminal(), failures);
  return status;
}
