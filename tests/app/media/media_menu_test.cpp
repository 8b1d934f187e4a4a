// The popup menu: what it holds, where a right click opens it, and what its commands (and the
// toolbar's, which arrive the same way) do to the window and the device.
#include "media/media_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/display.h"
#include "display/headless_display.h"
#include "media/media_window_data.h"
#include "media_test_fixture.h"
#include "menu_text.h"
#include "win16/keys.h"

namespace quenzar::testing {
namespace {

using namespace win16;

using MediaMenu = MediaTest;
using quenzar::testing::writeClipWithSound;

// Item ids are taken by position. Separators and submenus give their ids as GetMenuItemID answers
// them.
std::vector<UINT> ItemIds(HMENU menu) {
  std::vector<UINT> ids;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) ids.push_back(GetMenuItemID(menu, i));
  return ids;
}

TEST_F(MediaMenu, AVideoMenuHoldsPlaybackZoomVolumeAndSpeed) {
  const HWND window = mdiChild(clip("movie.avi"));
  const HMENU menu = record(window).popupMenu;
  ASSERT_TRUE(menu);
  EXPECT_EQ(MenuItemTexts(menu),
            (std::vector<std::string>{"&Play", "P&ause", "&Stop", "&Rewind", "", "&Window", "&Volume", "&Speed"}));
  // A submenu item reports -1 as its id, which reads as the largest UINT.
  constexpr auto kPopup = static_cast<UINT>(-1);
  EXPECT_EQ(ItemIds(menu), (std::vector<UINT>{2054, 2057, 2056, 105, 0, kPopup, kPopup, kPopup}));
  // Position 4, the empty text, must be a true separator and not an empty string item.
  EXPECT_NE(GetMenuState(menu, 4, MF_BYPOSITION) & MF_SEPARATOR, 0u);
  EXPECT_EQ(ItemIds(GetSubMenu(menu, 5)), (std::vector<UINT>{1050, 1100, 1200}));
  EXPECT_EQ(MenuItemTexts(GetSubMenu(menu, 5)), (std::vector<std::string>{"Half Size", "Normal Size", "Double Size"}));
  EXPECT_EQ(ItemIds(GetSubMenu(menu, 6)), (std::vector<UINT>{2200, 2100, 2080, 2050, 2030, 2000}));
  EXPECT_EQ(MenuItemTexts(GetSubMenu(menu, 6))[0], "Loud \t(200%)");
  EXPECT_EQ(ItemIds(GetSubMenu(menu, 7)), (std::vector<UINT>{3200, 3150, 3100, 3050, 3020}));
  EXPECT_EQ(MenuItemTexts(GetSubMenu(menu, 7))[4], "Slower \t(20%)");
}

TEST_F(MediaMenu, TheWindowSubmenuNeedsAVideoThatFits) {
  const std::string movie = clip("movie.avi");
  const std::string tone = sound("tone.wav");
  const std::string absent = dir.file("absent.avi");
  const std::vector<std::string> withoutZoom{"&Play", "P&ause", "&Stop", "&Rewind", "", "&Volume", "&Speed"};
  struct Case {
    const char* what;
    // A reference is enough here, since the strings above outlive the loop.
    const std::string& path;
    DWORD style;
    bool menu;
    bool zoom;
  };
  const Case cases[] = {
      {"sound file", tone, MWS_NOCONTROLS, true, false},
      {"no video fit", movie, MWS_NOCONTROLS | MWS_NOVIDEOFIT, true, false},
      {"no menu", movie, MWS_NOCONTROLS | MWS_NOMENU, false, false},
      {"failed open", absent, MWS_NOCONTROLS, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HWND window = mdiChild(c.path, c.style);
    const HMENU menu = record(window).popupMenu;
    EXPECT_EQ(static_cast<bool>(menu), c.menu);
    if (menu) {
      EXPECT_EQ(MenuItemTexts(menu), withoutZoom);
    }
    DestroyWindow(window);
  }
}

TEST_F(MediaMenu, ARightClickOpensTheMenuThereAndRewindSeeksToTheStart) {
  const HWND window = mdiChild(clip("movie.avi"));
  // Seeking to 10 first makes the rewind to position 0 visible.
  send(window, MCI_SEEK, 0, 10);
  POINT click{30, 20};
  ClientToScreen(window, &click);
  RECT popup{};
  {
    // The step runs inside the popup's modal loop. It records where the popup opened and picks
    // Rewind by its mnemonic R.
    ModalInput input({[&] {
      GetWindowRect(OpenPopupWindow(), &popup);
      InjectKey('R');
    }});
    harness.click(click, MouseButton::Right);
    EXPECT_TRUE(input.finished());
  }
  harness.runUntilIdle();
  // The popup's top-left corner lies on the clicked point in screen coordinates.
  EXPECT_EQ((POINT{popup.left, popup.top}), click);
  EXPECT_EQ(send(window, MWM_GETPOSITION), 0);
  EXPECT_EQ(send(window, MWM_GETMODE), static_cast<LRESULT>(MCI_MODE_STOP)) << "rewind does not play";
  // Play after the rewind answers 0 and starts from position 0.
  EXPECT_EQ(send(window, WM_COMMAND, MCI_PLAY), 0);
  EXPECT_EQ(send(window, MWM_GETMODE), static_cast<LRESULT>(MCI_MODE_PLAY));
  EXPECT_EQ(send(window, MWM_GETPOSITION), 0);
}

// A right click on a child of the media window (as on its toolbar) opens the same menu; a left
// click there, or any click on a window without a menu, opens none.
TEST_F(MediaMenu, AClickOnAChildOpensTheMenuOnlyWithTheRightButton) {
  const HWND window = mdiChild(clip("movie.avi"));
  const HWND strip =
      CreateWindow("MediaTestParent", "", WS_CHILD | WS_VISIBLE, 0, 30, 64, 18, window, HMENU{}, instance, nullptr);
  harness.runUntilIdle();
  POINT click{10, 10};
  ClientToScreen(strip, &click);
  {
    // No step is scripted for the left click, since no menu is to open there.
    ModalInput input({});
    harness.click(click);
  }
  bool opened = false;
  {
    ModalInput input({[&] {
      opened = OpenPopupWindow() != HWND{};
      InjectKey(VK_ESCAPE);
    }});
    harness.click(click, MouseButton::Right);
  }
  EXPECT_TRUE(opened);

  // A window made with MWS_NOMENU is right-clicked with no scripted step, because no menu is to
  // open.
  const HWND plain = mdiChild(clip("other.avi"), MWS_NOCONTROLS | MWS_NOMENU);
  POINT inside{10, 10};
  ClientToScreen(plain, &inside);
  ModalInput input({});
  harness.click(inside, MouseButton::Right);
}

TEST_F(MediaMenu, ZoomSizesTheClientAreaToTheVideo) {
  // The clip is 160 x 120. Style 0 keeps the controls, which add to the client height.
  const HWND window = mdiChild(clip("wide.avi", 160, 120, 5), 0);
  RECT before;
  GetWindowRect(window, &before);
  struct Case {
    UINT command;
    SIZE client;
  };
  for (const Case c :
       {Case{kZoomDouble, {320, 240 + 26}}, Case{kZoomHalf, {80, 60 + 26}}, Case{kZoomNormal, {160, 120 + 26}}}) {
    SCOPED_TRACE(c.command);
    send(window, WM_COMMAND, c.command);
    EXPECT_EQ(clientSize(window), c.client);
  }
  RECT after;
  GetWindowRect(window, &after);
  EXPECT_EQ((POINT{after.left, after.top}), (POINT{before.left, before.top})) << "the window keeps its place";
}

TEST_F(MediaMenu, VolumeAndSpeedStepsSendTheirValues) {
  const HWND silent = mdiChild(clip("silent.avi"));
  send(silent, WM_COMMAND, kVolumeLoud);
  EXPECT_EQ(send(silent, MWM_GETVOLUME), 100) << "a clip without sound ignores the volume";
  const std::string withSound = dir.file("movie.avi");
  writeClipWithSound(withSound, 20);
  const HWND window = mdiChild(withSound);
  struct Case {
    UINT command;
    UINT query;
    LRESULT value;
  };
  // Values are ten times the percent shown in the menu texts: Loud (200%) gives 2000, and Slower
  // (20%) gives 200.
  const Case cases[] = {
      {kVolumeMute, MWM_GETVOLUME, 0},   {kVolumeLoud, MWM_GETVOLUME, 2000}, {kVolumeMedium, MWM_GETVOLUME, 500},
      {kSpeedSlower, MWM_GETSPEED, 200}, {kSpeedFast, MWM_GETSPEED, 1500},   {kSpeedNormal, MWM_GETSPEED, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    send(window, WM_COMMAND, c.command);
    EXPECT_EQ(send(window, c.query), c.value);
  }
}

// Play, Pause and Stop lie among the volume ids; they play and leave the volume alone.
TEST_F(MediaMenu, PlaybackCommandsDriveTheDeviceAndLeaveTheVolume) {
  const std::string withSound = dir.file("movie.avi");
  writeClipWithSound(withSound, 20);
  const HWND window = mdiChild(withSound);
  // This sets the volume to 800, which each playback command below must leave unchanged.
  send(window, WM_COMMAND, kVolumeHigh);
  // Seeking to the end means Play has to start over from the beginning.
  send(window, MCI_SEEK, 0, kMediaEnd);
  struct Case {
    UINT command;
    LRESULT mode;
  };
  for (const Case c : {Case{MCI_PLAY, MCI_MODE_PLAY}, Case{MCI_PAUSE, MCI_MODE_PAUSE}, Case{MCI_STOP, MCI_MODE_STOP}}) {
    SCOPED_TRACE(c.command);
    // Each playback command sent as WM_COMMAND answers 0.
    EXPECT_EQ(send(window, WM_COMMAND, c.command), 0);
    EXPECT_EQ(send(window, MWM_GETMODE), c.mode);
    EXPECT_EQ(send(window, MWM_GETVOLUME), 800);
  }
  EXPECT_EQ(send(window, MWM_GETPOSITION), 0) << "play at the end started from the start";
}

}  // namespace
}  // namespace quenzar::testing
