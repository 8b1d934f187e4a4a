#include "export_driver.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "export/background_writer.h"
#include "export/command_runner.h"
#include "export/export_settings.h"
#include "export/open_boxes.h"
#include "imaging/frame_writer.h"
#include "imaging/imaging_file.h"
#include "imaging/packed_dib.h"
#include "imaging/window_capture.h"
#include "media/media_window.h"
#include "shell/app_state.h"
#include "shell/command_ids.h"
#include "shell/menus.h"
#include "win16/mci.h"
#include "win16/user.h"

using namespace win16;

namespace {

// File names are built in a buffer of this size; a longer name is refused, never cut.
constexpr std::size_t kFileNameBuffer = 500;
// The whole title: one cut at 99 characters would leave a long title's progress mark out of
// sight, so it would be appended again at every step and never stripped.
std::string WindowTitle(HWND window) {
  std::string title(static_cast<std::size_t>(std::max(GetWindowTextLength(window), 0)) + 1, '\0');
  title.resize(static_cast<std::size_t>(std::max(GetWindowText(window, title.data(), static_cast<int>(title.size())), 0)));
  return title;
}

std::int32_t MediaPosition(HWND media) {
  return static_cast<std::int32_t>(SendMessage(media, MWM_GETPOSITION, 0, 0));
}

// The frame counts as covered when any visible window above it in the z-order overlaps any part
// of its window rectangle, since the capture copies from the screen.
bool FrameIsCovered(HWND frame) {
  RECT frameRect;
  GetWindowRect(frame, &frameRect);
  for (HWND above = GetWindow(frame, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
    RECT r, overlap;
    GetWindowRect(above, &r);
    if (IsWindowVisible(above) && IntersectRect(&overlap, &frameRect, &r)) return true;
  }
  return false;
}

// The waiting conditions of a step: the screen shows the frame and the media window unhidden
// and uncovered, and nothing waits to be handled first. Answers false to wait for a later tick.
bool ScreenIsReady(HWND frame, HWND media) {
  if (SetActiveWindow(frame) != frame) return false;
  if (!BringWindowToTop(media)) return false;
  if (IsIconic(frame)) {
    ShowWindow(frame, SW_RESTORE);
    return false;
  }
  if (!IsWindowVisible(media) || !IsWindowVisible(frame)) return false;
  return !FrameIsCovered(frame);
}

bool MessageIsWaiting() {
  MSG m;
  return PeekMessage(&m, HWND{}, 0, 0, PM_NOREMOVE | PM_NOYIELD);
}

// The frame file being written while the export goes on; made by an export's first write and
// ended with the export, so that no thread outlives it.
std::unique_ptr<BackgroundWriter>& FrameFileWriter() {
  static std::unique_ptr<BackgroundWriter> writer;
  return writer;
}

void EndOnWriterFailure() {
  exportTally.writerFailed = true;
  appState.nextFrame = -1;
  UpdateMenus();
  StripProgressMark(appState.activeMedia);
}

// Waits for the frame file last started and counts it, or tells of its failure and ends the
// export as the writer always has. False when it failed.
bool WrittenFrameIsReady() {
  const std::unique_ptr<BackgroundWriter>& writer = FrameFileWriter();
  return writer && writer->written();
}

bool CollectWrittenFrame() {
  const std::unique_ptr<BackgroundWriter>& writer = FrameFileWriter();
  const std::optional<FrameWriteResult> result = writer ? writer->collect() : std::nullopt;
  if (!result) return true;
  if (ReportFrameWrite(*result) == -1) {
    EndOnWriterFailure();
    return false;
  }
  ++exportTally.framesWritten;
  return true;
}

// Starts writing the captured frame at `position`, which the writer frees; false when its name
// is refused.
bool StartFrameWrite(std::int32_t position, HGLOBAL dib) {
  const std::string name = FrameFileName(position);
  if (name.size() >= kFileNameBuffer) {
    FreeDib(dib);
    RefuseUnopenedFile(name.c_str());
    EndOnWriterFailure();
    return false;
  }
  std::unique_ptr<BackgroundWriter>& writer = FrameFileWriter();
  if (!writer) writer = std::make_unique<BackgroundWriter>();
  writer->start(name.c_str(), dib, exportSettings.outputType);
  return true;
}

void SetProgressMark(HWND media, std::int32_t position) {
  char mark[16];
  std::snprintf(mark, sizeof mark, "%04ld", static_cast<long>(position));
  std::string text = WindowTitle(media);
  const std::size_t bar = text.find('|');
  if (bar != std::string::npos) {
    text.resize(bar);
    text += '|';
  } else {
    text += " |";
  }
  text += mark;
  SetWindowText(media, text.c_str());
}

// Whether the picture on show is the position's own; a device that cannot tell says it is.
bool PictureIsDecoded(HWND media) {
  const auto device = static_cast<MCIDEVICEID>(SendMessage(media, MWM_GETDEVICEID, 0, 0));
  MCI_STATUS_PARMS status{};
  status.dwItem = MCI_DGV_STATUS_PICTURE_DECODED;
  return mciSendCommand(device, MCI_STATUS, MCI_STATUS_ITEM, &status) != 0 || status.dwReturn != 0;
}

void NoteUndecodedFrame(std::int32_t position) {
  constexpr std::size_t kNamed = 10;
  ++exportTally.framesSkipped;
  ++exportTally.framesUndecoded;
  if (exportTally.undecodedPositions.size() < kNamed) exportTally.undecodedPositions.push_back(position);
}

// Seeks one frame on from where the clip stands; answers that position.
std::int32_t SeekToNextFrame(HWND media) {
  MediaPosition(media);
  const std::int32_t landed = MediaPosition(media);
  // Wraps rather than overflows for a position no clip reaches; the end test then ends the export.
  appState.nextFrame = static_cast<std::int32_t>(std::int64_t{landed} + 1);
  char command[64];
  std::snprintf(command, sizeof command, "seek to %ld wait", static_cast<long>(appState.nextFrame));
  SendMessage(media, MWM_SENDSTRING, 0, reinterpret_cast<LPARAM>(command));
  SendMessage(media, MWM_SENDSTRING, 0, reinterpret_cast<LPARAM>(command));
  return landed;
}

void StartExport(std::int32_t length) {
  const HWND media = appState.activeMedia;
  const std::int32_t n = exportSettings.frameCount;
  appState.nextFrame = n == 0 ? MediaPosition(media) : 0;
  exportTally = ExportTally{};
  exportTally.started = true;
  exportTally.firstPosition = appState.nextFrame;
  exportTally.length = length;
  exportTally.framesChosen = CountChosenFrames(n, length, appState.nextFrame);
  // Frame files a killed copy was writing when it ended.
  RemoveLeftoverFiles(exportSettings.outputDir, {}, StagedFile::kMarker, StagedFile::kSuffix);
  UpdateMenus();
}

// One export step. Answers false when it ends without the default handling.
bool ExportStep(std::int32_t length) {
  const HWND frame = appState.frameWindow;
  const HWND media = appState.activeMedia;
  // A box of the program keeps the keyboard until it is closed; the frame is not made active
  // over it.
  if (AnyBoxIsOpen()) return true;
  if (!ScreenIsReady(frame, media)) return true;
  if (MessageIsWaiting()) return false;
  const std::int32_t position = MediaPosition(media);
  if (MediaPosition(media) != appState.nextFrame) return true;

  const bool chosen = IsFrameChosen(exportSettings.frameCount, length, position);
  if (chosen && !PictureIsDecoded(media)) {
    // Another frame's picture stands in for this one on the screen: no file is written for it.
    NoteUndecodedFrame(position);
    if (position >= length && !FinishFrameWrites()) return false;
  } else if (chosen) {
    // A file already on disk gives its block back before the capture takes one of its own, so
    // that two frames' blocks are held at once only while a write is still going on.
    if (WrittenFrameIsReady() && !CollectWrittenFrame()) return false;
    const HGLOBAL dib = CaptureClientDib(media);
    // The file before this one is collected only now, so that it went to disk while this frame
    // was drawn and captured; its failure is told before anything about this one.
    if (!CollectWrittenFrame()) {
      FreeDib(dib);
      return false;
    }
    if (!dib) {
      // No export while the box is open; the seek below takes the export on past this frame.
      appState.nextFrame = -1;
      ++exportTally.framesSkipped;
      MessageBox(HWND{}, "Couldn't copy frame", "ERROR", MB_OK);
    } else if (!StartFrameWrite(position, dib)) {
      return false;
    } else if (position >= length ? !FinishFrameWrites()
                                  : exportSettings.frameCommand[0] != '\0' && !CollectWrittenFrame()) {
      // The last step ends the export, and the frame command reads the file: both wait for it.
      return false;
    }
  }

  SetProgressMark(media, position);
  const std::int32_t landed = SeekToNextFrame(media);
  if (landed == length) {
    appState.nextFrame = -1;
    UpdateMenus();
    StripProgressMark(media);
  }
  if (landed >= length) {
    appState.nextFrame = -1;
    exportTally.reachedEnd = true;
    StripProgressMark(media);
  }

  if (exportSettings.frameCommand[0] != '\0') RunCommand(exportSettings.frameCommand, StartFailureBox::FirstInExport);
  // After the last step the final command is due, at once when no frame command runs (none is
  // set, or it could not start), else when it has ended.
  if (appState.nextFrame == -1 && !appState.commandRunning) appState.finalPending = true;
  return true;
}

}  // namespace

void ExportTick() {
  const HWND frame = appState.frameWindow;
  // After the export: the final command, and the count of commands that could not start.
  const bool endDue = appState.finalPending || exportTally.startFailuresUntold > 0;
  if (appState.nextFrame == -1 && !appState.commandRunning && endDue) PostMessage(frame, WM_COMMAND, kCmdFinalDue, 0);
  if (appState.commandRunning) return;
  UpdateMenus();
  if (appState.nextFrame != -1) PostMessage(frame, WM_COMMAND, kCmdConvert, kExportStep);
}

bool ConvertToFrames(LPARAM lParam, std::int32_t length) {
  if (appState.commandRunning || !appState.activeMedia) return true;
  if (lParam != kExportStep) {
    // Without video every position's capture would fail, one box at a time.
    if (!MediaHasVideo(appState.activeMedia)) {
      MessageBox(appState.frameWindow, kNoVideoText, "Convert to Frames", MB_OK | MB_ICONEXCLAMATION);
      return true;
    }
    StartExport(length);
    return true;
  }
  if (appState.nextFrame == -1) return true;
  return ExportStep(length);
}

bool MediaHasVideo(HWND media) {
  const auto device = static_cast<MCIDEVICEID>(SendMessage(media, MWM_GETDEVICEID, 0, 0));
  if (!device) return false;
  MCI_GETDEVCAPS_PARMS caps;
  caps.dwItem = MCI_GETDEVCAPS_HAS_VIDEO;
  return mciSendCommand(device, MCI_GETDEVCAPS, MCI_GETDEVCAPS_ITEM, &caps) == 0 && caps.dwReturn != 0;
}

bool FinishFrameWrites() {
  const bool written = CollectWrittenFrame();
  FrameFileWriter().reset();
  return written;
}

void EndExport() {
  FinishFrameWrites();
  appState.nextFrame = -1;
  UpdateMenus();
  StripProgressMark(appState.activeMedia);
}

void StripProgressMark(HWND media) {
  std::string title = WindowTitle(media);
  const std::size_t bar = title.find('|');
  if (bar == std::string::npos) return;
  title.resize(bar);
  SetWindowText(media, title.c_str());
}

bool IsFrameChosen(std::int32_t n, std::int32_t length, std::int32_t position) {
  if (n > length || n <= 3 || position == 0 || position == length) return true;
  return position % (length / (n - 2)) == 0;
}

std::int64_t CountChosenFrames(std::int32_t n, std::int32_t length, std::int32_t first) {
  if (first > length) return 0;
  if (n > length || n <= 3) return std::int64_t{length} - first + 1;
  // Position 0 when the export starts there, the multiples of the spacing below the length,
  // and the last position.
  const std::int64_t spacing = length / (n - 2);
  const std::int64_t lowest = first <= 0 ? 1 : (first + spacing - 1) / spacing;
  const std::int64_t highest = (std::int64_t{length} - 1) / spacing;
  const std::int64_t multiples = highest >= lowest ? highest - lowest + 1 : 0;
  return (first <= 0 ? 1 : 0) + multiples + 1;
}

std::string FrameFileName(std::int32_t position) {
  static constexpr const char* kExtensions[] = {"bmp", "tga", "gif", "png"};
  const std::uint16_t type = exportSettings.outputType;
  const char* extension = type >= 1 && type <= kOutputPng ? kExtensions[type - 1] : "";
  char number[16];
  std::snprintf(number, sizeof number, "%04ld.", static_cast<long>(position));
  return std::string(exportSettings.outputDir) + exportSettings.baseName + number + extension;
}
