/*
 * Checks the resources that RegisterAppResources attaches to a module instance: the menus, the
 * accelerator table and the strings, looked up by the names and IDs the program asks for. The
 * fixture runs the harness setup first, then creates the instance and registers the resources on
 * it, so each test loads from its own instance.
 */
#include "resources/app_resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "menu_text.h"
#include "win16/kernel.h"
#include "win16/user.h"

using namespace win16;

namespace {

class AppResources : public quenzar::testing::HarnessTest {
 protected:
  void SetUp() override {
    HarnessTest::SetUp();
    instance = CreateModuleInstance("QUENZAR");
    RegisterAppResources(instance);
  }
  HINSTANCE instance;
};

using quenzar::testing::MenuItemTexts;

TEST_F(AppResources, MenusLoadByTheNamesTheProgramAsksFor) {
  const HMENU bar = LoadMenu(instance, "AppMenu");
  ASSERT_TRUE(bar);
  EXPECT_EQ(MenuItemTexts(bar), (std::vector<std::string>{"&File", "&Movie", "&Window", "&Setup", "<<", ">>"}));
  // The last position holds a plain command, so the MDI client gets no window menu.
  EXPECT_FALSE(GetSubMenu(bar, GetMenuItemCount(bar) - 1));
  // "<<" gives 14 and ">>" gives 13, the same IDs that close the Movie menu in reverse order.
  EXPECT_EQ(GetMenuItemID(bar, 4), 14u);
  EXPECT_EQ(GetMenuItemID(bar, 5), 13u);
  const HMENU movie = GetSubMenu(bar, 1);
  std::vector<UINT> ids;
  for (int i = 0; i < GetMenuItemCount(movie); ++i) ids.push_back(GetMenuItemID(movie, i));
  EXPECT_EQ(ids, (std::vector<UINT>{10, 15, 9, 0, 11, 12, 0, 17, 0, 13, 14}));
  const HMENU cancel = LoadMenu(instance, "CancelMenu");
  EXPECT_EQ(MenuItemTexts(cancel), (std::vector<std::string>{"&Cancel"}));
  // 18 is also the command Ctrl+C sends in the accelerator test.
  EXPECT_EQ(GetMenuItemID(cancel, 0), 18u);
  DestroyMenu(bar);
  DestroyMenu(cancel);
}

TEST_F(AppResources, AcceleratorsGiveTheirCommands) {
  const HACCEL accel = LoadAccelerators(instance, "AppAccel");
  ASSERT_TRUE(accel);
  // Static so that the captureless lambda, which must convert to a window procedure pointer, can
  // still reach it; it is cleared because it outlives each run.
  static std::vector<WPARAM> commands;
  commands.clear();
  WNDCLASS wc;
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_COMMAND) commands.push_back(LOWORD(w));
    return DefWindowProc(h, m, w, l);
  };
  wc.lpszClassName = "Target";
  RegisterClass(&wc);
  const HWND target = CreateWindow("Target", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, HWND{}, HMENU{},
                                   HINSTANCE{}, nullptr);
  // Traced through the table, Ctrl+C, F, P and S give 18, 17, 10 and 9 in that order.
  for (const char key : {'C', 'F', 'P', 'S'}) {
    harness.keyDown(VK_CONTROL);
    harness.keyDown(static_cast<UINT>(key));
    harness.keyUp(static_cast<UINT>(key));
    harness.keyUp(VK_CONTROL);
    MSG m;
    while (PeekMessage(&m, HWND{}, 0, 0, PM_REMOVE))
      if (!TranslateAccelerator(target, accel, &m)) DispatchMessage(&m);
  }
  EXPECT_EQ(commands, (std::vector<WPARAM>{18, 17, 10, 9}));
}

TEST_F(AppResources, TheModeLineStrings) {
  char text[40];
  // 17 is the number of characters copied.
  EXPECT_EQ(LoadString(instance, 352, text, sizeof text), 17);
  EXPECT_STREQ(text, "386 Enhanced mode");
  EXPECT_GT(LoadString(instance, 353, text, sizeof text), 0);
  EXPECT_STREQ(text, "WLO Compatibilty mode");
  // Zero means the table holds no string under 355.
  EXPECT_EQ(LoadString(instance, 355, text, sizeof text), 0);
}

}  // namespace
