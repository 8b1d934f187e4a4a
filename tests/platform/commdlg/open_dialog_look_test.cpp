// The Open dialog's layout: every control inside the dialog and clear of the others, each label
// wide enough for its text. Set QUENZAR_DIALOG_SHOT to a PNG path to look at it.
#include <gtest/gtest.h>
#include <strings.h>

#include <algorithm>
#include <cstdlib>

#include "commdlg/open_dialog_layout.h"
#include "display/display.h"
#include "display/screenshot.h"
#include "open_dialog_fixture.h"
#include "win16/gdi.h"

using namespace win16;

namespace quenzar::testing {
namespace {

bool overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST_F(OpenDialogTest, ControlsStayApartInsideTheDialogAndLabelsFitTheirText) {
  ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;  // the read-only box shows too
  std::vector<std::pair<std::string, RECT>> controls;
  std::vector<std::string> clipped;
  RECT client{};
  run({[&] {
    const HWND d = dialog();
    GetWindowRect(d, &client);
    if (const char* shot = std::getenv("QUENZAR_DIALOG_SHOT")) saveScreenshot(display().screen(), shot, client);
    GetClientRect(d, &client);
    ClientToScreen(d, reinterpret_cast<POINT*>(&client.left));
    ClientToScreen(d, reinterpret_cast<POINT*>(&client.right));
    const HDC dc = GetDC(d);
    SelectObject(dc, HGDIOBJ::fromParam(static_cast<std::uintptr_t>(SendMessage(d, WM_GETFONT, 0, 0))));
    for (HWND c = GetWindow(d, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      if (!IsWindowVisible(c)) continue;
      RECT r;
      GetWindowRect(c, &r);
      const std::string label = text(c);
      controls.emplace_back(label.empty() ? "#" + std::to_string(GetDlgCtrlID(c)) : label, r);
      char cls[16] = {};
      GetClassName(c, cls, sizeof cls);
      if (strcasecmp(cls, "Static") == 0 || strcasecmp(cls, "Button") == 0) {
        const int width = LOWORD(GetTextExtent(dc, label.c_str(), static_cast<int>(label.size())));
        if (width > r.right - r.left) clipped.push_back(label);
      }
    }
    ReleaseDC(d, dc);
    key(VK_ESCAPE);
  }});
  EXPECT_TRUE(clipped.empty()) << clipped.front();
  ASSERT_EQ(controls.size(), 13u);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const RECT& r = controls[i].second;
    EXPECT_TRUE(r.left >= client.left && r.top >= client.top && r.right <= client.right && r.bottom <= client.bottom)
        << controls[i].first;
    for (std::size_t j = i + 1; j < controls.size(); ++j)
      EXPECT_FALSE(overlap(r, controls[j].second)) << controls[i].first << " and " << controls[j].first;
  }
}

// The file types drop down in full: the list is tall enough for all four of the program's types,
// with no scroll bar over them.
TEST_F(OpenDialogTest, TheFileTypesListDropsDownWithEveryTypeInView) {
  LRESULT types = 0, rowsInView = 0;
  BOOL dropped = FALSE;
  run({
      [&] { keyWith(VK_MENU, 'T'); },
      [&] { keyWith(VK_MENU, VK_DOWN); },
      [&] {
        const HWND box = item(open_dialog::kTypeBox);
        dropped = static_cast<BOOL>(SendMessage(box, CB_GETDROPPEDSTATE, 0, 0));
        types = SendMessage(box, CB_GETCOUNT, 0, 0);
        RECT field;
        GetWindowRect(box, &field);
        const HWND list = WindowFromPoint(POINT{field.left + 4, field.bottom + 4});
        RECT inside;
        GetClientRect(list, &inside);
        rowsInView = inside.bottom / std::max<LRESULT>(1, SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
        key(VK_ESCAPE);
      },
      [&] { key(VK_ESCAPE); },
  });
  ASSERT_TRUE(dropped);
  EXPECT_EQ(types, 4);
  EXPECT_GE(rowsInView, types);
}

}  // namespace
}  // namespace quenzar::testing
