// Creating a media window: the open during WM_CREATE, sizing to the video or to the empty size,
// the control strip, titles, the quoted file name, a second open, and destruction.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kernel/memory.h"
#include "media/device_commands.h"
#include "media/media_window_data.h"
#include "media_test_fixture.h"
#include "win16/gdi.h"
#include "win16/kernel.h"

namespace quenzar::testing {
namespace {

using namespace win16;

using MediaOpen = MediaTest;

// A window made the way the frame makes it is titled with its path and styled MWS_NOCONTROLS. Its
// client area fits the 64 × 48 video exactly.
TEST_F(MediaOpen, AnMdiChildOpensItsTitleAndFitsTheVideo) {
  const std::string path = clip("movie.avi");
  const HWND window = mdiChild(path);
  ASSERT_TRUE(window);
  const MediaWindowData& data = record(window);
  EXPECT_NE(send(window, MWM_GETDEVICEID), 0);
  // The message answer and the record's deviceId must be the same value.
  EXPECT_EQ(send(window, MWM_GETDEVICEID), data.deviceId);
  EXPECT_TRUE(data.isMdiChild);
  EXPECT_TRUE(data.hasVideoWindow);
  EXPECT_FALSE(data.hasPalette) << "a true-colour screen needs no palette";
  EXPECT_EQ(clientSize(window), (SIZE{64, 48}));
  EXPECT_EQ(title(window), path) << "no title bits: the title stays as the frame gave it";
  EXPECT_EQ(frameOnScreen(window), 0);
  EXPECT_EQ(send(window, MWM_GETLENGTH), 19);
  EXPECT_EQ(send(window, MWM_GETMODE), static_cast<LRESULT>(MCI_MODE_STOP));
  // TickRuns kills the timer it asks about, which is why it comes last.
  EXPECT_FALSE(TickRuns(window)) << "without controls and report bits nothing polls";
  EXPECT_EQ(data.toolbar, HWND{});
}

// Style 0 adds the control strip. The client area becomes the video plus 26 pixels of strip below
// it: 48 + 26 = 74.
TEST_F(MediaOpen, WithoutNoControlsTheWindowCarriesItsControlsAndTheTickRuns) {
  const HWND window = mdiChild(clip("movie.avi"), 0);
  const MediaWindowData& data = record(window);
  EXPECT_NE(data.toolbar, HWND{});
  EXPECT_NE(data.trackbar, HWND{});
  EXPECT_EQ(clientSize(window), (SIZE{64, 48 + 26}));
  EXPECT_EQ(GetVideoRect(data, false), (RECT{0, 0, 64, 48})) << "the video stays above the strip";
  EXPECT_TRUE(data.rangeValid);
  EXPECT_EQ(data.length, 19);
  // 60 ms is enough for one tick to run, and the tick records the mode it saw in lastMode.
  harness.advance(60);
  EXPECT_EQ(data.lastMode, MCI_MODE_STOP) << "the tick has run";
  EXPECT_EQ(frameOnScreen(window), 0);
  // Row 49 lies one row below the 48-pixel video, inside the strip, which is painted in the
  // button-face colour.
  EXPECT_EQ(pixelOnScreen(window, POINT{1, 49}), GetSysColor(COLOR_BTNFACE)) << "the strip shows the toolbar";
}

// SetUp has already registered the classes, so the check reads back the registered values and
// expects a second registration to return false.
TEST_F(MediaOpen, TheClassIsRegisteredOnce) {
  WNDCLASS wc;
  ASSERT_TRUE(GetClassInfo(instance, kMediaWindowClass, &wc));
  EXPECT_EQ(wc.style, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS);
  EXPECT_EQ(wc.cbWndExtra, 4);
  EXPECT_EQ(wc.lpfnWndProc, &MCIWNDPROC);
  EXPECT_FALSE(RegisterMediaWindowClasses(instance));
}

// A resize fits the video to the client area above the strip, unless the style says not to;
// an iconic window gives its whole client area.
TEST_F(MediaOpen, ResizingFitsTheVideo) {
  // Each window is resized to a client area of 200 × 100. With the strip the video gets 100 − 26 =
  // 74 rows. MWS_NOCONTROLS gives it the whole area, and MWS_NOVIDEOFIT leaves it at the clip's 64
  // × 48.
  const std::string movie = clip("movie.avi");
  struct Case {
    const char* what;
    DWORD style;
    RECT video;
  };
  const Case cases[] = {
      {"with strip", 0, {0, 0, 200, 74}},
      {"no controls", MWS_NOCONTROLS, {0, 0, 200, 100}},
      {"no video fit", MWS_NOVIDEOFIT, {0, 0, 64, 48}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HWND window = mdiChild(movie, c.style);
    RECT frameRect{0, 0, 200, 100};
    // AdjustWindowRect turns the wanted client size into a window size for this window's own
    // style, so the client comes out at exactly 200 × 100.
    AdjustWindowRect(&frameRect, static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)), FALSE);
    SetWindowPos(window, HWND{}, 0, 0, frameRect.right - frameRect.left, frameRect.bottom - frameRect.top,
                 SWP_NOZORDER | SWP_NOMOVE);
    EXPECT_EQ(GetVideoRect(record(window), false), c.video);
    // Each case's window is destroyed, so no earlier window is left behind when the next case
    // runs.
    DestroyWindow(window);
  }
  // A minimized window hands its whole icon client area to the video, whatever the style.
  const HWND window = mdiChild(movie, 0);
  ShowWindow(window, SW_MINIMIZE);
  harness.runUntilIdle();
  ASSERT_TRUE(IsIconic(window));
  const SIZE icon = clientSize(window);
  EXPECT_EQ(GetVideoRect(record(window), false), (RECT{0, 0, icon.cx, icon.cy}));
}

// Without video, the client area is 300 pixels wide and only as tall as the strip: 26 with
// controls, 0 without. A sound file still opens a device; a missing file opens none.
TEST_F(MediaOpen, NoVideoGivesTheEmptySize) {
  struct Case {
    const char* what;
    bool sound;  // else a file that does not exist
    DWORD style;
    int height;
  };
  const Case cases[] = {
      {"missing file", false, MWS_NOCONTROLS, 0},
      {"missing file with strip", false, 0, 26},
      {"sound file", true, MWS_NOCONTROLS, 0},
      {"sound file with strip", true, 0, 26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = c.sound ? sound("tone.wav") : dir.file("absent.avi");
    const HWND window = mdiChild(path, c.style);
    ASSERT_TRUE(window);
    EXPECT_EQ(send(window, MWM_GETDEVICEID) != 0, c.sound);
    EXPECT_FALSE(record(window).hasVideoWindow);
    EXPECT_EQ(clientSize(window), (SIZE{300, c.height}));
    DestroyWindow(window);
  }
}

// MWS_KEEPSIZE keeps the 200 × 150 that plainWindow creates, instead of fitting to the 64 × 48
// video.
TEST_F(MediaOpen, KeepSizeLeavesTheWindowAsMade) {
  const HWND window = plainWindow(clip("movie.avi"), MWS_NOCONTROLS | MWS_KEEPSIZE);
  EXPECT_NE(send(window, MWM_GETDEVICEID), 0);
  EXPECT_EQ(clientSize(window), (SIZE{200, 150}));
  EXPECT_FALSE(record(window).isMdiChild) << "a plain parent is no MDI client";
}

// The title bits act only on a window with a caption. The rows show the title set to the path
// after a successful open with MWS_TITLEFILE, emptied after a failed open with 0x0800, and
// otherwise left at the "Untitled" that plainWindow passes in.
TEST_F(MediaOpen, TitleBitsCountOnlyWithACaption) {
  const std::string movie = clip("movie.avi");
  const std::string absent = dir.file("absent.avi");
  struct Case {
    const char* what;
    // A reference member is safe to use here because it binds to `movie` or `absent`, and both
    // outlive the table.
    const std::string& path;
    bool caption;
    DWORD style;
    std::string title;
  };
  const Case cases[] = {
      {"opened, title file", movie, true, MWS_TITLEFILE, movie},
      {"failed, title bit", absent, true, 0x0800, ""},
      {"failed, no title bit", absent, true, 0, "Untitled"},
      {"no caption: title bits cleared", absent, false, MWS_TITLEFILE | 0x0800, "Untitled"},
      {"no caption, opened", movie, false, MWS_TITLEFILE, "Untitled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A window without a caption is made as a WS_CHILD of the recorder; one with a caption is made
    // as a top-level popup.
    const HWND window = plainWindow(c.path, MWS_NOCONTROLS | c.style, !c.caption);
    EXPECT_EQ(title(window), c.title);
    // On a window without a caption the record's style loses its title bits, so the expected value
    // is 0 in that case.
    EXPECT_EQ(record(window).style & kTitleBits, c.caption ? (c.style & kTitleBits) : 0);
    DestroyWindow(window);
  }
}

// MCI_OPEN on an existing window answers 1 when a device opened and 0 when none did, including
// when lParam carries no name at all.
TEST_F(MediaOpen, MciOpenAnswersWhetherADeviceIsOpen) {
  const HWND window = plainWindow(dir.file("absent.avi"), MWS_NOCONTROLS);
  EXPECT_EQ(send(window, MWM_GETDEVICEID), 0);
  const std::string movie = clip("movie.avi");
  EXPECT_EQ(send(window, MCI_OPEN, 0, reinterpret_cast<LPARAM>(movie.c_str())), 1);
  EXPECT_EQ(send(window, MCI_OPEN, 0, reinterpret_cast<LPARAM>("/no/such/file.avi")), 0);
  EXPECT_EQ(send(window, MCI_OPEN, 0, 0), 0) << "no name at all";
}

// The file name is one quoted word of the open command: spaces are fine, and nothing in a name
// adds keywords. Names that cannot be quoted are refused.
TEST_F(MediaOpen, TheFileNameIsQuotedWhole) {
  const std::string spaced = clip("a clip with spaces.avi");
  const HWND window = mdiChild(spaced);
  EXPECT_NE(send(window, MWM_GETDEVICEID), 0);
  EXPECT_EQ(clientSize(window), (SIZE{64, 48}));

  // A file really named so opens under the window's own alias, not under "zz".
  const std::string tricky = clip("x.avi alias zz");
  const HWND other = mdiChild(tricky);
  EXPECT_NE(send(other, MWM_GETDEVICEID), 0);
  char reply[20];
  EXPECT_NE(mciSendString("status zz mode", reply, sizeof reply, HWND{}), 0u);
  const std::string byAlias = "status " + std::to_string(DeviceAlias(other)) + " mode";
  EXPECT_EQ(mciSendString(byAlias.c_str(), reply, sizeof reply, HWND{}), 0u);

  // With only "x.avi" there, the longer name opens nothing.
  const std::string plain = clip("y.avi");
  const HWND third = mdiChild(plain + " alias zz");
  EXPECT_EQ(send(third, MWM_GETDEVICEID), 0);
  EXPECT_NE(mciSendString("status zz mode", reply, sizeof reply, HWND{}), 0u);
}

TEST_F(MediaOpen, ANameWithAQuoteFailsCleanly) {
  const std::string quoted = clip("say \"cheese\".avi");
  // Checking that the file exists shows the failure comes from the quote in its name, not from a
  // missing file.
  ASSERT_TRUE(std::filesystem::exists(quoted));
  const HWND window = mdiChild(quoted, MWS_NOCONTROLS | MWS_TITLEFILE);
  ASSERT_TRUE(window);
  EXPECT_EQ(send(window, MWM_GETDEVICEID), 0);
  // The refused open leaves the empty size (300 × 0 without the strip), an empty title because of
  // MWS_TITLEFILE, and no popup menu.
  EXPECT_EQ(clientSize(window), (SIZE{300, 0}));
  EXPECT_EQ(title(window), "") << "a failed open with a title bit empties the title";
  EXPECT_EQ(record(window).popupMenu, HMENU{});

  // A quote would let a name add words: this one would open movie.avi as a video.
  const std::string movie = clip("movie.avi");
  // The name ends one quoted word and starts new keywords. Refusing any name that contains a quote
  // keeps it from opening movie.avi with a device type added.
  const HWND injected = mdiChild(movie + "\" type \"avivideo");
  EXPECT_EQ(send(injected, MWM_GETDEVICEID), 0);
}

// The open command "open "NAME" alias N wait shareable" grows with the name: a path past the
// 255 characters of the other commands, up to nearly the host's longest, opens.
TEST_F(MediaOpen, ANameLongerThanTheCommandBufferStillOpens) {
  // The overhead is the open command with an empty name and alias, plus the digits of the alias.
  // The literal is 29 characters, so with a three-digit alias the overhead is 32 and a
  // 255-character command leaves a 223-character name.
  const HWND window = plainWindow(dir.file("absent.avi"), MWS_NOCONTROLS);
  const int digits = static_cast<int>(std::to_string(DeviceAlias(window)).size());
  const int overhead = static_cast<int>(std::string("open \"\" alias  wait shareable").size()) + digits;
  for (const int commandLength : {255, 256, 400, 4000}) {
    SCOPED_TRACE(commandLength);
    const int nameLength = commandLength - overhead;
    // Pad with directories (of at most 200 characters each) to exactly the length wanted.
    const std::string tail = "/clip.avi";
    // Subtract the directory, its joining "/" and the 9 characters of "/clip.avi" to get the
    // number of pad characters still needed.
    const int padding = nameLength - static_cast<int>(dir.path().string().size() + 1 + tail.size());
    ASSERT_GT(padding, 0);
    std::string pad(static_cast<std::size_t>(padding), 'd');
    // A slash goes at index 200, then 401, 602 and so on, so that no directory name exceeds 200
    // characters. The `i + 1 < size` test keeps the last character from being a slash. For
    // example, a 450-character pad splits into directories of 200, 200 and 48 characters.
    for (std::size_t i = 200; i + 1 < pad.size(); i += 201) pad[i] = '/';
    std::filesystem::create_directories(dir.path() / pad);
    const std::string path = dir.path().string() + "/" + pad + tail;
    // The path must have exactly the computed length for the command to reach each target size.
    ASSERT_EQ(static_cast<int>(path.size()), nameLength);
    writeRawAvi(path, ClipShape{}, 24);
    const LRESULT opened = send(window, MCI_OPEN, 0, reinterpret_cast<LPARAM>(path.c_str()));
    EXPECT_EQ(opened, 1);
    EXPECT_NE(send(window, MWM_GETDEVICEID), 0);
  }
}

// first.avi is 64 × 48 with 20 frames; second.avi is 32 × 24 with 10, so its length is 9. After
// the reopen, the size, length, menu and title all come from the second clip or from the close of
// the first.
TEST_F(MediaOpen, ASecondOpenClosesTheFirstDeviceAndRebuildsTheMenu) {
  const HWND window = mdiChild(clip("first.avi"));
  const HMENU firstMenu = record(window).popupMenu;
  ASSERT_TRUE(firstMenu);
  const std::string second = clip("second.avi", 32, 24, 10);
  // The new device takes the same alias, which only works once the first is closed.
  EXPECT_EQ(send(window, MCI_OPEN, 0, reinterpret_cast<LPARAM>(second.c_str())), 1);
  EXPECT_EQ(send(window, MWM_GETLENGTH), 9);
  EXPECT_TRUE(IsMenu(record(window).popupMenu));
  // The first popup menu has been destroyed, not just replaced.
  EXPECT_FALSE(IsMenu(firstMenu));
  EXPECT_EQ(clientSize(window), (SIZE{32, 24}));
  EXPECT_EQ(title(window), "") << "closing the first device emptied the title";
}

// Destroying the window through the MDI client must close its device, destroy its menu and free
// its record. The local memory block count must return to what it was before the window was made.
TEST_F(MediaOpen, DestroyClosesTheDeviceAndFreesTheMenuAndRecord) {
  const std::size_t blocksBefore = memory().local().count();
  const HWND window = mdiChild(clip("movie.avi"), 0);
  const auto id = static_cast<MCIDEVICEID>(send(window, MWM_GETDEVICEID));
  const HMENU menu = record(window).popupMenu;
  ASSERT_TRUE(IsMenu(menu));
  SendMessage(mdiClient, WM_MDIDESTROY, window.param(), 0);
  harness.runUntilIdle();
  EXPECT_FALSE(IsWindow(window));
  MCI_STATUS_PARMS status;
  status.dwItem = MCI_STATUS_MODE;
  // After the close, the old id no longer names a device, so a status query on it fails with
  // MCIERR_INVALID_DEVICE_ID.
  EXPECT_EQ(mciSendCommand(id, MCI_STATUS, MCI_STATUS_ITEM, &status), MCIERR_INVALID_DEVICE_ID);
  EXPECT_FALSE(IsMenu(menu));
  EXPECT_EQ(memory().local().count(), blocksBefore);
}

TEST_F(MediaOpen, NoMemoryForTheRecordMeansNoWindow) {
  // The limit is one byte below the record's size, so the record allocation fails and creation
  // yields no window. The limit is restored at once, so the fixture's later allocations are not
  // starved.
  memory().setAllocationLimit(sizeof(MediaWindowData) - 1);
  const HWND window = plainWindow(clip("movie.avi"), MWS_NOCONTROLS);
  memory().setAllocationLimit(Memory::kDefaultLimit);
  EXPECT_FALSE(window);
}

// The smallest track size is the window frame around a 55 × 26 strip, less 1 in each direction.
// Without video the height is also capped at that minimum; with video it may grow.
TEST_F(MediaOpen, WithoutVideoTheHeightCannotBeDraggedBeyondTheStrip) {
  for (const bool video : {false, true}) {
    SCOPED_TRACE(video ? "video" : "sound");
    const HWND window = mdiChild(video ? clip("movie.avi") : sound("tone.wav"), 0);
    MINMAXINFO info;
    // Starting the maximum at 2000 shows whether the handler lowers it.
    info.ptMaxTrackSize = POINT{2000, 2000};
    send(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    RECT strip{0, 0, 55, 26};
    AdjustWindowRect(&strip, static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)), FALSE);
    EXPECT_EQ(info.ptMinTrackSize, (POINT{strip.right - strip.left - 1, strip.bottom - strip.top - 1}));
    if (video)
      EXPECT_GT(info.ptMaxTrackSize.y, info.ptMinTrackSize.y);
    else
      EXPECT_EQ(info.ptMaxTrackSize.y, info.ptMinTrackSize.y);
    DestroyWindow(window);
  }
}

}  // namespace
}  // namespace quenzar::testing
