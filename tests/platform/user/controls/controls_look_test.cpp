/*
 * Draws the standard controls onto the screen framebuffer and checks chosen pixels against the
 * system colours: borders, selections, scroll bar parts, a held arrow and a dropped combo list. A
 * second test has the parent answer WM_CTLCOLOR and checks that only the edit it answered for
 * takes the brush and text colour. Setting QUENZAR_CONTROLS_SCREENSHOT saves the whole screen plus
 * four-times zooms of four regions, and the framebuffer is put back before any pixel is checked.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../frame_screenshot.h"
#include "control_fixture.h"
#include "display/display.h"
#include "display/screenshot.h"
#include "win16/gdi.h"

using namespace win16;
using quenzar::testing::ControlTest;
using quenzar::testing::Received;
using quenzar::testing::screenshotNote;

namespace {

// Framebuffer rows hold 4 bytes per pixel in blue, green, red order, so bytes {10, 20, 30, x} read
// back as RGB(30, 20, 10).
COLORREF pixel(POINT p) {
  const Framebuffer& fb = display().screen();
  const BYTE* px = fb.row(p.y) + p.x * 4;
  return RGB(px[2], px[1], px[0]);
}

class ControlsLook : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // A class background given as a colour index plus one paints the parent in the window colour;
    // the invalidation makes it repaint with that brush.
    SetClassWord(parent, GCW_HBRBACKGROUND, COLOR_WINDOW + 1);
    InvalidateRect(parent, nullptr, TRUE);
  }
  // Ten items are more than the dropped list shows, and index 1 ("Targa") is chosen so the field
  // has text to draw.
  HWND combo(RECT r) {
    const HWND h = make("COMBOBOX", nullptr, CBS_DROPDOWNLIST | WS_VSCROLL, r);
    for (const char* s : {"Bitmap", "Targa", "GIF", "PCX", "JPEG", "PNG", "TIFF", "ICO", "CUR", "WMF"})
      SendMessage(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendMessage(h, CB_SETCURSEL, 1, 0);
    return h;
  }
};

// Every control in each of its looks: normal, focused with a selection, greyed, pressed and
// dropped. Set QUENZAR_CONTROLS_SCREENSHOT to a file name to keep a picture of it.
TEST_F(ControlsLook, EachControlInEachLook) {
  // Each control gets its own id from 1 to 8, so notifications from different controls can be told
  // apart.
  const HWND plain = make("EDIT", "Normal edit", WS_BORDER | ES_AUTOHSCROLL, {10, 10, 150, 34}, 1);
  const HWND focused = make("EDIT", "Selected text", WS_BORDER | ES_AUTOHSCROLL, {10, 44, 150, 68}, 2);
  const HWND greyed = make("EDIT", "Greyed edit", WS_BORDER | ES_AUTOHSCROLL | WS_DISABLED, {10, 78, 150, 102}, 3);
  const HWND list = make("LISTBOX", nullptr, LBS_STANDARD, {10, 112, 150, 212}, 4);
  for (const char* s : {"[..]", "[clips]", "[-c-]", "a.avi", "b.avi", "c.wav", "d.mid", "e.avi", "f.avi"})
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessage(list, LB_SETCURSEL, 3, 0);
  const HWND greyList = make("LISTBOX", nullptr, LBS_STANDARD | WS_DISABLED, {160, 112, 300, 180}, 5);
  SendMessage(greyList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("greyed list"));
  SendMessage(greyList, LB_SETCURSEL, 0, 0);
  // The heights asked for are the dropped lists' heights, so these two combo boxes can overlap in
  // their rectangles while their one-line fields do not.
  const HWND closed = combo({160, 10, 300, 120});
  const HWND greyCombo = combo({160, 44, 300, 150});
  EnableWindow(greyCombo, FALSE);
  const HWND vbar = make("SCROLLBAR", nullptr, SBS_VERT, {320, 10, 337, 200}, 6);
  SetScrollRange(vbar, SB_CTL, 0, 100, FALSE);
  SetScrollPos(vbar, SB_CTL, 30, TRUE);
  const HWND hbar = make("SCROLLBAR", nullptr, SBS_HORZ, {350, 10, 550, 27}, 7);
  SetScrollRange(hbar, SB_CTL, 0, 10, TRUE);
  const HWND greyBar = make("SCROLLBAR", nullptr, SBS_HORZ | WS_DISABLED, {350, 40, 550, 57}, 8);
  SetScrollRange(greyBar, SB_CTL, 0, 10, TRUE);
  const HWND dropped = combo({350, 70, 500, 200});
  harness.runUntilIdle();
  const HWND bars = windows->topLevel("Window bars", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE,
                                      {380, 260, 600, 440}, parent);
  harness.runUntilIdle();

  SetFocus(focused);
  // Selects the first 8 characters, "Selected", so the highlight checked below lies inside the
  // text.
  SendMessage(focused, EM_SETSEL, 0, MAKELPARAM(0, 8));
  harness.runUntilIdle();
  // The horizontal bar's right arrow held down.
  harness.mouseMove(at(hbar, 190, 8));
  harness.mouseDown(at(hbar, 190, 8));
  harness.runUntilIdle();
  SendMessage(dropped, CB_SHOWDROPDOWN, TRUE, 0);
  harness.runUntilIdle();

  if (const char* file = std::getenv("QUENZAR_CONTROLS_SCREENSHOT")) {
    saveScreenshot(display().screen(), file);
    // Four times larger views of parts of the screen, for looking at single pixels.
    Framebuffer& fb = display().screen();
    // The zoom overwrites the framebuffer in place, so a full copy is kept to read from and to
    // restore.
    std::vector<BYTE> original;
    for (int y = 0; y < fb.height(); ++y) original.insert(original.end(), fb.row(y), fb.row(y) + fb.width() * 4);
    // Output pixel (x, y) copies source pixel (corner.x + x / 4, corner.y + y / 4): with corner
    // {30, 50}, output (9, 5) reads (32, 51).
    const POINT corners[] = {{30, 50}, {200, 50}, {330, 40}, {410, 300}};
    for (std::size_t part = 0; part < std::size(corners); ++part) {
      for (int y = 0; y < fb.height(); ++y)
        for (int x = 0; x < fb.width(); ++x) {
          const std::size_t from =
              static_cast<std::size_t>((corners[part].y + y / 4) * fb.width() + corners[part].x + x / 4) * 4;
          std::memcpy(fb.row(y) + x * 4, &original[from], 4);
        }
      saveScreenshot(fb, std::string(file) + ".zoom" + std::to_string(part) + ".png");
    }
    // Restores the real screen so the pixel checks below do not see a zoomed picture.
    for (int y = 0; y < fb.height(); ++y)
      std::memcpy(fb.row(y), &original[static_cast<std::size_t>(y * fb.width() * 4)],
                  static_cast<std::size_t>(fb.width() * 4));
  }

  const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
  EXPECT_EQ(pixel(at(plain, 0, 0)), white) << screenshotNote();
  // Client coordinate x = -1 is one pixel outside the client area, on the border.
  EXPECT_EQ(pixel(at(plain, -1, 5)), black);  // the border
  EXPECT_EQ(pixel(at(focused, 4, 11)), GetSysColor(COLOR_HIGHLIGHT));
  // Item 3 is selected, so the row at 3 times the item height plus one lies inside its highlighted
  // band.
  EXPECT_EQ(pixel(at(list, 1, 3 * static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0)) + 1)),
            GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(pixel(at(vbar, 8, 100)), GetSysColor(COLOR_SCROLLBAR));
  EXPECT_EQ(pixel(at(vbar, 0, 100)), black);
  EXPECT_EQ(pixel(at(vbar, 1, 1)), GetSysColor(COLOR_BTNHIGHLIGHT));  // the up arrow's raised edge
  EXPECT_EQ(pixel(at(hbar, 184, 1)), GetSysColor(COLOR_BTNSHADOW));   // the held arrow is pushed
  EXPECT_TRUE(SendMessage(dropped, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_TRUE(IsWindow(greyed) && IsWindow(bars) && IsWindow(closed));
  harness.mouseUp(at(hbar, 190, 8));
  harness.runUntilIdle();
}

// The handler records each WM_CTLCOLOR as (control, type) from lParam's low and high words, and it
// answers only for edits, with blue text and a yellow brush.
TEST_F(ControlsLook, TheParentsWmCtlColorAnswerPaintsTheControl) {
  const HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
  std::vector<std::pair<HWND, WORD>> asked;
  windows->handler = [&](const Received& r) -> std::optional<LRESULT> {
    if (r.message != WM_CTLCOLOR) return std::nullopt;
    const auto l = static_cast<std::uintptr_t>(r.lParam);
    asked.emplace_back(HWND(LOWORD(l)), HIWORD(l));
    if (HIWORD(l) != CTLCOLOR_EDIT) return std::nullopt;  // the others keep the defaults
    SetTextColor(HDC::fromParam(r.wParam), RGB(0, 0, 255));
    return static_cast<LRESULT>(yellow.param());
  };
  const HWND edit = make("EDIT", "Coloured", WS_BORDER, {10, 10, 150, 34}, 1);
  const HWND list = make("LISTBOX", nullptr, WS_BORDER, {10, 50, 150, 100}, 2);
  const HWND bar = make("SCROLLBAR", nullptr, SBS_HORZ, {10, 110, 150, 127}, 3);
  harness.runUntilIdle();
  EXPECT_EQ(pixel(at(edit, 1, 1)), RGB(255, 255, 0));
  EXPECT_EQ(pixel(at(list, 1, 1)), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(pixel(at(bar, 70, 8)), GetSysColor(COLOR_SCROLLBAR));
  using Asked = std::pair<HWND, WORD>;
  // Each control must have asked its parent at least once, with its own type code.
  for (const Asked& a : {Asked{edit, CTLCOLOR_EDIT}, Asked{list, CTLCOLOR_LISTBOX}, Asked{bar, CTLCOLOR_SCROLLBAR}})
    EXPECT_NE(std::find(asked.begin(), asked.end(), a), asked.end()) << a.second;
  // The handler is cleared and the edit, the only control handed the yellow brush, is destroyed
  // before the brush is deleted.
  windows->handler = nullptr;
  DestroyWindow(edit);
  DeleteObject(yellow);
}

}  // namespace
