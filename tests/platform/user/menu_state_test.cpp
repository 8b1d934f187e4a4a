// Menu objects: templates, item states and their answers, the system menu emptied and restored.
#include <gtest/gtest.h>

#include <string>

#include "menu_fixtures.h"
#include "recording_window.h"

using namespace win16;
using quenzar::testing::PlatformTest;
using quenzar::testing::RecordingWindows;

namespace {

class MenuState : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    instance = CreateModuleInstance("quenzar");
    quenzar::testing::registerAppResources(instance);
  }
  static std::string text(HMENU m, UINT item, UINT flags) {
    char buf[64] = {};
    GetMenuString(m, item, buf, sizeof buf, flags);
    return buf;
  }
  HINSTANCE instance;
};

TEST_F(MenuState, TemplateGivesTheProgramsMenuShapes) {
  const HMENU app = LoadMenu(instance, "AppMenu");  // names match without regard to case
  ASSERT_TRUE(app);
  ASSERT_EQ(GetMenuItemCount(app), 6);
  EXPECT_EQ(text(app, 0, MF_BYPOSITION), "&File");
  EXPECT_EQ(text(app, 4, MF_BYPOSITION), "<<");
  EXPECT_EQ(GetMenuItemID(app, 0), static_cast<UINT>(-1));  // a popup
  EXPECT_EQ(GetMenuItemID(app, 3), 1006u);
  EXPECT_EQ(GetMenuItemID(app, 5), 13u);
  // The last position holds a plain command, so it has no submenu.
  EXPECT_FALSE(GetSubMenu(app, GetMenuItemCount(app) - 1));
  const HMENU movie = GetSubMenu(app, 1);
  ASSERT_EQ(GetMenuItemCount(movie), 11);
  EXPECT_EQ(GetMenuItemID(movie, 7), 17u);
  EXPECT_EQ(GetMenuState(movie, 3, MF_BYPOSITION), MF_SEPARATOR);
  EXPECT_EQ(text(app, 17, MF_BYCOMMAND), "&Convert to Frames");  // found through the submenus
  EXPECT_EQ(GetMenuState(app, 1, MF_BYPOSITION), (11u << 8) | MF_POPUP);

  const HMENU cancel = LoadMenu(instance, "CancelMenu");
  ASSERT_EQ(GetMenuItemCount(cancel), 1);
  EXPECT_EQ(GetMenuItemID(cancel, 0), 18u);
  EXPECT_FALSE(LoadMenu(instance, "NoSuchMenu"));
  EXPECT_TRUE(DestroyMenu(app));
  EXPECT_FALSE(IsMenu(movie));  // destroyed with its parent
}

TEST_F(MenuState, EnableMenuItemAnswersThePreviousState) {
  const HMENU app = LoadMenu(instance, "AppMenu");
  // Start-up grays these in this order; 18 is in no menu of APPMENU.
  for (UINT id : {1003u, 1004u, 9u, 10u, 15u, 11u, 12u, 13u, 14u, 17u})
    EXPECT_EQ(EnableMenuItem(app, id, MF_BYCOMMAND | MF_GRAYED), static_cast<int>(MF_ENABLED)) << id;
  EXPECT_EQ(EnableMenuItem(app, 18, MF_BYCOMMAND | MF_GRAYED), -1);
  EXPECT_EQ(EnableMenuItem(app, 10, MF_BYCOMMAND | MF_ENABLED), static_cast<int>(MF_GRAYED));
  EXPECT_EQ(EnableMenuItem(app, 10, MF_BYCOMMAND | MF_DISABLED), static_cast<int>(MF_ENABLED));
  EXPECT_EQ(GetMenuState(app, 10, MF_BYCOMMAND), MF_DISABLED);
  EXPECT_EQ(EnableMenuItem(app, 3, MF_BYPOSITION | MF_GRAYED), static_cast<int>(MF_ENABLED));
  EXPECT_EQ(EnableMenuItem(app, 6, MF_BYPOSITION | MF_GRAYED), -1);
  EXPECT_EQ(EnableMenuItem(HMENU{}, 10, MF_BYCOMMAND), -1);
  EXPECT_EQ(CheckMenuItem(app, 11, MF_BYCOMMAND | MF_CHECKED), static_cast<int>(MF_UNCHECKED));
  EXPECT_EQ(GetMenuState(app, 11, MF_BYCOMMAND), MF_GRAYED | MF_CHECKED);
  EXPECT_EQ(GetMenuState(app, 99, MF_BYCOMMAND), static_cast<UINT>(-1));
}

TEST_F(MenuState, ItemsAreAddedChangedAndRemoved) {
  const HMENU sub = CreatePopupMenu();
  AppendMenu(sub, MF_STRING, 2200, "Loud \t(200%)");
  const HMENU m = CreatePopupMenu();
  ASSERT_TRUE(AppendMenu(m, MF_STRING, 2054, "&Play"));
  ASSERT_TRUE(AppendMenu(m, MF_SEPARATOR, 0, nullptr));
  ASSERT_TRUE(AppendMenu(m, MF_POPUP, sub.value(), "&Volume"));
  ASSERT_TRUE(InsertMenu(m, 2054, MF_BYCOMMAND, 105, "&Rewind"));  // before Play
  EXPECT_EQ(GetMenuItemID(m, 0), 105u);
  ASSERT_TRUE(ModifyMenu(m, 0, MF_BYPOSITION | MF_GRAYED, 106, "Re&wind"));
  EXPECT_EQ(GetMenuState(m, 106, MF_BYCOMMAND), MF_GRAYED);
  EXPECT_EQ(text(m, 2200, MF_BYCOMMAND), "Loud \t(200%)");
  EXPECT_FALSE(AppendMenu(m, MF_POPUP, 0xFFF0, "bad"));  // not a menu
  EXPECT_FALSE(AppendMenu(m, MF_POPUP, m.value(), "itself"));
  ASSERT_TRUE(RemoveMenu(m, 3, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(sub));  // removed, not destroyed
  ASSERT_TRUE(AppendMenu(m, MF_POPUP, sub.value(), "&Volume"));
  ASSERT_TRUE(DeleteMenu(m, 3, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(sub));
  EXPECT_FALSE(DeleteMenu(m, 3, MF_BYPOSITION));
  EXPECT_EQ(GetMenuItemCount(m), 3);
}

TEST_F(MenuState, SystemMenuEmptiedByPositionAndRestored) {
  RecordingWindows windows;
  const HWND frame = windows.topLevel("Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {0, 0, 400, 300});
  HMENU sys = GetSystemMenu(frame, FALSE);
  ASSERT_EQ(GetMenuItemCount(sys), 7);  // Restore Move Size Minimize Maximize, separator, Close
  EXPECT_EQ(GetMenuItemID(sys, 6), static_cast<UINT>(SC_CLOSE));
  EXPECT_EQ(GetSystemMenu(frame, FALSE), sys);  // the window's own copy, every time
  // As the export does: delete by position from the item count down to 0.
  for (int i = GetMenuItemCount(sys); i >= 0; --i) DeleteMenu(sys, static_cast<UINT>(i), MF_BYPOSITION);
  EXPECT_EQ(GetMenuItemCount(GetSystemMenu(frame, FALSE)), 0);

  // An emptied system menu offers nothing: closing through it is not carried out.
  SendMessage(frame, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(IsWindow(frame));

  EXPECT_FALSE(GetSystemMenu(frame, TRUE));
  sys = GetSystemMenu(frame, FALSE);
  EXPECT_EQ(GetMenuItemCount(sys), 7);
  EXPECT_EQ(GetMenuState(sys, SC_RESTORE, MF_BYCOMMAND), MF_GRAYED);  // the window is not minimised
  SendMessage(frame, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(frame));
}

TEST_F(MenuState, SetMenuMakesRoomForTheBar) {
  RecordingWindows windows;
  const HWND frame = windows.topLevel("Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {0, 0, 400, 300});
  RECT before, after;
  GetClientRect(frame, &before);
  ASSERT_TRUE(SetMenu(frame, LoadMenu(instance, "AppMenu")));
  GetClientRect(frame, &after);
  EXPECT_EQ(before.bottom - after.bottom, GetSystemMetrics(SM_CYMENU));
  EXPECT_TRUE(windows.count(frame, WM_SIZE) >= 2);
  ASSERT_TRUE(SetMenu(frame, HMENU{}));
  GetClientRect(frame, &after);
  EXPECT_EQ(after.bottom, before.bottom);
  EXPECT_FALSE(SetMenu(frame, HMENU(WORD{0x7777})));
}

}  // namespace
