#include "export_driver.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "export/command_runner.h"
#include "export/export_lock.h"
#include "export/export_settings.h"
#include "export/frame_file.h"
#include "export/frame_write_queue.h"
#include "export/open_boxes.h"
#include "imaging/frame_writer.h"
#include "imaging/imaging_file.h"
#include "imaging/output_formats.h"
#include "imaging/packed_dib.h"
#include "imaging/window_capture.h"
#include "media/frame_menus.h"
#include "media/media_window.h"
#include "program/command_ids.h"
#include "program/program_records.h"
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
  title.resize(
      static_cast<std::size_t>(std::max(GetWindowText(window, title.data(), static_cast<int>(title.size())), 0)));
  return title;
}

std::int32_t MediaPosition(HWND media) { return static_cast<std::int32_t>(SendMessage(media, MWM_GETPOSITION, 0, 0)); }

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

// The frame files being written while the export goes on. Writers are made by an export's first
// writes and ended with the export, so that no thread outlives it.
FrameWriteQueue& FrameFileWriters() {
  static FrameWriteQueue writers;
  return writers;
}

// As many files at once as the format is worth: see OutputFormat::writersAtOnce.
std::size_t FrameWritesAtOnce() {
  const OutputFormat* format = OutputFormatOfType(exportSettings.outputType);
  return format ? format->writersAtOnce : 1;
}

// The lock on the frames' directory and base name that the running export holds; kept until the
// export, its commands and its final command are over.
std::unique_ptr<ExportLock>& HeldExportLock() {
  static std::unique_ptr<ExportLock> lock;
  return lock;
}

// Waits for the files still in flight and drops them: their temporary files go.
void DropFramesInFlight() { FrameFileWriters().DropAll(); }

// Ends the export on a file that could not be written; the files written beside it never reach
// their names.
void EndOnWriterFailure() {
  DropFramesInFlight();
  exportTally.writerFailed = true;
  appState.nextFrame = -1;
  UpdateMenus();
  StripProgressMark(appState.activeMedia);
  ReleaseExportLockIfOver();
}

// Whether the oldest frame file in flight is written, so that collecting it would not wait.
bool OldestFrameIsWritten() { return FrameFileWriters().OldestIsWritten(); }

// Waits for the oldest frame file in flight, moves it to its name and counts it, or tells of its
// failure and ends the export as the writer always has. False when it failed.
bool CollectOldestFrame() {
  std::optional<FrameWriteResult> result = FrameFileWriters().TakeOldest();
  if (!result) return true;
  result->Commit();
  if (ReportFrameWrite(*result) == -1) {
    EndOnWriterFailure();
    return false;
  }
  ++exportTally.framesWritten;
  return true;
}

// Waits for every frame file in flight, in order. False when one failed.
bool CollectWrittenFrames() {
  bool written = true;
  while (!FrameFileWriters().empty()) written = CollectOldestFrame() && written;
  return written;
}

// Waits until another file may start: whichever file is written first frees its writer, and the
// files written are told in order as far as they can be. False when one failed.
bool MakeRoomForFrameWrite() {
  FrameWriteQueue& writers = FrameFileWriters();
  for (;;) {
    while (writers.OldestIsWritten())
      if (!CollectOldestFrame()) return false;
    if (writers.Busy() < FrameWritesAtOnce()) return true;
    writers.AwaitAWrittenFile();
  }
}

// Starts writing the captured frame at `position`, which the writer frees; false when its name
// is refused.
bool StartFrameWrite(std::int32_t position, HGLOBAL dib) {
  const std::string name = FrameFileName(position);
  if (name.size() >= kFileNameBuffer) {
    FreeDib(dib);
    RefuseUnopenedFile(name.c_str(), "the path is " + std::to_string(name.size()) +
                                         " bytes long, and the program takes at most " +
                                         std::to_string(kFileNameBuffer - 1));
    EndOnWriterFailure();
    return false;
  }
  FrameWriteQueue& writers = FrameFileWriters();
  const std::size_t free = writers.FreeWriter();
  // Each writer turns a GIF's frame into its own temporary TGA file.
  writers.Start(free, name.c_str(), dib, exportSettings.outputType,
                free == 0 ? appState.lastFramePath : appState.spareFramePath, FrameWritesAtOnce() > 1,
                exportSettings.palette);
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

// The clip a media window shows, by its title without the progress mark.
std::string ClipTitle(HWND media) {
  std::string title = WindowTitle(media);
  title.resize(std::min(title.find('|'), title.size()));
  while (!title.empty() && title.back() == ' ') title.pop_back();
  return title;
}

// Another export writes frames of this directory and base name: this one does not start, with
// the program's error box naming the other.
void RefuseExport(const std::string& frames, const ExportLock::Holder& holder) {
  appState.nextFrame = -1;
  exportTally.refused = true;
  std::string who =
      holder.pid > 0 ? "process " + std::to_string(holder.pid) : "a process that has not named itself yet";
  if (!holder.clip.empty()) who += ", converting " + holder.clip;
  const std::string text = "Another export (" + who + ") is writing the frames named " + frames +
                           ", so this one does not start. Wait for it to end, or choose another "
                           "output directory or base name.";
  MessageBox(HWND{}, text.c_str(), "ERROR", MB_OK | MB_ICONHAND);
  UpdateMenus();
}

void StartExport(std::int32_t length) {
  const HWND media = appState.activeMedia;
  const std::int32_t n = exportSettings.frameCount;
  HeldExportLock().reset();  // an earlier export's, over by now
  appState.nextFrame = n == 0 ? MediaPosition(media) : 0;
  exportTally = ExportTally{};
  exportTally.started = true;
  exportTally.firstPosition = appState.nextFrame;
  exportTally.length = length;
  exportTally.framesChosen = CountChosenFrames(n, length, appState.nextFrame);

  // The frames' own directory and base name: the base name may reach into a subdirectory.
  const std::string dosStem = std::string(exportSettings.outputDir) + exportSettings.baseName;
  const std::string stem = hostPath(dosStem.c_str());
  const std::size_t slash = stem.rfind('/');
  const std::string directory = slash == std::string::npos ? std::string(".") : stem.substr(0, slash + 1);
  // Frame files that killed copies were writing when they ended, and locks no export holds.
  RemoveLeftoverStagedFiles(directory);
  RemoveStaleExportLocks(directory);
  ExportLock::Attempt lock = ExportLock::Acquire(stem, ClipTitle(media));
  if (lock.heldBy) {
    RefuseExport(appState.hostPathsInMessages ? stem : dosStem, *lock.heldBy);
    return;
  }
  HeldExportLock() = std::move(lock.lock);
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
    // Files already on disk give their blocks back before the capture takes one of its own, so
    // that frames' blocks are held at once only while their writes are still going on.
    while (OldestFrameIsWritten())
      if (!CollectOldestFrame()) return false;
    // Where files are written two at once, the capture waits for whichever of two busy writers
    // is done first, so that it takes its block beside one frame's, not two; the other writer
    // and the capture still keep both cores at work.
    if (FrameWritesAtOnce() > 1 && !MakeRoomForFrameWrite()) return false;
    const HGLOBAL dib = CaptureClientDib(media);
    // The files before this one are collected only as the writers are needed, so that they went
    // to disk while this frame was drawn and captured; a failure is told before anything about
    // this one.
    if (!MakeRoomForFrameWrite()) {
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
                                  : exportSettings.frameCommand[0] != '\0' && !CollectWrittenFrames()) {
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
  const bool written = CollectWrittenFrames();
  FrameFileWriters().EndWriters();
  ReleaseExportLockIfOver();
  return written;
}

void EndExport() {
  FinishFrameWrites();
  appState.nextFrame = -1;
  UpdateMenus();
  StripProgressMark(appState.activeMedia);
  ReleaseExportLockIfOver();
}

void ReleaseExportLockIfOver() {
  if (appState.nextFrame == -1 && !appState.commandRunning && !appState.finalPending) HeldExportLock().reset();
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
  const OutputFormat* format = OutputFormatOfType(exportSettings.outputType);
  const char* extension = format ? format->extension : "";
  char number[16];
  std::snprintf(number, sizeof number, "%04ld.", static_cast<long>(position));
  return std::string(exportSettings.outputDir) + exportSettings.baseName + number + extension;
}
