// A media window made without MWS_NOCONTROLS: its toolbar and trackbar along the bottom edge,
// the buttons following the device's mode, and the trackbar seeking the clip.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "controls/control_messages.h"
#include "controls_fixture.h"
#include "display/display.h"
#include "media/device_commands.h"
#include "media/media_window.h"
#include "media/media_window_data.h"
#include "media_fixtures.h"
#include "temp_dir.h"
#include "win16/mci.h"
#include "win16/user.h"

namespace quenzar::testing {
namespace {

using namespace win16;

// Each test gets a media window, created with the path of a freshly written clip as its creation
// parameter, and its per-window data, whose toolbar and trackbar the helpers below send messages
// to.
class MediaControls : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    ASSERT_TRUE(RegisterMediaWindowClasses(instance));
    const std::string path = dir.file("clip.avi");
    // The clip's 160 x 120 size is the area frameOnScreen reads back.
    writeRawAvi(path, ClipShape{160, 120, 40, 25}, 24);
    window = CreateWindow(kMediaWindowClass, "Clip", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 200, 150, HWND{},
                          HMENU{}, instance, const_cast<char*>(path.c_str()));
    harness.runUntilIdle();
    ASSERT_TRUE(window);
    data = MediaWindowDataOf(window);
    ASSERT_TRUE(data);
  }
  void TearDown() override {
    if (IsWindow(window)) DestroyWindow(window);
    ControlsTest::TearDown();
  }
  // TOOLBAR_ISHIDDEN answers with the hidden bit, so 0 means the button shows.
  bool shown(UINT command) { return send(data->toolbar, TOOLBAR_ISHIDDEN, command) == 0; }
  bool enabled(UINT command) { return send(data->toolbar, TOOLBAR_ISENABLED, command) != 0; }
  // The command is turned into a position, whose rect comes back in toolbar client coordinates;
  // its centre is converted to screen coordinates for harness.click.
  POINT buttonCentre(UINT command) {
    RECT r;
    send(data->toolbar, TOOLBAR_GETBUTTONRECT, send(data->toolbar, TOOLBAR_FINDCOMMAND, command),
         reinterpret_cast<LPARAM>(&r));
    return onScreen(data->toolbar, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  LRESULT mode() { return send(window, MWM_GETMODE); }
  std::string seekExactly() {
    char reply[20] = {};
    // The reply is compared as text, "1" or "0", by the test below.
    mciSendString(("status " + std::to_string(DeviceAlias(window)) + " seek exactly").c_str(), reply, sizeof reply,
                  HWND{});
    return reply;
  }
  // The frame of the fixture pattern the window shows.
  int frameOnScreen() {
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const Framebuffer& screen = win16::display().screen();
    std::vector<std::uint8_t> pixels(160 * 120 * 4);
    // The 160 x 120 area at the window's client origin is copied from the framebuffer at 4 bytes a
    // pixel. The first three bytes of each pixel are copied and the fourth is left 0, for
    // readFramePattern.
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 160; ++x)
        for (int i = 0; i < 3; ++i) pixels[(y * 160 + x) * 4 + i] = screen.row(origin.y + y)[(origin.x + x) * 4 + i];
    return readFramePattern(pixels.data(), 160, 120, 160 * 4);
  }

  TempDir dir;
  HWND window;
  MediaWindowData* data = nullptr;
};

TEST_F(MediaControls, TheStripHoldsBothControlsAndTheButtonsFollowTheMode) {
  ASSERT_TRUE(data->toolbar);
  ASSERT_TRUE(data->trackbar);
  EXPECT_EQ(GetParent(data->trackbar), data->toolbar);
  EXPECT_TRUE(IsWindowVisible(data->toolbar));
  EXPECT_TRUE(IsWindowVisible(data->trackbar));
  RECT client;
  GetClientRect(window, &client);
  // 120 rows of video over a 26-pixel strip.
  EXPECT_EQ(client.bottom, 120 + 26);
  // 40 frames give positions 0 to 39.
  EXPECT_EQ(send(data->trackbar, TRKM_GETMAX), 39);
  harness.advance(60);  // from the first tick on, Play or Pause is shown, never both
  EXPECT_TRUE(shown(MCI_PLAY));
  EXPECT_FALSE(shown(MCI_PAUSE));
  EXPECT_FALSE(enabled(MCI_STOP));

  harness.click(buttonCentre(MCI_PLAY));
  harness.advance(200);
  EXPECT_EQ(mode(), static_cast<LRESULT>(MCI_MODE_PLAY));
  EXPECT_FALSE(shown(MCI_PLAY));
  EXPECT_TRUE(shown(MCI_PAUSE));
  EXPECT_TRUE(enabled(MCI_PAUSE));
  EXPECT_TRUE(enabled(MCI_STOP));
  EXPECT_GT(send(data->trackbar, TRKM_GETPOSITION), 0) << "the thumb follows the position";
  // The thumb moves only on ticks, so it may lag the window's position by one.
  EXPECT_NEAR(send(data->trackbar, TRKM_GETPOSITION), send(window, MWM_GETPOSITION), 1) << "as of the last tick";
  shot(window, "media_window_playing");

  harness.advance(600);
  harness.click(buttonCentre(MCI_PAUSE));
  harness.advance(50);
  EXPECT_EQ(mode(), static_cast<LRESULT>(MCI_MODE_PAUSE));
  EXPECT_TRUE(shown(MCI_PLAY));
  EXPECT_TRUE(enabled(MCI_STOP));

  harness.advance(600);
  harness.click(buttonCentre(MCI_STOP));
  harness.advance(50);
  EXPECT_EQ(mode(), static_cast<LRESULT>(MCI_MODE_STOP));
  EXPECT_TRUE(shown(MCI_PLAY));
  EXPECT_FALSE(enabled(MCI_STOP));
}

// Stop held down while the clip plays to its end: Stop is disabled and the strip rebuilt under
// the held button; released, Stop is up and greyed, as a fresh paint draws it.
TEST_F(MediaControls, StopHeldWhileTheClipEndsIsUpOnceReleased) {
  harness.advance(60);
  harness.click(buttonCentre(MCI_PLAY));
  harness.advance(200);
  ASSERT_EQ(mode(), static_cast<LRESULT>(MCI_MODE_PLAY));
  const POINT stop = buttonCentre(MCI_STOP);
  harness.mouseMove(stop);
  harness.mouseDown(stop);
  // 2000 ms is long enough for the 40 frames to play out.
  harness.advance(2000);  // the 40 frames end
  ASSERT_EQ(mode(), static_cast<LRESULT>(MCI_MODE_STOP));
  EXPECT_FALSE(enabled(MCI_STOP));
  harness.mouseUp(stop);
  harness.advance(100);
  EXPECT_EQ(send(data->toolbar, TOOLBAR_ISPRESSED, MCI_STOP), 0);
  RECT r;
  send(data->toolbar, TOOLBAR_GETBUTTONRECT, send(data->toolbar, TOOLBAR_FINDCOMMAND, MCI_STOP),
       reinterpret_cast<LPARAM>(&r));
  const auto look = [&] {
    std::vector<COLORREF> shown;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) shown.push_back(pixel(data->toolbar, x, y));
    return shown;
  };
  const std::vector<COLORREF> released = look();
  EXPECT_EQ(pixel(data->toolbar, r.left + 1, r.top + 1), GetSysColor(COLOR_BTNHIGHLIGHT)) << "the up face";
  shot(window, "media_window_stop_released_at_the_end");
  // A fresh paint: the toolbar drops its strip when a button's state changes.
  send(data->toolbar, TOOLBAR_INDETERMINATE, MCI_STOP, 1);
  send(data->toolbar, TOOLBAR_INDETERMINATE, MCI_STOP, 0);
  harness.runUntilIdle();
  // Equal pixels show that the release had already drawn what a fresh paint draws.
  EXPECT_EQ(released, look());
}

TEST_F(MediaControls, DraggingTheThumbSeeksFastAndExactlyAtTheEnd) {
  ASSERT_EQ(seekExactly(), "1");
  RECT channel;
  GetClientRect(data->trackbar, &channel);
  const int y = 10;
  const int from = 4;  // position 0: the channel's left end
  // Three quarters of the way along a channel taken to start at x 4 and to be 9 narrower than the
  // client area. With a maximum of 39 that is position 29.25, hence 29 give or take 1.
  const int to = 4 + (channel.right - 8 - 1) * 3 / 4;
  const POINT start = onScreen(data->trackbar, POINT{from, y});
  harness.mouseMove(start);
  harness.mouseDown(start);
  harness.runUntilIdle();
  harness.mouseMove(onScreen(data->trackbar, POINT{to, y}));
  harness.advance(50);
  const LRESULT target = send(data->trackbar, TRKM_GETPOSITION);
  EXPECT_NEAR(target, 29, 1);
  // While dragging, the window's position follows the thumb at once, with exact seeking off until
  // the release.
  EXPECT_EQ(send(window, MWM_GETPOSITION), target);
  EXPECT_EQ(seekExactly(), "0") << "inexact while scrolling";
  harness.mouseUp(onScreen(data->trackbar, POINT{to, y}));
  harness.advance(50);
  EXPECT_EQ(seekExactly(), "1") << "the device's setting is back";
  EXPECT_EQ(send(window, MWM_GETPOSITION), target);
  // The frame shown after the release is the one the thumb names.
  EXPECT_EQ(frameOnScreen(), target);
}

}  // namespace
}  // namespace quenzar::testing
