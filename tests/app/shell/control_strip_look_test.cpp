// Media windows with their control strips inside the frame, as --controls makes them: the strip
// reaches left over the window's border, and the border still shows there, wherever the windows
// have been moved to.
#include <gtest/gtest.h>

#include <vector>

#include "display/display.h"
#include "media/media_window_data.h"
#include "media_fixtures.h"
#include "program/program_records.h"
#include "program_fixture.h"
#include "win16/mdi.h"
#include "win16/user.h"

namespace {

using namespace win16;

COLORREF screenPixel(int x, int y) {
  const BYTE* p = display().screen().row(y) + static_cast<std::size_t>(x) * 4;
  return RGB(p[2], p[1], p[0]);
}

class ControlStrip : public quenzar::testing::ProgramTest {
 protected:
  // The window's border columns, left and right, beside its client area's rows, top to bottom.
  static std::vector<COLORREF> borderBesideClient(HWND media) {
    RECT outer;
    GetWindowRect(media, &outer);
    RECT client;
    GetClientRect(media, &client);
    POINT origin{0, 0};
    ClientToScreen(media, &origin);
    std::vector<COLORREF> pixels;
    for (int y = origin.y; y < origin.y + client.bottom; ++y) {
      for (int x = outer.left; x < origin.x; ++x) pixels.push_back(screenPixel(x, y));
      for (int x = origin.x + client.right; x < outer.right; ++x) pixels.push_back(screenPixel(x, y));
    }
    return pixels;
  }
  // The same columns as the window draws them with no strip over its border: the toolbar hidden
  // for a moment and the window repainted.
  std::vector<COLORREF> borderWithoutStrip(HWND media) {
    const HWND toolbar = MediaWindowDataOf(media)->toolbar;
    ShowWindow(toolbar, SW_HIDE);
    harness.runUntilIdle();
    std::vector<COLORREF> pixels = borderBesideClient(media);
    ShowWindow(toolbar, SW_SHOW);
    harness.runUntilIdle();
    return pixels;
  }
};

TEST_F(ControlStrip, TheBorderBesideTheStripIsDrawnAfterOpeningAndAfterTile) {
  quenzar::testing::writeRawAvi(workPath("clip.avi"), quenzar::testing::ClipShape{160, 120, 10, 25}, 24);
  quenzar::testing::writeWav(workPath("sound.wav"), 1000);
  appState.mediaControls = true;
  startProgram();
  const HWND clip = openClip("clip.avi");
  ASSERT_TRUE(clip);
  ASSERT_TRUE(MediaWindowDataOf(clip)->toolbar);
  const std::vector<COLORREF> drawn = borderBesideClient(clip);
  EXPECT_EQ(drawn, borderWithoutStrip(clip)) << "just opened";

  const HWND sound = openClip("sound.wav");
  ASSERT_TRUE(sound);
  MoveWindow(appState.frameWindow, 0, 0, 640, 480, TRUE);
  SendMessage(appState.frameWindow, WM_COMMAND, WM_MDITILE, 0);
  harness.runUntilIdle();
  for (const HWND media : {clip, sound}) {
    const std::vector<COLORREF> tiled = borderBesideClient(media);
    EXPECT_EQ(tiled, borderWithoutStrip(media)) << (media == clip ? "clip" : "sound") << " after Tile";
  }
}

}  // namespace
