// The media window's messages: queries with and without a device, the playback commands and
// their position arguments, the command-string passage, the time format and closing.
#include <gtest/gtest.h>

#include <string>

#include "media/media_window_data.h"
#include "media_test_fixture.h"
#include "win16/gdi.h"

namespace quenzar::testing {
namespace {

using namespace win16;

// The helpers wrap the position and mode queries and MWM_SENDSTRING. MWM_SENDSTRING carries a
// pointer to the command text in lParam, so the text must stay alive until send returns; a
// literal, or the c_str of a string that lives across the call, meets this.
class MediaMessages : public MediaTest {
 protected:
  // A 20-frame clip (positions 0..19) in an MDI child without controls.
  HWND openMovie() { return mdiChild(clip("movie.avi")); }
  LRESULT position(HWND window) { return send(window, MWM_GETPOSITION); }
  LRESULT mode(HWND window) { return send(window, MWM_GETMODE); }
  LRESULT sendString(HWND window, const char* command) {
    return send(window, MWM_SENDSTRING, 0, reinterpret_cast<LPARAM>(command));
  }
};

// The same query is asked of two windows: one whose file does not exist, so its open failed and it
// has no device, and one holding the 20-frame clip. The table pins the answer of each.
TEST_F(MediaMessages, QueriesAnswerTheDeviceOrTheirDefaults) {
  const HWND none = mdiChild(dir.file("absent.avi"));
  const HWND movie = openMovie();
  // Seeking to 7 makes the device's position differ from the no-device default of 0, so the row
  // can tell the two apart.
  send(movie, MCI_SEEK, 0, 7);
  struct Case {
    UINT message;
    LRESULT withoutDevice;
    LRESULT withDevice;
  };
  const Case cases[] = {
      {MWM_GETPOSITION, 0, 7},
      {MWM_GETSTART, 0, 0},
      {MWM_GETLENGTH, 0, 19},
      {MWM_GETEND, 0, 19},
      {MWM_GETMODE, MCI_MODE_NOT_READY, MCI_MODE_STOP},
      {MWM_GETVOLUME, 100, 100},  // no sound track: the device has no volume
      {MWM_GETSPEED, 100, 1000},
  };
  // SCOPED_TRACE prints the message number, so a failing row can be found in the output.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(send(none, c.message), c.withoutDevice);
    EXPECT_EQ(send(movie, c.message), c.withDevice);
  }
  EXPECT_EQ(send(none, MWM_GETDEVICEID), 0);
  // Without a device the command messages reach no device.
  EXPECT_EQ(sendString(none, "seek to 5 wait"), 0);
  EXPECT_NE(send(none, MCI_PLAY), 0);
  EXPECT_EQ(send(none, MCI_SEEK, 0, 3), 0);
}

// Playing from the last frame (19) or the one before it (18) rewinds to 0 first. Any earlier frame
// plays from where it stands.
TEST_F(MediaMessages, PlayAtTheEndOrOneBeforeItStartsFromTheStart) {
  const HWND window = openMovie();
  struct Case {
    LPARAM standing;
    LRESULT playsFrom;
  };
  // Each case stops, seeks and plays. After the loop, the last case is playing from 0.
  for (const Case c : {Case{19, 0}, Case{18, 0}, Case{17, 17}, Case{10, 10}, Case{0, 0}}) {
    SCOPED_TRACE(c.standing);
    // The stop ends the previous case's playback, so the seek starts from a still device.
    send(window, MCI_STOP);
    send(window, MCI_SEEK, 0, c.standing);
    EXPECT_EQ(send(window, MCI_PLAY), 0);
    EXPECT_EQ(position(window), c.playsFrom);
    EXPECT_EQ(mode(window), static_cast<LRESULT>(MCI_MODE_PLAY));
  }
  // At 25 frames a second, running from frame 0 to 19 takes 19 × 40 = 760 ms of virtual time, well
  // inside 2000 ms. Playback then ends stopped on the last frame.
  harness.advance(2000);
  EXPECT_EQ(position(window), 19);
  EXPECT_EQ(mode(window), static_cast<LRESULT>(MCI_MODE_STOP));
}

TEST_F(MediaMessages, PositionArgumentsNameTheStartAndTheEnd) {
  const HWND window = openMovie();
  // kMediaEnd and kMediaStart are resolved to the clip's own ends, 19 and 0, rather than taken as
  // frame numbers.
  EXPECT_EQ(send(window, MCI_SEEK, 0, kMediaEnd), 0);
  EXPECT_EQ(position(window), 19);
  EXPECT_EQ(send(window, MCI_SEEK, 0, kMediaStart), 0);
  EXPECT_EQ(position(window), 0);
  // 25 lies beyond the last frame, 19. The device's error is passed back and the position stays at
  // 0.
  EXPECT_NE(send(window, MCI_SEEK, 0, 25), 0) << "past the end: the device's error";
  EXPECT_EQ(position(window), 0);

  // MCI_STEP moves relative to where the clip stands: 0 + 4 = 4, then 4 − 3 = 1. So a negative
  // lParam steps backwards.
  EXPECT_EQ(send(window, MCI_STEP, 0, 4), 0);
  EXPECT_EQ(position(window), 4);
  EXPECT_EQ(send(window, MCI_STEP, 0, -3), 0);
  EXPECT_EQ(position(window), 1);

  // Play to the start from frame 12 runs backwards.
  send(window, MCI_SEEK, 0, 12);
  // From 12, twelve frames back to 0 take 12 × 40 = 480 ms. After 200 ms the position is partway,
  // and after 1200 ms in all it has ended stopped at 0.
  EXPECT_EQ(send(window, MWM_PLAYTO, 0, kMediaStart), 0);
  harness.advance(200);
  const LRESULT midway = position(window);
  EXPECT_LT(midway, 12);
  EXPECT_GT(midway, 0);
  harness.advance(1000);
  EXPECT_EQ(position(window), 0);
  EXPECT_EQ(mode(window), static_cast<LRESULT>(MCI_MODE_STOP));

  EXPECT_EQ(send(window, MWM_PLAYTO, 0, kMediaEnd), 0);
  harness.advance(1000);
  EXPECT_EQ(position(window), 19);

  // PLAYFROM seeks before playing, so the position reads 0 and the mode reads play at once,
  // without advancing time.
  EXPECT_EQ(send(window, MWM_PLAYFROM, 0, kMediaStart), 0);
  EXPECT_EQ(position(window), 0);
  EXPECT_EQ(mode(window), static_cast<LRESULT>(MCI_MODE_PLAY));
  EXPECT_EQ(send(window, MCI_PAUSE), 0);
  EXPECT_EQ(mode(window), static_cast<LRESULT>(MCI_MODE_PAUSE));
  EXPECT_EQ(send(window, MCI_RESUME), 0);
  EXPECT_EQ(mode(window), static_cast<LRESULT>(MCI_MODE_PLAY));
}

TEST_F(MediaMessages, TheTimeFormatSetsTheUnitsAndReadsTheRangeAgain) {
  const HWND window = mdiChild(clip("movie.avi"), 0);
  // A reference into the window's own record, so every later read sees what the messages changed.
  const MediaWindowData& data = record(window);
  EXPECT_EQ(data.length, 19);
  EXPECT_EQ(send(window, MWM_SETTIMEFORMAT, 0, 1), 0);
  // In format 1 the length is in milliseconds: 19 frames × 40 ms = 760.
  EXPECT_EQ(send(window, MWM_GETLENGTH), 19 * 40) << "25 frames a second";
  EXPECT_EQ(data.length, 19 * 40);
  // Format 3 is answered with 0xF000, and the stored length keeps its millisecond value.
  EXPECT_EQ(send(window, MWM_SETTIMEFORMAT, 0, 3), 0xF000);
  EXPECT_EQ(data.length, 19 * 40) << "an unknown format changes nothing";
  EXPECT_EQ(send(window, MWM_SETTIMEFORMAT, 0, 2), 0);
  EXPECT_EQ(data.length, 19);
}

// The frame export steps the video with "seek to N wait" and copies the client area at once.
TEST_F(MediaMessages, ASentSeekLandsBeforeTheSendReturnsAndShows) {
  const HWND window = openMovie();
  // "wait" makes the seek finish before the send returns. The position and the painted frame can
  // therefore be checked without advancing time.
  EXPECT_EQ(sendString(window, "seek to 5 wait"), 0);
  EXPECT_EQ(position(window), 5);
  EXPECT_EQ(frameOnScreen(window), 5);

  // Scribble over the video; a repaint brings the frame back.
  const HDC dc = GetDC(window);
  RECT client{0, 0, 64, 48};
  FillRect(dc, &client, HBRUSH(GetStockObject(GRAY_BRUSH)));
  ReleaseDC(window, dc);
  EXPECT_EQ(frameOnScreen(window), -1);
  InvalidateRect(window, nullptr, TRUE);
  harness.runUntilIdle();
  EXPECT_EQ(frameOnScreen(window), 5);

  // The text is sent as it is: a percent sign is no format.
  EXPECT_EQ(sendString(window, "seek to 9%d wait"), MCIERR_BAD_INTEGER);
  // The command is 10 + 250 = 260 characters, past the 255 the command buffer takes. It fails with
  // MCIERR_PARAM_OVERFLOW, and the position check shows that the seek to 1 never ran.
  const std::string tooLong = "seek to 1 " + std::string(250, 'w');
  EXPECT_EQ(sendString(window, tooLong.c_str()), MCIERR_PARAM_OVERFLOW);
  EXPECT_EQ(position(window), 5);
}

// A close drops the device, empties the title and repaints with the window colour. A second close
// has no device and fails, and that failed close leaves a title set afterwards untouched.
TEST_F(MediaMessages, CloseLeavesAnEmptyTitledWindowWithoutADevice) {
  const HWND window = openMovie();
  // ASSERT makes sure a frame is actually showing before the close, so the later background pixel
  // proves a repaint happened.
  ASSERT_EQ(frameOnScreen(window), 0);
  EXPECT_EQ(send(window, MCI_CLOSE), 0);
  EXPECT_EQ(send(window, MWM_GETDEVICEID), 0);
  EXPECT_EQ(title(window), "");
  EXPECT_EQ(mode(window), static_cast<LRESULT>(MCI_MODE_NOT_READY));
  harness.runUntilIdle();
  EXPECT_EQ(pixelOnScreen(window, POINT{20, 20}), GetSysColor(COLOR_WINDOW)) << "repainted with the background";
  EXPECT_NE(send(window, MCI_CLOSE), 0) << "nothing left to close";
  SetWindowText(window, "kept");
  send(window, MCI_CLOSE);
  EXPECT_EQ(title(window), "kept") << "a failed close keeps the title";
}

}  // namespace
}  // namespace quenzar::testing
