#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/headless_display.h"
#include "export/export_driver.h"
#include "export/export_settings.h"
#include "media/media_window.h"
#include "media_fixtures.h"
#include "program/command_ids.h"
#include "program/program_records.h"
#include "program_fixture.h"
#include "shell/frame_window.h"
#include "user/window_system.h"
#include "win16/dialog.h"
#include "win16/keys.h"
#include "win16/mci.h"
#include "win16/menu.h"
#include "win16/user.h"

namespace {

using namespace win16;
using quenzar::testing::ClipShape;
using quenzar::testing::framePatternOfFile;
using quenzar::testing::writeRawAvi;
namespace fs = std::filesystem;

class ExportRun : public quenzar::testing::ProgramTest {
 protected:
  // A clip of `frames` frames opened in the program, exports going into the work directory.
  HWND openMovie(int frames, int bits = 24) {
    writeRawAvi(workPath("movie.avi"), ClipShape{64, 48, frames, 25}, bits);
    startProgram();
    exportInto("out");
    fs::create_directory(workPath("out"));
    const HWND media = openClip("movie.avi");
    harness.advance(100);
    return media;
  }
  std::vector<std::string> writtenFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(workPath("out"))) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string outFile(const std::string& name) const { return workPath("out/" + name); }
  void setCommand(char (&field)[300], const std::string& text) {
    std::snprintf(field, sizeof field, "%s", text.c_str());
  }
  std::vector<std::string> logLines() const {
    std::ifstream in(workPath("log"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

TEST_F(ExportRun, WritesEveryFrameFromThePositionOnScreenEachShowingItsOwnFrame) {
  const HWND media = openMovie(9);  // positions 0..8
  SendMessage(media, MCI_SEEK, 0, 5);
  convert();
  EXPECT_EQ(writtenFiles(), (std::vector<std::string>{"FRAM0005.bmp", "FRAM0006.bmp", "FRAM0007.bmp", "FRAM0008.bmp"}));
  for (int p = 5; p <= 8; ++p) EXPECT_EQ(framePatternOfFile(outFile("FRAM000" + std::to_string(p) + ".bmp")), p);
  EXPECT_EQ(exportTally.framesWritten, 4);
  EXPECT_TRUE(exportTally.reachedEnd);
}

TEST_F(ExportRun, EachFormatWritesTheClipsFrames) {
  for (const auto& [type, extension] : {std::pair{kOutputBmp, ".bmp"}, std::pair{kOutputTga, ".tga"},
                                        std::pair{kOutputGif, ".gif"}, std::pair{kOutputPng, ".png"}}) {
    SCOPED_TRACE(extension);
    if (!appState.frameWindow) openMovie(4);
    exportSettings.outputType = type;
    SendMessage(appState.frameWindow, WM_COMMAND, kCmdHome, 0);
    convert();
    for (int p = 0; p <= 3; ++p) EXPECT_EQ(framePatternOfFile(outFile("FRAM000" + std::to_string(p) + extension)), p);
  }
}

TEST_F(ExportRun, TheAskedNumberOfFramesWaitsForPositionZeroThenSpreadsOverTheClip) {
  const HWND media = openMovie(21);  // L = 20
  exportSettings.frameCount = 6;     // spacing 20 div 4 = 5
  SendMessage(media, MCI_SEEK, 0, 3);
  SendMessage(appState.frameWindow, WM_COMMAND, kCmdConvert, 0);
  harness.advance(1000);
  EXPECT_EQ(GetMenu(appState.frameWindow), appState.cancelMenu);
  EXPECT_EQ(writtenFiles(), std::vector<std::string>{".FRAM.quenzar-lock"}) << "the export's lock, no frame yet";
  SendMessage(media, MCI_SEEK, 0, kMediaStart);
  runUntilExportOver(20000);
  EXPECT_EQ(writtenFiles(),
            (std::vector<std::string>{"FRAM0000.bmp", "FRAM0005.bmp", "FRAM0010.bmp", "FRAM0015.bmp", "FRAM0020.bmp"}));
}

TEST_F(ExportRun, TheTitleCarriesTheProgressMarkAndKeepsItsSpaceAfterwards) {
  const HWND media = openMovie(3);
  SendMessage(appState.frameWindow, WM_COMMAND, kCmdConvert, 0);
  std::vector<std::string> titles;
  for (int i = 0; i < 40 && appState.nextFrame != -1; ++i) {
    harness.advance(100);
    if (titles.empty() || titles.back() != titleOf(media)) titles.push_back(titleOf(media));
  }
  ASSERT_GE(titles.size(), 2u);
  EXPECT_EQ(titles.front(), "movie.avi |0000");
  EXPECT_EQ(titles[1], "movie.avi |0001");
  EXPECT_EQ(titleOf(media), "movie.avi ");
  convert();
  EXPECT_EQ(titleOf(media), "movie.avi  ");

  // A title longer than 99 characters, such as a full path: the mark is still found and cut.
  const std::string path = "/a/long/path/" + std::string(150, 'p') + "/movie.avi";
  SetWindowText(media, path.c_str());
  convert();
  EXPECT_EQ(titleOf(media), path + " ");
}

TEST_F(ExportRun, MenusSwitchToCancelDuringTheExportAndBack) {
  openMovie(30);
  SendMessage(appState.frameWindow, WM_COMMAND, kCmdConvert, 0);
  harness.advance(100);
  EXPECT_EQ(GetMenu(appState.frameWindow), appState.cancelMenu);
  EXPECT_EQ(GetMenuItemCount(GetSystemMenu(appState.frameWindow, FALSE)), 0);
  runUntilExportOver(10000);
  harness.advance(100);
  EXPECT_EQ(GetMenu(appState.frameWindow), appState.mainMenu);
  EXPECT_GT(GetMenuItemCount(GetSystemMenu(appState.frameWindow, FALSE)), 0);
}

// A window the frame owns stays above it even while the frame is active, as a box or dialog does.
TEST_F(ExportRun, ACoveringWindowHoldsTheExportUntilItGoes) {
  openMovie(5);
  RECT frame;
  GetWindowRect(appState.frameWindow, &frame);
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = "Cover";
  ASSERT_TRUE(RegisterClass(&wc));
  const HWND cover = CreateWindow("Cover", "cover", WS_POPUP | WS_VISIBLE, frame.right - 10, frame.bottom - 10, 40, 40,
                                  appState.frameWindow, HMENU{}, instance, nullptr);
  ASSERT_TRUE(cover);
  SendMessage(appState.frameWindow, WM_COMMAND, kCmdConvert, 0);
  harness.advance(1000);
  EXPECT_EQ(writtenFiles(), std::vector<std::string>{".FRAM.quenzar-lock"}) << "the export's lock, no frame yet";
  DestroyWindow(cover);
  runUntilExportOver(10000);
  EXPECT_EQ(writtenFiles().size(), 5u);
}

TEST_F(ExportRun, AMinimisedFrameIsRestoredByTheNextStep) {
  openMovie(3);
  SendMessage(appState.frameWindow, WM_COMMAND, kCmdConvert, 0);
  ShowWindow(appState.frameWindow, SW_MINIMIZE);
  harness.advance(300);
  runUntilExportOver(10000);
  EXPECT_FALSE(IsIconic(appState.frameWindow));
  EXPECT_EQ(writtenFiles().size(), 3u);
}

TEST_F(ExportRun, StopEndsTheExportAndStopsTheClipCancelOnlyEndsIt) {
  const HWND media = openMovie(50);
  SendMessage(appState.frameWindow, WM_COMMAND, kCmdConvert, 0);
  harness.advance(300);
  SendMessage(appState.frameWindow, WM_COMMAND, kCmdCancel, 0);
  EXPECT_EQ(appState.nextFrame, -1);
  EXPECT_EQ(titleOf(media), "movie.avi ");
  const std::size_t written = writtenFiles().size();
  harness.advance(500);
  EXPECT_EQ(writtenFiles().size(), written);

  SendMessage(media, MCI_PLAY, 0, 0);
  SendMessage(appState.frameWindow, WM_COMMAND, kCmdConvert, 0);
  SendMessage(appState.frameWindow, WM_COMMAND, kCmdCancel, 0);
  EXPECT_EQ(appState.nextFrame, -1);
  EXPECT_EQ(SendMessage(media, MWM_GETMODE, 0, 0), 526) << "Cancel leaves the clip playing";

  SendMessage(appState.frameWindow, WM_COMMAND, kCmdConvert, 0);
  SendMessage(appState.frameWindow, WM_COMMAND, kCmdStop, 0);
  EXPECT_EQ(appState.nextFrame, -1);
  EXPECT_EQ(SendMessage(media, MWM_GETMODE, 0, 0), 525);
}

// Sound, MIDI and a window whose file did not open have no frames: one box says so, and no
// export starts (before, every position showed "Couldn't copy frame").
TEST_F(ExportRun, ConvertOnAWindowWithoutVideoSaysSoOnceAndStartsNothing) {
  quenzar::testing::writeWav(workPath("sound.wav"), 2000);
  quenzar::testing::writeBytes(workPath("song.mid"), quenzar::testing::tempoChangeMidi());
  startProgram();
  exportInto("out");
  fs::create_directory(workPath("out"));
  setCommand(exportSettings.finalCommand, "sh -c \"echo final > " + workPath("log") + "\"");
  for (const char* file : {"sound.wav", "song.mid", "missing.avi"}) {
    SCOPED_TRACE(file);
    ::testing::internal::CaptureStderr();
    openClip(file);
    const std::string opened = ::testing::internal::GetCapturedStderr();
    ::testing::internal::CaptureStderr();
    SendMessage(appState.frameWindow, WM_COMMAND, kCmdConvert, 0);
    harness.advance(1000);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string("Convert to Frames: ") + kNoVideoText + "\n");
    EXPECT_EQ(appState.nextFrame, -1);
    EXPECT_FALSE(appState.finalPending);
    EXPECT_EQ(GetMenu(appState.frameWindow), appState.mainMenu);
  }
  EXPECT_TRUE(writtenFiles().empty());
  EXPECT_TRUE(logLines().empty());
}

// The keys of the accelerator table drive the export as a person would: Ctrl+F starts it and
// Ctrl+C cancels it. Meanwhile the frame's and the active media window's system menus are empty,
// so that nothing can move or close the window being copied; afterwards they come back.
TEST_F(ExportRun, CtrlFAndCtrlCStartAndCancelTheExportAndTheSystemMenusEmptyMeanwhile) {
  const HWND media = openMovie(50);
  const HWND frame = appState.frameWindow;
  const int frameItems = GetMenuItemCount(GetSystemMenu(frame, FALSE));
  const int mediaItems = GetMenuItemCount(GetSystemMenu(media, FALSE));
  ASSERT_GT(frameItems, 0);
  ASSERT_GT(mediaItems, 0);

  harness.pressWith(VK_CONTROL, 'F');
  harness.advance(500);
  EXPECT_NE(appState.nextFrame, -1);
  EXPECT_EQ(GetMenu(frame), appState.cancelMenu);
  EXPECT_FALSE(writtenFiles().empty());
  EXPECT_EQ(GetMenuItemCount(GetSystemMenu(frame, FALSE)), 0);
  EXPECT_EQ(GetMenuItemCount(GetSystemMenu(media, FALSE)), 0);

  harness.pressWith(VK_CONTROL, 'C');
  EXPECT_EQ(appState.nextFrame, -1);
  const std::size_t written = writtenFiles().size();
  harness.advance(500);
  EXPECT_EQ(writtenFiles().size(), written) << "no step after Ctrl+C";
  EXPECT_EQ(GetMenu(frame), appState.mainMenu);
  EXPECT_EQ(GetMenuItemCount(GetSystemMenu(frame, FALSE)), frameItems);
  EXPECT_EQ(GetMenuItemCount(GetSystemMenu(media, FALSE)), mediaItems);
}

// A position whose capture fails shows "Couldn't copy frame", stays unwritten, and the export goes
// on with the next one. An empty client area stands in for a capture that fails.
TEST_F(ExportRun, AFrameThatCannotBeCopiedIsSkippedWithABoxAndTheExportGoesOn) {
  const HWND media = openMovie(6);
  RECT whole;
  GetWindowRect(media, &whole);
  SetWindowPos(media, HWND{}, 0, 0, whole.right - whole.left, 1, SWP_NOMOVE | SWP_NOZORDER);
  ::testing::internal::CaptureStderr();
  SendMessage(appState.frameWindow, WM_COMMAND, kCmdConvert, 0);
  for (int i = 0; i < 20 && exportTally.framesSkipped == 0; ++i) harness.advance(100);
  SetWindowPos(media, HWND{}, 0, 0, whole.right - whole.left, whole.bottom - whole.top, SWP_NOMOVE | SWP_NOZORDER);
  runUntilExportOver(10000);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "ERROR: Couldn't copy frame\n");
  EXPECT_EQ(exportTally.framesSkipped, 1);
  EXPECT_TRUE(exportTally.reachedEnd);
  EXPECT_EQ(writtenFiles(),
            (std::vector<std::string>{"FRAM0001.bmp", "FRAM0002.bmp", "FRAM0003.bmp", "FRAM0004.bmp", "FRAM0005.bmp"}));
  for (int p = 1; p <= 5; ++p) EXPECT_EQ(framePatternOfFile(outFile("FRAM000" + std::to_string(p) + ".bmp")), p);
}

// With n = 4 on a clip of length 8 only 0, 4 and 8 are written, but the per-frame command runs
// after every position stepped over, written or not.
TEST_F(ExportRun, ThePerFrameCommandRunsAfterPositionsThatWereNotWritten) {
  openMovie(9);
  exportSettings.frameCount = 4;
  setCommand(exportSettings.frameCommand, "sh -c \"ls " + workPath("out") + " | wc -l >> " + workPath("log") + "\"");
  convert();
  EXPECT_EQ(writtenFiles(), (std::vector<std::string>{"FRAM0000.bmp", "FRAM0004.bmp", "FRAM0008.bmp"}));
  // How many files stood after each of the nine positions.
  EXPECT_EQ(logLines(), (std::vector<std::string>{"1", "1", "1", "1", "2", "2", "2", "2", "3"}));
}

TEST_F(ExportRun, APerFrameCommandHoldsEachStepAndTheFinalCommandComesLast) {
  openMovie(4);
  setCommand(exportSettings.frameCommand, "sh -c \"echo frame >> " + workPath("log") + "\"");
  setCommand(exportSettings.finalCommand, "sh -c \"echo final >> " + workPath("log") + "\"");
  convert();
  EXPECT_EQ(logLines(), (std::vector<std::string>{"frame", "frame", "frame", "frame", "final"}));
  EXPECT_EQ(writtenFiles().size(), 4u);
}

TEST_F(ExportRun, AFinalCommandAloneStartsAfterTheLastStep) {
  openMovie(3);
  setCommand(exportSettings.finalCommand, "sh -c \"ls " + workPath("out") + " | wc -l > " + workPath("log") + "\"");
  convert();
  EXPECT_EQ(logLines(), (std::vector<std::string>{"3"}));
}

// A command that cannot start is told once, the export goes on, and its end tells how many
// could not start; the final command's failure has a box of its own.
TEST_F(ExportRun, AMissingCommandIsToldOnceAndCountedAtTheEnd) {
  openMovie(3);
  setCommand(exportSettings.frameCommand, "no-such-program-anywhere");
  setCommand(exportSettings.finalCommand, "no-such-final-program");
  ::testing::internal::CaptureStderr();
  convert();
  const std::string boxes = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(writtenFiles().size(), 3u);
  EXPECT_EQ(boxes,
            "Error: WinExec failed. Error code : 2\n"
            "Error: 3 commands could not start.\n"
            "Error: WinExec failed. Error code : 2\n");
  EXPECT_EQ(exportTally.commandsNotStarted, 4);

  // One failure alone needs no count at the end; a new export tells its first failure again.
  ::testing::internal::CaptureStderr();
  setCommand(exportSettings.finalCommand, "");
  SendMessage(appState.frameWindow, WM_COMMAND, kCmdEnd, 0);
  convert();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: WinExec failed. Error code : 2\n");
}

// Boxes shown on the screen, as at a desktop. A timer of the test's own looks at each box while
// it is up, then closes it with a key, as a person would.
struct BoxWatch {
  struct Seen {
    std::string text;
    bool alwaysActive = true;
    bool exportHeld = true;
    bool closedByKey = true;
  };
  static inline std::vector<Seen> seen;
  static inline HWND box;
  static inline std::int32_t nextFrameAtOpen = 0;
  static inline int ticks = 0;
  static inline UINT key = VK_RETURN;

  static void tick(HWND, UINT, UINT, DWORD) {
    const HWND active = GetActiveWindow();
    HWND open;
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
      if (w != appState.frameWindow && IsWindowVisible(w)) open = w;
    if (!open) return;
    if (open != box) {
      box = open;
      ticks = 0;
      nextFrameAtOpen = appState.nextFrame;
      char text[128] = {};
      GetDlgItemText(box, 0xFFFF, text, sizeof text);
      seen.push_back(Seen{text});
    }
    Seen& s = seen.back();
    s.alwaysActive &= active == box;
    s.exportHeld &= appState.nextFrame == nextFrameAtOpen;
    auto& headless = static_cast<HeadlessDisplay&>(display().backend());
    if (++ticks == 10) {
      headless.inject(InputEvent::keyDown(key));
      headless.inject(InputEvent::keyUp(key));
    } else if (ticks == 30) {
      // The key did not reach it: closed here, so that the test ends.
      s.closedByKey = false;
      EndDialog(box, IDOK);
    }
  }
};

TEST_F(ExportRun, ABoxHoldsTheExportAndKeepsTheKeyboardUntilItIsClosed) {
  openMovie(6);
  windowSystem().messageBoxesOnScreen = true;
  setCommand(exportSettings.frameCommand, "no-such-program-anywhere");
  for (const UINT key : {VK_RETURN, VK_ESCAPE}) {
    SCOPED_TRACE(key == VK_RETURN ? "Enter" : "Esc");
    BoxWatch::seen.clear();
    BoxWatch::box = HWND{};
    BoxWatch::key = key;
    // Not the tick's period: a timer due with the tick would count as a message waiting, and
    // hold the step.
    SetTimer(appState.frameWindow, 77, 70, BoxWatch::tick);
    SendMessage(appState.frameWindow, WM_COMMAND, kCmdHome, 0);
    convert();
    KillTimer(appState.frameWindow, 77);
    EXPECT_EQ(writtenFiles().size(), 6u);
    ASSERT_EQ(BoxWatch::seen.size(), 2u);
    EXPECT_EQ(BoxWatch::seen[0].text, "WinExec failed. Error code : 2");
    EXPECT_EQ(BoxWatch::seen[1].text, "6 commands could not start.");
    for (const BoxWatch::Seen& s : BoxWatch::seen) {
      EXPECT_TRUE(s.alwaysActive) << s.text;
      EXPECT_TRUE(s.exportHeld) << s.text;
      EXPECT_TRUE(s.closedByKey) << s.text;
    }
    EXPECT_EQ(GetActiveWindow(), appState.frameWindow);
  }
}

TEST_F(ExportRun, CancelDuringALongCommandEndsTheExportAndTheFinalCommandFollowsItsEnd) {
  openMovie(20);
  setCommand(exportSettings.frameCommand, "sleep 0.3");
  setCommand(exportSettings.finalCommand, "sh -c \"echo final > " + workPath("log") + "\"");
  SendMessage(appState.frameWindow, WM_COMMAND, kCmdConvert, 0);
  for (int i = 0; i < 50 && !appState.commandRunning; ++i) harness.advance(100);
  ASSERT_TRUE(appState.commandRunning);
  SendMessage(appState.frameWindow, WM_COMMAND, kCmdCancel, 0);
  runUntilExportOver(10000);
  EXPECT_EQ(logLines(), (std::vector<std::string>{"final"}));
  EXPECT_LT(writtenFiles().size(), 20u);
}

TEST_F(ExportRun, AnOutputDirectoryThatDoesNotExistEndsTheExportWithABox) {
  openMovie(5);
  exportInto("missing");
  setCommand(exportSettings.finalCommand, "sh -c \"echo final > " + workPath("log") + "\"");
  ::testing::internal::CaptureStderr();
  convert();
  const std::string boxes = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(boxes.find("Couldn't Open File: " + workPath("missing") + "/FRAM0000.bmp"), std::string::npos) << boxes;
  EXPECT_TRUE(exportTally.writerFailed);
  EXPECT_TRUE(logLines().empty());  // a writer failure makes no final command due
  harness.advance(200);
  EXPECT_EQ(GetMenu(appState.frameWindow), appState.mainMenu);
}

// Files are written while the next frame is captured; a file that fails in the middle of the
// export is still told at once, by its own name, and nothing is written after it.
TEST_F(ExportRun, AFileThatFailsMidwayEndsTheExportThereWithOneBox) {
  for (const auto& [type, extension] : {std::pair{kOutputBmp, ".bmp"}, std::pair{kOutputGif, ".gif"}}) {
    SCOPED_TRACE(extension);
    if (!appState.frameWindow) openMovie(8);
    fs::remove_all(workPath("out"));
    fs::create_directories(workPath("out/FRAM0003") + extension);  // the file cannot take its name
    exportSettings.outputType = type;
    SendMessage(appState.frameWindow, WM_COMMAND, kCmdHome, 0);
    ::testing::internal::CaptureStderr();
    convert();
    const std::string boxes = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(writtenFiles(),
              (std::vector<std::string>{std::string("FRAM0000") + extension, std::string("FRAM0001") + extension,
                                        std::string("FRAM0002") + extension, std::string("FRAM0003") + extension}));
    EXPECT_TRUE(fs::is_directory(workPath("out/FRAM0003") + extension));
    EXPECT_EQ(boxes, "Couldn't Open File: " + workPath("out") + "/FRAM0003" + extension +
                         ": a directory is there, not a regular file; frames are written only as regular files\n");
    EXPECT_EQ(exportTally.framesWritten, 3);
    EXPECT_TRUE(exportTally.writerFailed);
    EXPECT_FALSE(exportTally.reachedEnd);
    EXPECT_EQ(appState.nextFrame, -1);
  }
}

TEST_F(ExportRun, ANameLongerThanItsBufferIsRefusedNotCut) {
  openMovie(3);
  const std::string longDir = workPath("out") + "/" + std::string(280 - workPath("out").size(), 'd');
  setCommand(exportSettings.outputDir, longDir);
  setCommand(exportSettings.baseName, std::string(299, 'b'));
  ::testing::internal::CaptureStderr();
  convert();
  const std::string boxes = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(boxes.find("Couldn't Open File: " + longDir), std::string::npos);
  EXPECT_TRUE(writtenFiles().empty());
  EXPECT_TRUE(exportTally.writerFailed);
}

// Another export (here the test itself, holding the lock as an export does) writes frames of this
// directory and base name: Convert to Frames does not start, with the usual error box naming it.
// Another base name exports beside it; once the other export is over, this one runs.
TEST_F(ExportRun, AnExportOfFramesAnotherExportIsWritingIsRefusedWithABoxNamingIt) {
  openMovie(3);
  const std::string lockPath = outFile(".FRAM.quenzar-lock");
  const int held = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  const std::string holder = std::to_string(::getpid()) + "\nother.avi\n";
  ASSERT_EQ(::write(held, holder.data(), holder.size()), static_cast<ssize_t>(holder.size()));

  ::testing::internal::CaptureStderr();
  convert();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "ERROR: Another export (process " + std::to_string(::getpid()) +
                ", converting other.avi) is writing the frames named " + workPath("out") +
                "/FRAM, so this one does not start. Wait for it to end, or choose another output directory or base "
                "name.\n");
  EXPECT_EQ(writtenFiles(), (std::vector<std::string>{".FRAM.quenzar-lock"}));
  EXPECT_EQ(exportTally.framesWritten, 0);
  EXPECT_TRUE(exportTally.refused);
  EXPECT_EQ(appState.nextFrame, -1);
  EXPECT_EQ(GetMenu(appState.frameWindow), appState.mainMenu);

  setCommand(exportSettings.baseName, "SIDE");
  convert();
  EXPECT_EQ(writtenFiles(),
            (std::vector<std::string>{".FRAM.quenzar-lock", "SIDE0000.bmp", "SIDE0001.bmp", "SIDE0002.bmp"}));

  ::close(held);  // the other export is over, its lock file left as a killed export leaves it
  setCommand(exportSettings.baseName, "FRAM");
  SendMessage(appState.frameWindow, WM_COMMAND, kCmdHome, 0);
  convert();
  EXPECT_EQ(writtenFiles(), (std::vector<std::string>{"FRAM0000.bmp", "FRAM0001.bmp", "FRAM0002.bmp", "SIDE0000.bmp",
                                                      "SIDE0001.bmp", "SIDE0002.bmp"}));
}

// The lock is held while the frames are written and while the final command runs, which may
// still read them; it goes when the export is over.
TEST_F(ExportRun, TheLockIsHeldUntilTheFinalCommandHasEnded) {
  openMovie(3);
  setCommand(exportSettings.finalCommand, "sh -c \"LC_ALL=C ls -A " + workPath("out") + " > " + workPath("log") + "\"");
  convert();
  EXPECT_EQ(logLines(),
            (std::vector<std::string>{".FRAM.quenzar-lock", "FRAM0000.bmp", "FRAM0001.bmp", "FRAM0002.bmp"}));
  EXPECT_EQ(writtenFiles(), (std::vector<std::string>{"FRAM0000.bmp", "FRAM0001.bmp", "FRAM0002.bmp"}));
}

// Clips whose pictures are stored out of presentation order: each file holds the frame of its
// number, and the last one is written too.
TEST_F(ExportRun, ClipsWithBFramesExportEachFrameUnderItsOwnNumber) {
  using quenzar::testing::EncodeOptions;
  using quenzar::testing::VideoCodec;
  struct Case {
    const char* file;
    VideoCodec codec;
    EncodeOptions options;
  };
  const Case cases[] = {
      {"b1.avi", VideoCodec::Mpeg4, {10, 1}},           {"b2.avi", VideoCodec::Mpeg4, {10, 2}},
      {"packed.avi", VideoCodec::Mpeg4, {10, 1, true}}, {"h264.avi", VideoCodec::H264, {10, 3}},
      {"h264.mp4", VideoCodec::H264, {10, 3}},
  };
  constexpr int kFrames = 24;
  startProgram();
  exportInto("out");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    fs::remove_all(workPath("out"));
    fs::create_directory(workPath("out"));
    if (!quenzar::testing::encodeClip(workPath(c.file), c.codec, ClipShape{64, 48, kFrames, 25}, c.options))
      continue;  // no such encoder here
    const HWND media = openClip(c.file);
    harness.advance(100);
    exportTally = {};
    convert();
    EXPECT_TRUE(exportTally.reachedEnd);
    EXPECT_EQ(exportTally.framesWritten, kFrames);
    std::vector<std::string> expected;
    for (int p = 0; p < kFrames; ++p) {
      char name[16];
      std::snprintf(name, sizeof name, "FRAM%04d.bmp", p);
      expected.push_back(name);
      EXPECT_EQ(framePatternOfFile(outFile(name)), p) << name;
    }
    EXPECT_EQ(writtenFiles(), expected);
    SendMessage(appState.mdiClient, WM_MDIDESTROY, media.value(), 0);
  }
}

TEST_F(ExportRun, PositionsBeyondSixteenBitsExportWithTheirWholeNumber) {
  const HWND media = openMovie(32771, 8);  // L = 32770
  exportSettings.outputType = kOutputTga;
  SendMessage(media, MCI_SEEK, 0, 32767);
  convert();
  EXPECT_EQ(writtenFiles(),
            (std::vector<std::string>{"FRAM32767.tga", "FRAM32768.tga", "FRAM32769.tga", "FRAM32770.tga"}));
  EXPECT_EQ(titleOf(media), "movie.avi ");
}

}  // namespace

namespace {

// A palettised clip on a 256-colour screen: the frames are written as the screen shows them,
// through the hardware palette.
class ExportRunOn8BitScreen : public ExportRun {
 protected:
  ExportRunOn8BitScreen() { options.screenBits = 8; }
};

TEST_F(ExportRunOn8BitScreen, WritesThePalettisedFramesInEveryFormat) {
  openMovie(4, 8);
  for (const auto& [type, extension] : {std::pair{kOutputBmp, ".bmp"}, std::pair{kOutputTga, ".tga"},
                                        std::pair{kOutputGif, ".gif"}, std::pair{kOutputPng, ".png"}}) {
    SCOPED_TRACE(extension);
    exportSettings.outputType = type;
    SendMessage(appState.frameWindow, WM_COMMAND, kCmdHome, 0);
    convert();
    for (int p = 0; p <= 3; ++p) EXPECT_EQ(framePatternOfFile(outFile("FRAM000" + std::to_string(p) + extension)), p);
  }
}

}  // namespace
