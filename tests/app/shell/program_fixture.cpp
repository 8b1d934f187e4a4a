/*
 * Implements ProgramTest. SetUp resets the program-wide records, makes a module instance,
 * registers the program's resources and routes the harness's dispatch through the program's own
 * dispatcher. TearDown destroys the current frame, drains the queue and resets the records again.
 * The helpers start the program, open clips without the dialog, start exports and run the
 * program's loop until an export is over, and read back titles, positions and menu states.
 * framePatternOfFile decodes a written BMP, TGA, GIF or PNG into BGRX pixels for readFramePattern.
 */
#include "program_fixture.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "export/export_driver.h"
#include "export/export_settings.h"
#include "gif_reader.h"
#include "kernel/session.h"
#include "media/media_window.h"
#include "media_fixtures.h"
#include "program/program_records.h"
#include "resources/app_resources.h"
#include "shell/open_command.h"
#include "shell/start_up.h"
#include "win16/kernel.h"
#include "win16/menu.h"
#include "win16/user.h"

namespace quenzar::testing {

using namespace win16;

void ProgramTest::SetUp() {
  HarnessTest::SetUp();
  ResetProgramRecords();
  instance = CreateModuleInstance("QUENZAR");
  RegisterAppResources(instance);
  // With this dispatch, every message the harness runs, including in runUntilIdle, goes through
  // the program's own dispatcher and its accelerators.
  harness.dispatch = DispatchProgramMessage;
}

void ProgramTest::TearDown() {
  // The frame is destroyed before the queue is drained, so its destruction messages are handled
  // while the records still describe it.
  if (IsWindow(appState.frameWindow)) DestroyWindow(appState.frameWindow);
  harness.runUntilIdle();
  ResetProgramRecords();
  HarnessTest::TearDown();
}

void ProgramTest::startProgram(const char* commandLine) {
  // An empty previous instance makes this the first copy, the one that registers the frame class.
  ASSERT_TRUE(StartUp(instance, HINSTANCE{}, commandLine, SW_SHOWNORMAL));
  harness.runUntilIdle();
}

HWND ProgramTest::openClip(const std::string& name) {
  // Calls the Open command's work directly with the full work path, skipping the dialog.
  const HWND media = OpenChosenFile(appState.frameWindow, workPath(name).c_str());
  harness.runUntilIdle();
  return media;
}

void ProgramTest::exportInto(const std::string& subdirectory) {
  // A separator is added only for a subdirectory; for example "shots" gives the work path followed
  // by "/shots/", while an empty name gives the work directory alone.
  const std::string dir = workPath(subdirectory) + (subdirectory.empty() ? "" : "/");
  std::snprintf(exportSettings.outputDir, sizeof exportSettings.outputDir, "%s", dir.c_str());
}

void ProgramTest::convert(Millis limitMs) {
  SendMessage(appState.frameWindow, WM_COMMAND, 17, 0);
  runUntilExportOver(limitMs);
}

// The program's own loop, so that virtual time waits for real while a started command runs.
void ProgramTest::runUntilExportOver(Millis limitMs) {
  Clock& clock = Session::current().clock();
  const Millis end = clock.now() + limitMs;
  // The export is over only when no frame is pending (nextFrame is -1), no command is running and
  // no final command is pending.
  while (appState.nextFrame != -1 || appState.commandRunning || appState.finalPending) {
    if (clock.now() > end) {
      ADD_FAILURE() << "the export did not end within " << limitMs << " ms";
      return;
    }
    MSG m;
    // With nothing queued, WaitMessage blocks; the existing comment above explains why time waits
    // for real.
    if (!PeekMessage(&m, HWND{}, 0, 0, PM_REMOVE)) {
      WaitMessage();
    } else if (m.message != WM_QUIT) {
      DispatchProgramMessage(m);
    }
  }
  harness.runUntilIdle();
}

std::string ProgramTest::workPath(const std::string& name) const {
  // An empty name gives the directory itself, with no trailing separator.
  return name.empty() ? work.path().string() : (work.path() / name).string();
}

std::string ProgramTest::titleOf(HWND window) const {
  // A 256-byte buffer: a title longer than 255 characters comes back cut.
  char text[256] = {};
  GetWindowText(window, text, sizeof text);
  return text;
}

std::int32_t ProgramTest::positionOf(HWND media) const {
  return static_cast<std::int32_t>(SendMessage(media, MWM_GETPOSITION, 0, 0));
}

bool ProgramTest::menuItemGrayed(UINT id) const {
  return (GetMenuState(appState.mainMenu, id, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

namespace {

std::vector<std::uint8_t> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian read, with the highest byte shifted in first; for example, bytes 0x40, 0x01 give
// 0x0140 = 320.
std::uint32_t le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
  return v;
}

// BMP (24-bit or 8-bit bottom-up) and TGA (type 2, 24-bit top-down as the writer makes them).
int patternOfBitmap(const std::vector<std::uint8_t>& b, bool tga) {
  int width, height, bits;
  std::size_t pixels, table = 0;
  bool bottomUp;
  if (tga) {
    if (b.size() < 18) return -1;
    width = static_cast<int>(le(b, 12, 2));
    height = static_cast<int>(le(b, 14, 2));
    bits = b[16];
    // TGA pixels follow the 18-byte header and an ID field whose length is in byte 0.
    pixels = 18 + b[0];
    bottomUp = false;
  } else {
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return -1;
    width = static_cast<int>(le(b, 18, 4));
    height = static_cast<int>(le(b, 22, 4));
    bits = static_cast<int>(le(b, 28, 2));
    // The BMP pixel offset is at byte 10; the palette follows the 14-byte file header and the info
    // header, whose size is at byte 14.
    pixels = le(b, 10, 4);
    table = 14 + le(b, 14, 4);
    bottomUp = true;
  }
  if (bits != 24 && bits != 8) return -1;
  // BMP rows are padded to 4 bytes. Width 10 at 24 bits gives (240 + 31) / 32 * 4 = 32 bytes, not
  // 30; at 8 bits it gives 12.
  const std::size_t stride = tga ? static_cast<std::size_t>(width) * 3 : ((width * bits + 31) / 32) * 4;
  if (b.size() < pixels + stride * height) return -1;
  std::vector<std::uint8_t> bgrx(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    // Bottom-up files store the image's last row first, so output row y reads stored row height -
    // 1 - y.
    const std::uint8_t* row = &b[pixels + stride * (bottomUp ? height - 1 - y : y)];
    for (int x = 0; x < width; ++x) {
      std::uint8_t* out = &bgrx[(static_cast<std::size_t>(y) * width + x) * 4];
      // An 8-bit pixel indexes 4-byte palette entries. Only 3 bytes are copied in either case, so
      // each output pixel's fourth byte stays 0.
      const std::uint8_t* in = bits == 24 ? row + x * 3 : &b[table + row[x] * 4];
      std::memcpy(out, in, 3);
    }
  }
  return readFramePattern(bgrx.data(), width, height, width * 4);
}

}  // namespace

int framePatternOfFile(const std::string& path) {
  const std::vector<std::uint8_t> bytes = readAll(path);
  // The format is chosen by extension; anything not .gif or .png is read as a bitmap, as TGA only
  // when it ends in .tga.
  if (path.ends_with(".gif")) {
    const DecodedGif gif = DecodeGif(bytes);
    // A decode error, or an index count that is not width times height, gives -1.
    if (!gif.error.empty() || gif.indices.size() != std::size_t{gif.width} * gif.height) return -1;
    std::vector<std::uint8_t> bgrx(gif.indices.size() * 4);
    for (std::size_t i = 0; i < gif.indices.size(); ++i) {
      // The GIF colour table holds RGB triples, reversed here into BGR. An index past the table
      // gives -1 instead of reading beyond it.
      const std::size_t entry = std::size_t{gif.indices[i]} * 3;
      if (entry + 2 >= gif.colourTable.size()) return -1;
      bgrx[i * 4 + 0] = gif.colourTable[entry + 2];
      bgrx[i * 4 + 1] = gif.colourTable[entry + 1];
      bgrx[i * 4 + 2] = gif.colourTable[entry];
    }
    return readFramePattern(bgrx.data(), gif.width, gif.height, gif.width * 4);
  }
  if (path.ends_with(".png")) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return -1;
    // The format is set after the header read, so libpng converts to BGRA. A row stride of 0 means
    // packed rows of width * 4 bytes.
    image.format = PNG_FORMAT_BGRA;
    std::vector<std::uint8_t> bgrx(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bgrx.data(), 0, nullptr)) return -1;
    return readFramePattern(bgrx.data(), static_cast<int>(image.width), static_cast<int>(image.height),
                            static_cast<int>(image.width * 4));
  }
  return patternOfBitmap(bytes, path.ends_with(".tga"));
}

}  // namespace quenzar::testing
