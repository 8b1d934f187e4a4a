// The menu bar and popup menus in use: mouse, keyboard, the loop that keeps timers running,
// TrackPopupMenu, and what the bar looks like.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "display/screenshot.h"
#include "menu_fixtures.h"
#include "recording_window.h"
#include "win16/gdi.h"

using namespace win16;
using quenzar::testing::barItemPoint;
using quenzar::testing::headless;
using quenzar::testing::injectClick;
using quenzar::testing::injectKey;
using quenzar::testing::InputScript;
using quenzar::testing::popupItemPoint;
using quenzar::testing::Received;
using quenzar::testing::RecordingTest;
using quenzar::testing::RecordingWindows;
using quenzar::testing::topPopupWindow;

namespace {

// Gives each test a visible 600x400 frame at (20,20) with the AppMenu bar, settled and with an
// empty log, so tests see only their own messages.
class MenuBar : public RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    instance = CreateModuleInstance("quenzar");
    quenzar::testing::registerAppResources(instance);
    frame = windows->topLevel("Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {20, 20, 620, 420});
    SetMenu(frame, LoadMenu(instance, "AppMenu"));
    // Runs the queue dry before the log is cleared, so messages from creation and SetMenu do not
    // reach the tests.
    harness.runUntilIdle();
    windows->clear();
  }
  // The wParam of every message of that kind the frame received, in arrival order; WM_SYSCOMMAND
  // collects system-menu choices.
  std::vector<WPARAM> commands(UINT message = WM_COMMAND) const {
    std::vector<WPARAM> ids;
    for (const Received& r : windows->log)
      if (r.hwnd == frame && r.message == message) ids.push_back(r.wParam);
    return ids;
  }
  HINSTANCE instance;
  HWND frame;
};

// How far the client area of `w` stands below its top edge: the caption and the menu bar.
int clientTop(HWND w) {
  RECT win;
  GetWindowRect(w, &win);
  POINT origin{0, 0};
  ClientToScreen(w, &origin);
  return origin.y - win.top;
}

// Menu-text ink around a bar item's middle.
int inkAround(POINT c, COLORREF color) {
  // Counts pixels of `color` in a 17x13 box centred on `c`.
  int n = 0;
  for (int y = c.y - 6; y <= c.y + 6; ++y)
    for (int x = c.x - 8; x <= c.x + 8; ++x) n += quenzar::testing::screenPixel(x, y) == color;
  return n;
}

void resize(HWND w, int width, int height) {
  // Changes only the size, keeping position and z-order and not activating.
  SetWindowPos(w, HWND{}, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

TEST_F(MenuBar, ClickingATitleThenAnItemSendsItsCommand) {
  // The single step runs when the menu loop opened by the bar click first idles.
  InputScript script({[] { injectClick(popupItemPoint(0)); }});  // "&Open..."
  // The checks below expect the loop to be over when the click returns: script used up, no popup
  // left and no capture held.
  harness.click(barItemPoint(frame, 0));
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(commands(), std::vector<WPARAM>{1005});
  EXPECT_FALSE(topPopupWindow());
  EXPECT_EQ(GetCapture(), HWND{});
  // The owner heard of the menu before it opened.
  const auto order = windows->messagesOf(frame, {WM_INITMENU, WM_INITMENUPOPUP, WM_COMMAND});
  EXPECT_EQ(order, (std::vector<UINT>{WM_INITMENU, WM_INITMENUPOPUP, WM_COMMAND}));
}

TEST_F(MenuBar, DraggingAcrossTheBarOpensEachMenuAndReleasingOnAnItemChoosesIt) {
  // Pressing on File with the button held opens its menu; the steps run while the button stays
  // down.
  harness.mouseMove(barItemPoint(frame, 0));
  harness.mouseDown(barItemPoint(frame, 0));
  InputScript script({[&] {
                        // Dragging along the bar switches to Movie's popup, which the next step's
                        // popupItemPoint then reads.
                        headless().inject(InputEvent::mouseMove(barItemPoint(frame, 1)));  // onto "&Movie"
                      },
                      [&] {
                        const POINT stop = popupItemPoint(2);  // "&Stop"
                        headless().inject(InputEvent::mouseMove(stop));
                        headless().inject(InputEvent::buttonUp(stop, MouseButton::Left));
                      }});
  // Drives the menu loop that the held press started.
  harness.runUntilIdle();
  EXPECT_EQ(commands(), std::vector<WPARAM>{9});
}

TEST_F(MenuBar, APlainCommandOnTheBarIsSentAtOnce) {
  // Items 4 and 5 are plain commands, so no popup opens and no script is needed; they send 14,
  // then 13.
  harness.click(barItemPoint(frame, 4));  // "<<"
  harness.click(barItemPoint(frame, 5));  // ">>"
  EXPECT_EQ(commands(), (std::vector<WPARAM>{14, 13}));
}

TEST_F(MenuBar, ADisabledItemAnswersNothing) {
  EnableMenuItem(GetMenu(frame), 1003, MF_BYCOMMAND | MF_GRAYED);
  // By command, 14 finds "Step &Back" first; the bar's "<<" is grayed by its position.
  EnableMenuItem(GetMenu(frame), 4, MF_BYPOSITION | MF_GRAYED);
  // The grayed Close chooses nothing, so the menu idles again and the second step's two Escapes
  // close the popup, then leave the bar.
  InputScript script({[] { injectClick(popupItemPoint(1)); },  // "&Close", grayed: the menu stays
                      [] {
                        injectKey(VK_ESCAPE);
                        injectKey(VK_ESCAPE);
                      }});
  harness.click(barItemPoint(frame, 0));
  // The script is used up here, so any menu loop waiting for input would fail the test; the grayed
  // bar command must send nothing.
  harness.click(barItemPoint(frame, 4));  // "<<", grayed
  EXPECT_EQ(commands(), std::vector<WPARAM>{});
}

TEST_F(MenuBar, ClickingOutsideDismissesTheMenu) {
  // (700,500) lies outside the frame, which spans 20..620 by 20..420, and outside the open popup.
  InputScript script({[] { injectClick(POINT{700, 500}); }});
  harness.click(barItemPoint(frame, 1));
  EXPECT_TRUE(script.finished());
  EXPECT_TRUE(commands().empty());
  EXPECT_FALSE(topPopupWindow());
}

TEST_F(MenuBar, AltLetterThenArrowsAndEnter) {
  // Alt+M opens "&Movie" with "&Play" selected; Down twice skips nothing and lands on "&Stop".
  InputScript script({[] {
    injectKey(VK_DOWN);
    injectKey(VK_DOWN);
    injectKey(VK_RETURN);
  }});
  // Alt held while M is pressed matches the access key of "&Movie".
  harness.pressWith(VK_MENU, 'M');
  EXPECT_EQ(commands(), std::vector<WPARAM>{9});
}

TEST_F(MenuBar, AltAloneHighlightsTheBarForArrowKeys) {
  // Alt, Right (to "&Movie"), Down opens it, Up wraps to "Step &Back", Enter.
  InputScript script({[] {
    injectKey(VK_RIGHT);
    injectKey(VK_DOWN);
    injectKey(VK_UP);
    injectKey(VK_RETURN);
  }});
  // Alt pressed and released alone puts the bar in keyboard mode on its first item, where the
  // script's arrows start.
  harness.press(VK_MENU);
  EXPECT_EQ(commands(), std::vector<WPARAM>{14});
}

TEST_F(MenuBar, AccessKeysInsideAnOpenMenuAndEscapeBackToTheBar) {
  // Trace: Alt+F opens File; Escape closes its popup but leaves File highlighted; Right moves to
  // Movie; Down opens it; then C picks "&Convert to Frames" (17), not File's "&Close".
  InputScript script({[] {
                        injectKey(VK_ESCAPE);
                        injectKey(VK_RIGHT);
                        injectKey(VK_DOWN);
                      },
                      [] {
                        headless().inject(InputEvent::keyDown('C'));
                        headless().inject(InputEvent::keyUp('C'));
                      }});
  harness.pressWith(VK_MENU, 'F');
  EXPECT_EQ(commands(), std::vector<WPARAM>{17});  // Movie's "&Convert to Frames"
}

TEST_F(MenuBar, ASingleCommandBarAnswersItsAccessKeyAtOnce) {
  SetMenu(frame, LoadMenu(instance, "CancelMenu"));
  // A bar of one plain command sends 18 for Alt+C without a menu loop, so no script is set.
  harness.pressWith(VK_MENU, 'C');
  EXPECT_EQ(commands(), std::vector<WPARAM>{18});
}

TEST_F(MenuBar, AHeadlessMenuLeftWithoutInputClosesInsteadOfSpinning) {
  // With no InputScript the menu loop has no steps to idle on; the test expects it to close by
  // itself after letting more than 100 ticks through.
  SetTimer(frame, 7, 100, nullptr);
  harness.click(barItemPoint(frame, 0));
  EXPECT_FALSE(topPopupWindow());
  EXPECT_GT(windows->count(frame, WM_TIMER), 100u);  // the timer ran all the while
  EXPECT_TRUE(commands().empty());
  KillTimer(frame, 7);
}

TEST_F(MenuBar, TimersKeepRunningWhileAMenuIsOpen) {
  SetTimer(frame, 7, 100, nullptr);
  int ticks = 0;
  windows->handler = [&](const Received& r) -> std::optional<LRESULT> {
    // On the fifth tick two Escapes are queued, closing the popup and then leaving the bar.
    if (r.hwnd == frame && r.message == WM_TIMER && ++ticks == 5) injectKey(VK_ESCAPE), injectKey(VK_ESCAPE);
    return std::nullopt;
  };
  harness.click(barItemPoint(frame, 0));
  EXPECT_EQ(ticks, 5);
  EXPECT_FALSE(topPopupWindow());
  KillTimer(frame, 7);
}

TEST_F(MenuBar, TheSystemMenuSendsSystemCommandsAndAnEmptiedOneOffersNothing) {
  RECT win;
  GetWindowRect(frame, &win);
  // Ten pixels in and twelve down from the window's corner lands on the system-menu box in the
  // caption.
  const POINT box{win.left + 10, win.top + 12};
  // The system menu lists Restore, Move, Size, Minimize, Maximize, so position 4 is Maximize.
  InputScript script({[] { injectClick(popupItemPoint(4)); }});  // "Ma&ximize"
  harness.click(box);
  const std::vector<WPARAM> chosen = commands(WM_SYSCOMMAND);
  // Counting SC_MAXIMIZE allows other system commands in the log, but exactly one must be it.
  EXPECT_EQ(std::count(chosen.begin(), chosen.end(), SC_MAXIMIZE), 1);
  EXPECT_TRUE(IsZoomed(frame));

  // The frame is restored first, so the rest of the test starts from its normal size.
  ShowWindow(frame, SW_RESTORE);
  const HMENU sys = GetSystemMenu(frame, FALSE);
  while (GetMenuItemCount(sys) > 0) DeleteMenu(sys, 0, MF_BYPOSITION);
  // With the script used up, any popup loop opened by the click or Alt+Space would fail the test.
  harness.click(box);
  harness.pressWith(VK_MENU, VK_SPACE);
  EXPECT_FALSE(topPopupWindow());
  EXPECT_TRUE(IsWindow(frame));
}

TEST_F(MenuBar, TrackPopupMenuChoosesCascadesAndDismisses) {
  const HMENU volume = CreatePopupMenu();
  AppendMenu(volume, MF_STRING, 2200, "Loud \t(200%)");
  AppendMenu(volume, MF_STRING, 2000, "Mute \t(0%)");
  const HMENU popup = CreatePopupMenu();
  AppendMenu(popup, MF_STRING, 2054, "&Play");
  AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
  // For MF_POPUP the submenu's handle is passed where a command id would go.
  AppendMenu(popup, MF_POPUP, volume.value(), "&Volume");

  {
    // TPM_RIGHTBUTTON lets the right button choose, so this click sends Play (2054).
    InputScript script({[] { injectClick(popupItemPoint(0), MouseButton::Right); }});
    EXPECT_TRUE(TrackPopupMenu(popup, TPM_RIGHTBUTTON, 200, 200, 0, frame, nullptr));
  }
  {
    // Keyboard: "&Volume" by its key cascades; Down to "Mute"; Enter.
    InputScript script({[] {
      headless().inject(InputEvent::keyDown('V'));
      injectKey(VK_DOWN);
      injectKey(VK_RETURN);
    }});
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, 200, 200, 0, frame, nullptr);
  }
  {
    InputScript script({[] { injectKey(VK_ESCAPE); }});
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, 200, 200, 0, frame, nullptr);
  }
  // Runs the queue dry so anything still pending from the three popups reaches the log.
  harness.runUntilIdle();
  // Play from the mouse, Mute from the keyboard, nothing from Escape.
  EXPECT_EQ(commands(), (std::vector<WPARAM>{2054, 2000}));
  DestroyMenu(popup);
}

TEST_F(MenuBar, ATabPutsTextInTheRightHandColumn) {
  const HMENU popup = CreatePopupMenu();
  AppendMenu(popup, MF_STRING, 2200, "Loud \t(200%)");
  AppendMenu(popup, MF_STRING, 2080, "High \t(80%)");
  int rightColumnInk = 0;
  InputScript script({[&] {
    RECT r;
    GetWindowRect(topPopupWindow(), &r);
    // Ink in the right half of the popup, where only the percentages stand.
    for (int y = r.top + 2; y < r.bottom - 2; ++y)
      for (int x = (r.left + r.right) / 2 + 8; x < r.right - 2; ++x)
        if (quenzar::testing::screenPixel(x, y) == GetSysColor(COLOR_MENUTEXT)) ++rightColumnInk;
    // A screenshot is saved only when QUENZAR_SCREENSHOTS names a directory.
    if (const char* dir = std::getenv("QUENZAR_SCREENSHOTS"))
      saveScreenshot(win16::display().screen(), std::filesystem::path(dir) / "popup_menu.png", r);
    injectKey(VK_ESCAPE);
  }});
  TrackPopupMenu(popup, 0, 100, 100, 0, frame, nullptr);
  EXPECT_GT(rightColumnInk, 0);
  DestroyMenu(popup);
}

TEST_F(MenuBar, TheBarShowsAGrayedItemGrayed) {
  EnableMenuItem(GetMenu(frame), 3, MF_BYPOSITION | MF_GRAYED);  // "&Setup"
  // Repaints the bar so the pixels read below show the grayed state.
  DrawMenuBar(frame);
  // Counts pixels of `color` in a 41x13 box around the middle of bar item `index`.
  auto inkOf = [&](int index, COLORREF color) {
    const POINT c = barItemPoint(frame, index);
    int n = 0;
    for (int y = c.y - 6; y <= c.y + 6; ++y)
      for (int x = c.x - 20; x <= c.x + 20; ++x)
        if (quenzar::testing::screenPixel(x, y) == color) ++n;
    return n;
  };
  EXPECT_GT(inkOf(3, GetSysColor(COLOR_GRAYTEXT)), 0);
  EXPECT_EQ(inkOf(3, GetSysColor(COLOR_MENUTEXT)), 0);
  // File still shows text-coloured ink, so Setup's zero count is not merely an undrawn bar.
  EXPECT_GT(inkOf(0, GetSysColor(COLOR_MENUTEXT)), 0);
  if (const char* dir = std::getenv("QUENZAR_SCREENSHOTS")) {
    RECT win;
    GetWindowRect(frame, &win);
    saveScreenshot(win16::display().screen(), std::filesystem::path(dir) / "menu_bar_grayed.png", win);
  }
}

// A frame too narrow for its bar: the items wrap onto more rows, shown and drawn, and the client
// area gives up the room, as WM_SIZE tells; wide again, the bar is one row.
TEST_F(MenuBar, ANarrowFrameWrapsItsBarAndTheClientAreaMakesRoom) {
  const int oneRow = clientTop(frame);
  windows->clear();
  // 200 pixels is too narrow for the six items on one row.
  resize(frame, 200, 300);
  harness.runUntilIdle();
  const int wrapped = clientTop(frame);
  EXPECT_GT(wrapped, oneRow);
  RECT client;
  GetClientRect(frame, &client);
  // The client height is the window's 300 less the caption and wrapped bar above it and the frame
  // border below.
  EXPECT_EQ(client.bottom, 300 - wrapped - GetSystemMetrics(SM_CYFRAME));
  LPARAM lastSize = 0;
  for (const Received& r : windows->log)
    if (r.hwnd == frame && r.message == WM_SIZE) lastSize = r.lParam;
  // The last WM_SIZE carries the new client height in the high word of lParam.
  EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(lastSize)), client.bottom);

  const POINT first = barItemPoint(frame, 0), last = barItemPoint(frame, 5);
  RECT win;
  GetWindowRect(frame, &win);
  EXPECT_GT(last.y, first.y) << "\">>\" is on a later row";
  EXPECT_LT(last.y, win.top + wrapped) << "within the bar";
  EXPECT_LT(last.x, win.right);
  EXPECT_GT(inkAround(last, GetSysColor(COLOR_MENUTEXT)), 0) << "the later row is drawn";
  if (const char* dir = std::getenv("QUENZAR_SCREENSHOTS"))
    saveScreenshot(win16::display().screen(), std::filesystem::path(dir) / "menu_bar_wrapped.png", win);

  // Wide again, the client top and ">>" return to their one-row places.
  resize(frame, 600, 400);
  EXPECT_EQ(clientTop(frame), oneRow);
  EXPECT_EQ(barItemPoint(frame, 5).y, first.y);
}

// Items on a later row answer the mouse and the keyboard; a menu opens under its own title's
// row.
TEST_F(MenuBar, ItemsOnALaterRowAnswerClicksAndKeys) {
  // At this width Setup and ">>" sit on a later row than File.
  resize(frame, 200, 300);
  harness.runUntilIdle();
  harness.click(barItemPoint(frame, 3));  // "&Setup"
  harness.click(barItemPoint(frame, 5));  // ">>"
  InputScript arrows({[] {
    injectKey(VK_RIGHT);
    injectKey(VK_RIGHT);
    injectKey(VK_RIGHT);
    injectKey(VK_RETURN);
  }});
  // Trace: Alt highlights File, three Rights pass Movie and Window onto Setup, Enter sends 1006;
  // then Alt+S matches "&Setup" directly, giving the list 1006, 13, 1006, 1006.
  harness.press(VK_MENU);
  harness.pressWith(VK_MENU, 'S');
  EXPECT_EQ(commands(), (std::vector<WPARAM>{1006, 13, 1006, 1006}));

  RECT popup{};
  // The step reads the File popup's rect while it is open, then two Escapes close it and leave the
  // bar.
  InputScript look({[&] {
    GetWindowRect(topPopupWindow(), &popup);
    injectKey(VK_ESCAPE);
    injectKey(VK_ESCAPE);
  }});
  harness.click(barItemPoint(frame, 0));  // "&File"
  const POINT file = barItemPoint(frame, 0), setup = barItemPoint(frame, 3);
  // The popup's top lies below File's middle and above Setup's, so it drops from File's row over
  // the next one.
  EXPECT_GT(popup.top, file.y);
  EXPECT_LT(popup.top, setup.y) << "the File menu drops from its own row, over the next";
}

// A program that adds items to its bar calls DrawMenuBar, which lays the frame out again when
// the bar needs more rows; the added items answer clicks. Another menu set takes one row again.
TEST_F(MenuBar, DrawMenuBarMakesRoomForItemsAdded) {
  const int oneRow = clientTop(frame);
  const HMENU bar = GetMenu(frame);
  // Eight items with ids 3000 to 3007 follow the six already there, at positions 6 to 13.
  for (UINT id = 3000; id < 3008; ++id) AppendMenu(bar, MF_STRING, id, "Another item");
  DrawMenuBar(frame);
  harness.runUntilIdle();
  EXPECT_GT(clientTop(frame), oneRow);
  // Position 13 is the last item added, so the click sends 3007.
  harness.click(barItemPoint(frame, 13));
  EXPECT_EQ(commands(), std::vector<WPARAM>{3007});
  // CancelMenu's single item fits on one row, so SetMenu alone brings the client top back.
  SetMenu(frame, LoadMenu(instance, "CancelMenu"));
  EXPECT_EQ(clientTop(frame), oneRow);
}

}  // namespace
