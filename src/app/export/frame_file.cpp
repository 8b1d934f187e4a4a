#include "frame_file.h"

#include "export/export_settings.h"
#include "program/program_records.h"
#include "program/scope_guards.h"
#include "win16/kernel.h"
#include "win16/user.h"

using namespace win16;

namespace {

// The export ends before the box is shown, so that the frame timer's ticks, which the box's
// message loop goes on dispatching, start no further export step.
std::int16_t EndExportWithBox(const FrameWriteBox& box) {
  appState.nextFrame = -1;
  MessageBox(HWND{}, box.text.c_str(), box.caption, MB_OK | MB_ICONHAND);
  return -1;
}

}  // namespace

std::int16_t ReportFrameWrite(const FrameWriteResult& result) {
  if (result.outcome == FrameWriteResult::Outcome::kWritten) return 1;
  return EndExportWithBox(DescribeFrameWrite(result));
}

std::int16_t RefuseUnopenedFile(const char* path, const std::string& reason) {
  return EndExportWithBox(DescribeUnopenedFile(path, reason));
}

std::int16_t WriteFrameFile(const char* fileName, HGLOBAL dib) {
  if (!dib) return 0;
  const LockedBlock locked(dib);
  const FrameWriteJob job{fileName,
                          static_cast<const BITMAPINFOHEADER*>(locked.data()),
                          GlobalSize(dib),
                          exportSettings.outputType,
                          appState.lastFramePath,
                          false,
                          exportSettings.palette};
  return ReportFrameWrite(WriteFrameFileQuietly(job));
}
