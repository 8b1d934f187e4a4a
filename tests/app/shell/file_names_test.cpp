// How the program names files: paths of any length the host takes and names beyond the 8-bit
// set open from File > Open and from the command line, titles show them readably, and messages
// name files by their host paths in one form.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "commdlg/open_dialog_layout.h"
#include "export/export_driver.h"
#include "export/export_settings.h"
#include "media/media_window.h"
#include "media_fixtures.h"
#include "names_beyond_ascii.h"
#include "program/command_ids.h"
#include "program/program_records.h"
#include "program_fixture.h"
#include "shell/start_up.h"
#include "win16/kernel.h"
#include "win16/keys.h"
#include "win16/mdi.h"
#include "win16/user.h"

namespace {

using namespace win16;
using quenzar::testing::ClipShape;
using quenzar::testing::writeRawAvi;
namespace fs = std::filesystem;

struct Script {
  static inline std::vector<std::function<void()>> steps;
  static inline std::size_t next = 0;
  static void tick(HWND, UINT, UINT, DWORD) {
    if (next < steps.size()) steps[next++]();
  }
};

using Name = quenzar::testing::NameBeyondAscii;

// One name of each kind, and a path far longer than 127 characters.
const std::vector<Name>& names() {
  static const std::vector<Name> all = [] {
    std::vector<Name> names = quenzar::testing::NamesBeyondAscii();
    names.push_back({"long path", std::string(150, 'd') + "/" + std::string(150, 'e') + "/clip.avi", "clip.avi"});
    return names;
  }();
  return all;
}

class FileNames : public quenzar::testing::ProgramTest {
 protected:
  HWND activeChild() const {
    return HWND::fromParam(static_cast<std::uintptr_t>(SendMessage(appState.mdiClient, WM_MDIGETACTIVE, 0, 0)));
  }
  void writeClip(const std::string& host) {
    fs::create_directories(fs::path(workPath(host)).parent_path());
    writeRawAvi(workPath(host), ClipShape{64, 48, 3, 25}, 24);
  }
  // File > Open with `typed` put in the file name box and Enter; answers what the boxes said.
  std::string openByTyping(const std::string& typed) {
    Script::steps = {[&] {
                       const HWND dialog = GetActiveWindow();
                       SetDlgItemText(dialog, open_dialog::kFileNameEdit, typed.c_str());
                       SetFocus(GetDlgItem(dialog, open_dialog::kFileNameEdit));
                       harness.keyDown(VK_RETURN);
                       harness.keyUp(VK_RETURN);
                     },
                     [] {
                       ADD_FAILURE() << "the Open dialog was still open";
                       EndDialog(GetActiveWindow(), IDCANCEL);
                     }};
    Script::next = 0;
    SetTimer(appState.frameWindow, 77, 100, Script::tick);
    ::testing::internal::CaptureStderr();
    SendMessage(appState.frameWindow, WM_COMMAND, kCmdOpen, 0);
    KillTimer(appState.frameWindow, 77);
    harness.runUntilIdle();
    return ::testing::internal::GetCapturedStderr();
  }
  static std::string wholeTitle(HWND window) {
    std::string text(static_cast<std::size_t>(GetWindowTextLength(window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowText(window, text.data(), static_cast<int>(text.size()))));
    return text;
  }
  static bool opened(HWND media) { return media && SendMessage(media, MWM_GETDEVICEID, 0, 0) != 0; }
};

TEST_F(FileNames, FileOpenOpensEveryKindOfNameAndTitlesItReadably) {
  for (const Name& n : names()) writeClip(n.host);
  startProgram();
  for (const Name& n : names()) {
    SCOPED_TRACE(n.what);
    // Typed as the program shows names: a host path in the 8-bit set.
    const std::string typed = ansiFromHost(workPath(n.host));
    EXPECT_EQ(openByTyping(typed), "") << "no box";
    const HWND media = activeChild();
    ASSERT_TRUE(opened(media));
    EXPECT_EQ(wholeTitle(media), n.ansi);
    EXPECT_EQ(hostPath(appState.openFileName), workPath(n.host));
    SendMessage(media, WM_CLOSE, 0, 0);
    harness.runUntilIdle();
  }
}

// The command line is a host path: the media window gets it in the 8-bit set, whole.
TEST_F(FileNames, TheCommandLineOpensEveryKindOfNameWhole) {
  bool first = true;
  for (const Name& n : names()) {
    SCOPED_TRACE(n.what);
    writeClip(n.host);
    ::testing::internal::CaptureStderr();
    // Later copies find the frame's class registered.
    ASSERT_TRUE(StartUp(instance, first ? HINSTANCE{} : instance, pathForHostFile(workPath(n.host).c_str()).c_str(),
                        SW_SHOWNORMAL));
    harness.runUntilIdle();
    first = false;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    const HWND media = activeChild();
    ASSERT_TRUE(opened(media));
    EXPECT_EQ(wholeTitle(media), ansiFromHost(workPath(n.host)));
    DestroyWindow(appState.frameWindow);
    harness.runUntilIdle();
  }
}

// A name beyond the 8-bit set that does not open gets the usual box; on a terminal the box
// prints in UTF-8, the name as the host spells it.
TEST_F(FileNames, AFileThatDoesNotOpenIsNamedAsTheHostSpellsIt) {
  const std::string junk = workPath("\xCE\xA9 junk.avi");
  std::ofstream(junk) << "not a clip";
  startProgram();
  const std::string boxes = openByTyping(ansiFromHost(junk));
  EXPECT_EQ(boxes, "Couldn't Open File: " + junk +
                       ": The file cannot be played by this device: it is damaged or of the wrong kind.\n");
}

// Files are named by one form: a host directory closed with the Setup dialog's backslash is
// still a host path in the message, "out/missing/cx0000.bmp".
TEST_F(FileNames, ExportMessagesNameFilesByTheirHostPathsInOneForm) {
  writeClip("movie.avi");
  startProgram();
  const std::string dir = workPath("out/missing") + "\\";
  std::snprintf(exportSettings.outputDir, sizeof exportSettings.outputDir, "%s", dir.c_str());
  std::snprintf(exportSettings.baseName, sizeof exportSettings.baseName, "%s", "cx");
  openClip("movie.avi");
  ::testing::internal::CaptureStderr();
  convert();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Couldn't Open File: " + workPath("out/missing/cx0000.bmp") + "\n");
}

}  // namespace
