/*
 * Tests the program's frame window end to end. Each test starts the whole program through
 * ProgramTest and drives it with WM_COMMAND messages, accelerator keys or further StartUp calls,
 * letting the harness run the loop in virtual time. It then checks MDI children, titles, menu gray
 * states, clip positions and window rectangles. Files that fail to open are observed through the
 * box text captured from stderr. A second fixture runs on an 8-bit screen and subclasses the media
 * windows to record which palette messages the frame forwards to each.
 */
#include "shell/frame_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "media/frame_menus.h"
#include "media/media_window.h"
#include "media_fixtures.h"
#include "program/command_ids.h"
#include "program/program_records.h"
#include "program_fixture.h"
#include "shell/open_command.h"
#include "shell/start_up.h"
#include "win16/keys.h"
#include "win16/mci.h"
#include "win16/mdi.h"
#include "win16/menu.h"
#include "win16/user.h"

namespace {

using namespace win16;
using quenzar::testing::ClipShape;
using quenzar::testing::writeRawAvi;

// Adds helpers that read the frame's MDI client directly, so the checks do not depend on the
// program's own bookkeeping.
class FrameWindow : public quenzar::testing::ProgramTest {
 protected:
  // WM_MDIGETACTIVE answers with the handle packed in the LRESULT; fromParam turns it back into an
  // HWND.
  HWND activeChild() const {
    return HWND::fromParam(static_cast<std::uintptr_t>(SendMessage(appState.mdiClient, WM_MDIGETACTIVE, 0, 0)));
  }
  // Walks the sibling chain from GW_CHILD, so it counts every direct child of the MDI client,
  // active or not; zero when it has none.
  int childCount() const {
    int n = 0;
    for (HWND c = GetWindow(appState.mdiClient, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ++n;
    return n;
  }
  // Screen coordinates, the same space as the desktop window's rectangle that the centring checks
  // compare against.
  RECT windowRect(HWND w) const {
    RECT r;
    GetWindowRect(w, &r);
    return r;
  }
};

// A start with an empty command line: every command in kMediaCommands is grayed, while the four
// that need no clip stay live.
TEST_F(FrameWindow, StartsWithTheMediaCommandsGrayedAndNoMediaWindow) {
  startProgram();
  EXPECT_EQ(titleOf(appState.frameWindow), "Quenzar");
  EXPECT_TRUE(IsWindowVisible(appState.frameWindow));
  EXPECT_EQ(childCount(), 0);
  EXPECT_EQ(GetMenu(appState.frameWindow), appState.mainMenu);
  for (const UINT id : kMediaCommands) EXPECT_TRUE(menuItemGrayed(id)) << id;
  for (const UINT id : {kCmdOpen, kCmdExit, kCmdAbout, kCmdSetup}) EXPECT_FALSE(menuItemGrayed(id)) << id;
  EXPECT_EQ(appState.menuState, kMenuNoMedia);
}

TEST_F(FrameWindow, ASecondRunningCopyMakesItsOwnFrameWithoutRegisteringTheClassAgain) {
  startProgram();
  const HWND first = appState.frameWindow;
  // The class stays registered: a copy that took itself for the first would fail registering it.
  EXPECT_FALSE(StartUp(instance, HINSTANCE{}, "", SW_SHOWNORMAL));
  // The frame record is unchanged, so the refused start stopped before any frame was made and
  // stored.
  EXPECT_EQ(appState.frameWindow, first) << "no frame made after the failed registration";
  // Passing the running instance as the previous one is what a later copy does: it skips class
  // registration, still builds a frame, and that frame becomes appState.frameWindow.
  ASSERT_TRUE(StartUp(instance, instance, "", SW_SHOWNORMAL));
  const HWND second = appState.frameWindow;
  EXPECT_NE(second, first);
  EXPECT_TRUE(IsWindow(first));
  EXPECT_TRUE(IsWindowVisible(second));
  char firstClass[32] = {}, secondClass[32] = {};
  GetClassName(first, firstClass, sizeof firstClass);
  GetClassName(second, secondClass, sizeof secondClass);
  // Comparing the class names shows that both frames use the one class registered by the first
  // copy.
  EXPECT_STREQ(secondClass, firstClass);
  EXPECT_TRUE(GetMenu(second));
  EXPECT_NE(GetMenu(second), GetMenu(first)) << "a menu of its own";
  // TearDown destroys only the frame held in appState, which is now the second one, so the first
  // is destroyed here.
  DestroyWindow(first);
}

// The command line is a full work path, and the title keeps that whole path. A nonzero device id
// shows the clip really opened rather than leaving an empty window.
TEST_F(FrameWindow, TheCommandLineOpensOneMediaWindowTitledWithIt) {
  writeRawAvi(workPath("movie.avi"), ClipShape{}, 24);
  startProgram(workPath("movie.avi").c_str());
  ASSERT_EQ(childCount(), 1);
  const HWND media = activeChild();
  EXPECT_EQ(titleOf(media), workPath("movie.avi"));
  EXPECT_NE(SendMessage(media, MWM_GETDEVICEID, 0, 0), 0);
}

TEST_F(FrameWindow, MenuStatesFollowTheClipAfterEachCommand) {
  // 50 frames at 25 a second last 2000 ms, so the clip is still playing when the checks 100 ms
  // after Play run.
  writeRawAvi(workPath("movie.avi"), ClipShape{64, 48, 50, 25}, 24);
  startProgram();
  openClip("movie.avi");
  // Each check first lets 100 ms of virtual time pass, so the tick that refreshes the menu has
  // run.
  harness.advance(100);
  EXPECT_FALSE(menuItemGrayed(kCmdPlay));
  EXPECT_FALSE(menuItemGrayed(kCmdPlayReverse));
  EXPECT_TRUE(menuItemGrayed(kCmdStop));
  EXPECT_TRUE(menuItemGrayed(kCmdCancel));
  EXPECT_FALSE(menuItemGrayed(kCmdConvert));

  // Ctrl+P goes through the program's own dispatch, where accelerators come first, as a user's key
  // press would.
  harness.pressWith(VK_CONTROL, 'P');  // Play
  harness.advance(100);
  EXPECT_TRUE(menuItemGrayed(kCmdPlay));
  EXPECT_TRUE(menuItemGrayed(kCmdPlayReverse));
  EXPECT_FALSE(menuItemGrayed(kCmdStop));

  harness.pressWith(VK_CONTROL, 'S');  // Stop
  harness.advance(100);
  EXPECT_FALSE(menuItemGrayed(kCmdPlay));
  EXPECT_TRUE(menuItemGrayed(kCmdStop));
}

// 10 frames at 25 a second end after 400 ms. The 1000 ms wait is well past that, so the menu must
// have returned to its stopped state on its own.
TEST_F(FrameWindow, AClipThatStopsAtItsEndGetsPlayBackAtTheNextTick) {
  writeRawAvi(workPath("movie.avi"), ClipShape{64, 48, 10, 25}, 24);
  startProgram();
  const HWND media = openClip("movie.avi");
  harness.advance(100);
  harness.pressWith(VK_CONTROL, 'P');
  harness.advance(100);
  EXPECT_TRUE(menuItemGrayed(kCmdPlay));
  harness.advance(1000);  // 10 frames at 25 a second: over by now
  // Positions count from 0, so the last of 10 frames is 9.
  EXPECT_EQ(positionOf(media), 9);
  EXPECT_FALSE(menuItemGrayed(kCmdPlay));
  EXPECT_FALSE(menuItemGrayed(kCmdPlayReverse));
  EXPECT_TRUE(menuItemGrayed(kCmdStop));
}

// 20 frames: two steps forward from 0 give 2, one back gives 1, End goes to the last index 19, and
// Home goes back to 0.
TEST_F(FrameWindow, StepAndHomeCommandsMoveTheActiveClip) {
  writeRawAvi(workPath("movie.avi"), ClipShape{64, 48, 20, 25}, 24);
  startProgram();
  const HWND media = openClip("movie.avi");
  SendMessage(appState.frameWindow, WM_COMMAND, kCmdStepForward, 0);
  SendMessage(appState.frameWindow, WM_COMMAND, kCmdStepForward, 0);
  EXPECT_EQ(positionOf(media), 2);
  SendMessage(appState.frameWindow, WM_COMMAND, kCmdStepBack, 0);
  EXPECT_EQ(positionOf(media), 1);
  SendMessage(appState.frameWindow, WM_COMMAND, kCmdEnd, 0);
  EXPECT_EQ(positionOf(media), 19);
  SendMessage(appState.frameWindow, WM_COMMAND, kCmdHome, 0);
  EXPECT_EQ(positionOf(media), 0);
}

// The frame does not handle this command itself and passes it on to whichever media window is
// active.
TEST_F(FrameWindow, AnUnknownCommandReachesTheActiveMediaWindow) {
  writeRawAvi(workPath("movie.avi"), ClipShape{64, 48, 50, 25}, 24);
  startProgram();
  const HWND media = openClip("movie.avi");
  // The media window's own Play command.
  SendMessage(appState.frameWindow, WM_COMMAND, 2054, 0);
  EXPECT_EQ(SendMessage(media, MWM_GETMODE, 0, 0), 526);
}

// The same file opened three times makes three windows. Close All destroys all of them, and with
// no clip left Play is grayed again after the next tick.
TEST_F(FrameWindow, CloseAllClosesEveryMediaWindow) {
  writeRawAvi(workPath("movie.avi"), ClipShape{}, 24);
  startProgram();
  for (int i = 0; i < 3; ++i) openClip("movie.avi");
  ASSERT_EQ(childCount(), 3);
  SendMessage(appState.frameWindow, WM_COMMAND, kCmdCloseAll, 0);
  harness.runUntilIdle();
  EXPECT_EQ(childCount(), 0);
  harness.advance(100);
  EXPECT_TRUE(menuItemGrayed(kCmdPlay));
}

// A 48x32 clip makes a window narrower than the frame's minimum. For example, a 240-pixel frame on
// an 800-pixel screen must start at (800 - 240) / 2 = 280.
TEST_F(FrameWindow, OpenFitsTheFrameAroundANarrowClipAndCentresIt) {
  writeRawAvi(workPath("small.avi"), ClipShape{48, 32, 5, 25}, 24);
  startProgram();
  const HWND media = openClip("small.avi");
  // Open titles the window with the bare file name although openClip hands it the full work path;
  // the command-line start above keeps the whole path instead.
  EXPECT_EQ(titleOf(media), "small.avi");
  const RECT frame = windowRect(appState.frameWindow);
  RECT client;
  GetClientRect(appState.frameWindow, &client);
  // At least 200 pixels wide for a clip whose window is narrower.
  EXPECT_GE(frame.right - frame.left, 200);
  const RECT screen = windowRect(GetDesktopWindow());
  EXPECT_EQ(frame.left, (screen.right - (frame.right - frame.left)) / 2);
  EXPECT_EQ(frame.top, (screen.bottom - (frame.bottom - frame.top)) / 2);
  // The media window shows whole inside the frame's client area.
  RECT m = windowRect(media), c;
  // GetClientRect gives the client area with its origin at 0,0. Mapping that origin to the screen
  // turns it into the screen rectangle the media window must lie within.
  POINT origin{0, 0};
  ClientToScreen(appState.frameWindow, &origin);
  c = RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
  EXPECT_GE(m.left, c.left);
  EXPECT_LE(m.right, c.right);
  EXPECT_LE(m.bottom, c.bottom);
}

// Open sizes a maximised frame to fit a small clip, which makes it a normal window again.
TEST_F(FrameWindow, OpenMakesAMaximisedFrameItFitsANormalWindow) {
  writeRawAvi(workPath("small.avi"), ClipShape{48, 32, 5, 25}, 24);
  startProgram();
  ShowWindow(appState.frameWindow, SW_SHOWMAXIMIZED);
  // The frame really is maximised before the open, so the check below shows that Open restored it.
  ASSERT_TRUE(IsZoomed(appState.frameWindow));
  openClip("small.avi");
  EXPECT_FALSE(IsZoomed(appState.frameWindow));
  // A right edge inside the screen shows the frame was resized rather than left covering the whole
  // desktop.
  EXPECT_LT(windowRect(appState.frameWindow).right, windowRect(GetDesktopWindow()).right);
}

// A clip whose window cannot fit leaves the frame exactly the desktop's rectangle at the origin,
// not larger and not centred.
TEST_F(FrameWindow, AClipAsLargeAsTheScreenLeavesTheFrameScreenSized) {
  writeRawAvi(workPath("large.avi"), ClipShape{800, 600, 2, 25}, 24);
  startProgram();
  openClip("large.avi");
  const RECT frame = windowRect(appState.frameWindow);
  const RECT screen = windowRect(GetDesktopWindow());
  EXPECT_EQ(frame.left, 0);
  EXPECT_EQ(frame.top, 0);
  EXPECT_EQ(frame.right, screen.right);
  EXPECT_EQ(frame.bottom, screen.bottom);
}

TEST_F(FrameWindow, AFileThatCannotBeOpenedStillFitsTheFrame) {
  startProgram();
  ::testing::internal::CaptureStderr();
  // The box for the missing file is captured and dropped, so it neither prints nor affects this
  // test; its wording is checked by the next test.
  const HWND media = openClip("missing.avi");
  ::testing::internal::GetCapturedStderr();
  // The media window exists without a device; its title is the bare name.
  EXPECT_EQ(SendMessage(media, MWM_GETDEVICEID, 0, 0), 0);
  EXPECT_EQ(titleOf(media), "missing.avi");
  // The empty window is 300 pixels wide: the frame is fitted around it and centred.
  const RECT frame = windowRect(appState.frameWindow), m = windowRect(media), screen = windowRect(GetDesktopWindow());
  // Narrower than the screen shows the frame was fitted around the empty window rather than left
  // at full size.
  EXPECT_LT(frame.right - frame.left, screen.right);
  EXPECT_EQ(frame.left, (screen.right - (frame.right - frame.left)) / 2);
  EXPECT_EQ(frame.top, (screen.bottom - (frame.bottom - frame.top)) / 2);
  EXPECT_GE(m.left, frame.left);
  EXPECT_LE(m.right, frame.right);
  EXPECT_LE(m.bottom, frame.bottom);
  harness.advance(100);
  // A window without a device leaves Play grayed.
  EXPECT_TRUE(menuItemGrayed(kCmdPlay));
}

// From the Open command and from the command line, a file that does not open gets one box that
// names it and gives the device's reason, not an empty window without a word.
TEST_F(FrameWindow, AFileThatCannotBeOpenedGetsABoxNamingItAndTheDevicesReason) {
  // A directory named like a clip gets the same not-found reason as a missing file. junk.avi holds
  // bytes that are no clip, and the quoted name is never created at all.
  std::filesystem::create_directory(workPath("folder.avi"));
  std::ofstream(workPath("junk.avi")) << "not a clip";
  struct Case {
    const char* file;
    const char* reason;
  };
  const Case cases[] = {{"missing.avi", "The file was not found; check its path and name."},
                        {"folder.avi", "The file was not found; check its path and name."},
                        {"junk.avi", "The file cannot be played by this device: it is damaged or of the wrong kind."},
                        {"quote\"d.avi", "The file name is not valid."}};
  startProgram();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // One box per failure: "Couldn't Open File: " followed by the full work path, the device's
    // reason and one newline.
    const std::string box = "Couldn't Open File: " + workPath(c.file) + ": " + c.reason + "\n";
    ::testing::internal::CaptureStderr();
    openClip(c.file);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), box);

    // Started again with the file on the command line (a later copy: the class is registered).
    const HWND before = appState.frameWindow;
    ::testing::internal::CaptureStderr();
    // Passing the running instance marks a later copy, so the class is not registered again. The
    // new frame replaces appState.frameWindow, and the failed open still leaves one media window
    // in its client, as the device-less test above shows.
    ASSERT_TRUE(StartUp(instance, instance, workPath(c.file).c_str(), SW_SHOWNORMAL));
    harness.runUntilIdle();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), box) << "from the command line";
    EXPECT_EQ(childCount(), 1);
    // Only the old frame is destroyed, so the new one stays in appState for the next round's
    // openClip and for TearDown.
    DestroyWindow(before);
  }
  // A file that opens says nothing.
  writeRawAvi(workPath("movie.avi"), ClipShape{}, 24);
  ::testing::internal::CaptureStderr();
  openClip("movie.avi");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// Exit destroys the frame and posts a quit message. The harness records the quit and its code
// instead of ending the test's loop.
TEST_F(FrameWindow, ExitEndsTheLoopWithCodeZero) {
  writeRawAvi(workPath("movie.avi"), ClipShape{}, 24);
  startProgram(workPath("movie.avi").c_str());
  SendMessage(appState.frameWindow, WM_COMMAND, kCmdExit, 0);
  harness.runUntilIdle();
  EXPECT_FALSE(IsWindow(appState.frameWindow));
  EXPECT_TRUE(harness.quitSeen());
  EXPECT_EQ(harness.quitCode(), 0);
}

}  // namespace

namespace {

// The media windows a test watches, and the palette messages each was sent.
std::vector<std::pair<HWND, UINT>> paletteMessagesSeen;
// Holds the procedure SetWindowProc returned, stored again for each window as it is subclassed;
// RecordPaletteMessages forwards every message to it.
WNDPROC mediaWindowProc = nullptr;

// Records only the two palette messages with the window that received them, then passes every
// message on unchanged so the media window still handles it.
LRESULT RecordPaletteMessages(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_QUERYNEWPALETTE || message == WM_PALETTECHANGED) paletteMessagesSeen.emplace_back(window, message);
  return CallWindowProc(mediaWindowProc, window, message, wParam, lParam);
}

// Same program on a 256-colour screen; the option is set in the constructor, which runs before
// SetUp.
class FrameWindowOn8BitScreen : public FrameWindow {
 protected:
  FrameWindowOn8BitScreen() { options.screenBits = 8; }
  void TearDown() override {
    // The record is global, so it is cleared here to keep one test's messages out of the next.
    paletteMessagesSeen.clear();
    FrameWindow::TearDown();
  }
};

// On a 256-colour screen the frame passes WM_QUERYNEWPALETTE to the active media window only, so
// that the clip in front gets its colours, and WM_PALETTECHANGED to every media window, each of
// which but the one that changed the palette redraws in the new colours.
TEST_F(FrameWindowOn8BitScreen, PaletteMessagesReachTheActiveOrEveryMediaWindow) {
  startProgram();
  std::vector<HWND> media;
  for (const char* name : {"a.avi", "b.avi", "c.avi"}) {
    writeRawAvi(workPath(name), ClipShape{32, 24, 2, 25}, 8);
    media.push_back(openClip(name));
  }
  // Windows are subclassed only after all three are open, so palette traffic from opening them is
  // never recorded.
  for (const HWND m : media) {
    mediaWindowProc = SetWindowProc(m, RecordPaletteMessages);
  }
  // Anything still queued from opening is handled and then discarded, so only the messages sent
  // below are counted.
  harness.runUntilIdle();
  paletteMessagesSeen.clear();

  SendMessage(appState.frameWindow, WM_QUERYNEWPALETTE, 0, 0);
  // Exactly one entry, for the active child only; the two windows behind it get nothing.
  EXPECT_EQ(paletteMessagesSeen, (std::vector<std::pair<HWND, UINT>>{{activeChild(), WM_QUERYNEWPALETTE}}));

  paletteMessagesSeen.clear();
  // Clearing each window's update region first means any region found afterwards was made by the
  // palette change.
  for (const HWND m : media) ValidateRect(m, nullptr);
  // wParam names media[0] as the window that changed the palette.
  SendMessage(appState.frameWindow, WM_PALETTECHANGED, media[0].value(), 0);
  // Exactly three messages, one for each media window, including the one that made the change.
  ASSERT_EQ(paletteMessagesSeen.size(), 3u);
  for (const HWND m : media) {
    EXPECT_NE(std::find(paletteMessagesSeen.begin(), paletteMessagesSeen.end(), std::pair{m, WM_PALETTECHANGED}),
              paletteMessagesSeen.end());
    RECT dirty;
    // GetUpdateRect is nonzero only for a window with an invalid region; every window but media[0]
    // should have one.
    EXPECT_EQ(GetUpdateRect(m, &dirty, FALSE) != 0, m != media[0]) << "only the others redraw";
  }
}

}  // namespace
