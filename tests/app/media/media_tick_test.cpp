// The tick that follows the device (telling the parent of mode and position changes, stopping
// without a device) and the scroll handler's seeks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/control_messages.h"
#include "media/device_commands.h"
#include "media/media_window_data.h"
#include "media_test_fixture.h"

namespace quenzar::testing {
namespace {

using namespace win16;

using MediaTick = MediaTest;

// Values are kept in the order the parent received them.
std::vector<LPARAM> NotesOf(UINT message) {
  std::vector<LPARAM> values;
  for (const ParentNote& note : MediaTest::notes)
    if (note.message == message) values.push_back(note.value);
  return values;
}

TEST_F(MediaTick, TheParentHearsOfModeAndPositionChanges) {
  // A plain child with both report bits, so that the recorder is the parent that receives the
  // notices.
  const HWND window = plainWindow(clip("movie.avi"), MWS_NOCONTROLS | MWS_REPORTMODE | MWS_REPORTPOSITION);
  // The first tick reports the first mode it sees, stop. Position 0 matches the starting value, so
  // no position notice is sent.
  harness.advance(60);
  EXPECT_EQ(NotesOf(MWM_MODECHANGED), (std::vector<LPARAM>{MCI_MODE_STOP}));
  EXPECT_TRUE(NotesOf(MWM_POSITIONCHANGED).empty()) << "position 0 is no change";

  send(window, MCI_PLAY);
  harness.advance(2000);
  // The mode runs stop, play, stop. Position notices come only from ticks during playback, so they
  // strictly increase and end at the last frame, 19.
  EXPECT_EQ(NotesOf(MWM_MODECHANGED), (std::vector<LPARAM>{MCI_MODE_STOP, MCI_MODE_PLAY, MCI_MODE_STOP}));
  const std::vector<LPARAM> positions = NotesOf(MWM_POSITIONCHANGED);
  ASSERT_GE(positions.size(), 5u) << "a tick every 55 ms over 760 ms of video";
  for (std::size_t i = 1; i < positions.size(); ++i) EXPECT_GT(positions[i], positions[i - 1]);
  EXPECT_EQ(positions.back(), 19);

  // Clearing first means only notices sent while the clip stands still would be counted.
  notes.clear();
  harness.advance(500);
  EXPECT_TRUE(notes.empty()) << "an idle device causes no notifications";
}

// With only MWS_REPORTMODE, playback sends mode notices and no position notices.
TEST_F(MediaTick, OnlyTheReportsAskedForAreSent) {
  const HWND window = plainWindow(clip("movie.avi"), MWS_NOCONTROLS | MWS_REPORTMODE);
  send(window, MCI_PLAY);
  harness.advance(1000);
  EXPECT_FALSE(NotesOf(MWM_MODECHANGED).empty());
  EXPECT_TRUE(NotesOf(MWM_POSITIONCHANGED).empty());
}

TEST_F(MediaTick, AfterCloseTheNextTickReportsNotReadyAndStops) {
  const HWND window = plainWindow(clip("movie.avi"), MWS_NOCONTROLS | MWS_REPORTMODE);
  harness.advance(60);
  // After the close, the next tick finds no device. It reports not ready, then stops its own
  // timer.
  ASSERT_EQ(send(window, MCI_CLOSE), 0);
  harness.advance(60);
  EXPECT_EQ(NotesOf(MWM_MODECHANGED), (std::vector<LPARAM>{MCI_MODE_STOP, MCI_MODE_NOT_READY}));
  EXPECT_FALSE(TickRuns(window));
}

// TickRuns kills the timer, so each case asks it once. With controls, with position reports and
// with 0x0200 on a captioned window, the tick runs; in the other rows it does not.
TEST_F(MediaTick, TheTickRunsOnlyWhenSomethingNeedsIt) {
  const std::string movie = clip("movie.avi");
  struct Case {
    const char* what;
    DWORD style;
    bool child;
    bool ticks;
  };
  const Case cases[] = {
      {"no controls", MWS_NOCONTROLS, true, false},
      {"controls", 0, true, true},
      {"report position", MWS_NOCONTROLS | MWS_REPORTPOSITION, true, true},
      {"title bit 0x0200 with a caption", MWS_NOCONTROLS | 0x0200, false, true},
      {"title bit 0x0400 without a caption", MWS_NOCONTROLS | 0x0400, true, false},
      {"title bit 0x0800", MWS_NOCONTROLS | 0x0800, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HWND window = plainWindow(movie, c.style, c.child);
    EXPECT_EQ(TickRuns(window), c.ticks);
    DestroyWindow(window);
  }
}

TEST_F(MediaTick, AParentThatDestroysTheWindowOnANoticeEndsTheTick) {
  const HWND window = plainWindow(clip("movie.avi"), MWS_REPORTMODE | MWS_REPORTPOSITION);
  // The function is static so that the captureless lambda, which must convert to a plain window
  // procedure, can reach the window.
  static HWND doomed;
  doomed = window;
  // The recorder destroys the media window from inside the mode notice that a tick sends, so the
  // tick returns into a window that no longer exists.
  SetWindowProc(recorder, [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == MWM_MODECHANGED && IsWindow(doomed)) DestroyWindow(doomed);
    return DefWindowProc(h, m, w, l);
  });
  harness.advance(60);
  EXPECT_FALSE(IsWindow(window));
}

// With the control strip the window keeps the range; a scroll moves from the thumb and seeks fast
// until the scroll ends.
TEST_F(MediaTick, ScrollCodesMoveByLinesPagesAndEnds) {
  // 161 frames give positions 0 to 160, so the length is 160.
  const HWND window = mdiChild(clip("long.avi", 32, 24, 161), 0);
  const MediaWindowData& data = record(window);
  ASSERT_EQ(data.length, 160);
  // The device's own "seek exactly" setting, read by its alias as the text "1" or "0".
  const std::string seekExactly = "status " + std::to_string(DeviceAlias(window)) + " seek exactly";
  auto exact = [&] {
    char reply[20] = {};
    mciSendString(seekExactly.c_str(), reply, sizeof reply, HWND{});
    return std::string(reply);
  };
  // The seek moves the device, and the next tick moves the trackbar thumb to 20, which the scroll
  // steps then start from.
  send(window, MCI_SEEK, 0, 20);
  harness.advance(60);  // the tick moves the thumb there
  struct Step {
    WPARAM code;
    LRESULT position;
  };
  // A step past either end stops at that end.
  const Step steps[] = {
      {SB_PAGEDOWN, 30}, {SB_PAGEUP, 20},    {SB_LINEDOWN, 21}, {SB_LINEUP, 20},  {SB_THUMBTRACK, 20}, {SB_BOTTOM, 160},
      {SB_LINEUP, 159},  {SB_PAGEDOWN, 160}, {SB_TOP, 0},       {SB_LINEDOWN, 1}, {SB_PAGEUP, 0},      {SB_LINEUP, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.code);
    send(window, WM_HSCROLL, s.code);
    EXPECT_EQ(send(window, MWM_GETPOSITION), s.position);
    // Scrolling stays on from the first scroll code until SB_ENDSCROLL.
    EXPECT_TRUE(data.scrolling);
    EXPECT_EQ(exact(), "0") << "seeks go to key frames while scrolling";
  }
  // SB_ENDSCROLL clears the scrolling flag and gives back exact seeking.
  send(window, WM_HSCROLL, SB_ENDSCROLL);
  EXPECT_FALSE(data.scrolling);
  EXPECT_EQ(exact(), "1") << "the device's setting is back";
}

// A clip playing when the scroll starts jumps by a page (10 frames) and keeps playing, both during
// the scroll and after it ends.
TEST_F(MediaTick, AClipThatWasPlayingPlaysOnFromEachScrollPosition) {
  const HWND window = mdiChild(clip("long.avi", 32, 24, 161), 0);
  send(window, MCI_PLAY);
  // This tick records the playing mode, which the scroll handler later finds.
  harness.advance(60);  // the tick sees it playing
  const LRESULT before = send(window, MWM_GETPOSITION);
  send(window, WM_HSCROLL, SB_PAGEDOWN);
  EXPECT_EQ(send(window, MWM_GETPOSITION), before + 10);
  EXPECT_EQ(send(window, MWM_GETMODE), static_cast<LRESULT>(MCI_MODE_PLAY));
  send(window, WM_HSCROLL, SB_ENDSCROLL);
  EXPECT_EQ(send(window, MWM_GETMODE), static_cast<LRESULT>(MCI_MODE_PLAY));
}

}  // namespace
}  // namespace quenzar::testing
