/*
 * Gives each controls test a fresh module instance with the toolbar and trackbar classes
 * registered. It also makes a visible 320 x 120 popup parent whose window procedure appends every
 * WM_COMMAND and WM_HSCROLL it receives to the static reports list. Children are made under that
 * parent, and the harness runs until idle after each creation so they are painted before anything
 * is read back. TearDown destroys the parent, then checks that the shared control objects' user
 * counts fell to zero and that their GDI objects were freed.
 */
#include "controls_fixture.h"

#include <cstdlib>
#include <filesystem>

#include "controls/shared/control_shared.h"
#include "controls/toolbar/toolbar_shared.h"
#include "controls/toolbar/toolbar_window.h"
#include "controls/trackbar/trackbar_window.h"
#include "display/display.h"
#include "display/screenshot.h"
#include "win16/kernel.h"

namespace quenzar::testing {

using namespace win16;

// Static so that RecorderProc, a free function, can append to it; SetUp clears it for each test
// because it outlives the fixture.
std::vector<Report> ControlsTest::reports;

namespace {

LRESULT RecorderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND || message == WM_HSCROLL) ControlsTest::reports.push_back({message, wParam, lParam});
  // Children asking for WM_CTLCOLOR get the stock light grey brush, so their background is a known
  // colour.
  if (message == WM_CTLCOLOR) return static_cast<LRESULT>(GetStockObject(LTGRAY_BRUSH).param());
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

void ControlsTest::SetUp() {
  HarnessTest::SetUp();
  reports.clear();
  instance = CreateModuleInstance("CTRLTEST");
  ASSERT_TRUE(RegisterToolbarClass(instance));
  ASSERT_TRUE(RegisterTrackbarClass(instance));
  WNDCLASS wc;
  wc.lpfnWndProc = RecorderProc;
  wc.hInstance = instance;
  wc.hbrBackground = HBRUSH(static_cast<WORD>(COLOR_WINDOW + 1));
  wc.lpszClassName = "ControlsTestParent";
  RegisterClass(&wc);
  parent = CreateWindow("ControlsTestParent", nullptr, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 320, 120, HWND{},
                        HMENU{}, instance, nullptr);
  harness.runUntilIdle();
}

void ControlsTest::TearDown() {
  if (IsWindow(parent)) DestroyWindow(parent);
  // Destruction messages are run through before the shared counts are checked.
  harness.runUntilIdle();
  // Every shared object went with the last control that used it.
  EXPECT_EQ(controlShared.ditherUsers, 0);
  EXPECT_EQ(controlShared.thumbUsers, 0);
  EXPECT_EQ(toolbarShared.toolbarUsers, 0);
  EXPECT_FALSE(controlShared.ditherBrush);
  EXPECT_FALSE(toolbarShared.glyphDC);
  ResetProgramRecords();
  HarnessTest::TearDown();
}

HWND ControlsTest::child(const char* className, DWORD style, int x, int y, int width, int height, WORD id) {
  const HWND window = CreateWindow(className, nullptr, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
                                   HMENU(id), instance, nullptr);
  harness.runUntilIdle();
  return window;
}

POINT ControlsTest::onScreen(HWND window, POINT client) {
  ClientToScreen(window, &client);
  return client;
}

COLORREF ControlsTest::pixel(HWND window, int x, int y) {
  const POINT p = onScreen(window, POINT{x, y});
  // Reading through a display DC gives what the screen shows, overlapping windows included, not
  // what the window alone drew.
  const HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  const COLORREF colour = GetPixel(screen, p.x, p.y);
  DeleteDC(screen);
  return colour;
}

void ControlsTest::shot(HWND window, const std::string& name) {
  const char* dir = std::getenv("QUENZAR_SHOTS");
  if (!dir) return;
  RECT r;
  GetWindowRect(window, &r);
  std::filesystem::create_directories(dir);
  saveScreenshot(win16::display().screen(), std::filesystem::path(dir) / (name + ".png"), r);
}

}  // namespace quenzar::testing
