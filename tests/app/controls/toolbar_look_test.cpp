// How toolbar buttons look in each state, against small pixel references, and how the drawing
// follows a change of the system colours.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/control_messages.h"
#include "controls/shared/control_shared.h"
#include "controls_fixture.h"
#include "win16/gdi.h"
#include "win16/user.h"

namespace quenzar::testing {
namespace {

using namespace win16;

// One character a pixel: K black, D dark grey, G light grey, W white, ? anything else.
char Letter(COLORREF c) {
  // Colours are matched exactly, so any other shade, as after a scheme change, shows as '?'.
  switch (c) {
    case RGB(0, 0, 0): return 'K';
    case RGB(128, 128, 128): return 'D';
    case RGB(192, 192, 192): return 'G';
    case RGB(255, 255, 255): return 'W';
    default: return '?';
  }
}

struct Look {
  const char* name;
  // The button's state bits as given when it is added.
  std::uint8_t state;
  std::vector<std::string> picture;  // 23 x 22, top row first
};

class ToolbarLook : public ControlsTest {
 protected:
  // Reads the button at a position, not a command, one pixel at a time from the screen, into one
  // string per row. Separators take the odd positions, so look i is at 2 * i.
  std::vector<std::string> picture(HWND toolbar, int position) {
    RECT r;
    send(toolbar, TOOLBAR_GETBUTTONRECT, position, reinterpret_cast<LPARAM>(&r));
    std::vector<std::string> rows;
    for (int y = r.top; y < r.bottom; ++y) {
      std::string row;
      for (int x = r.left; x < r.right; ++x) row += Letter(pixel(toolbar, x, y));
      rows.push_back(row);
    }
    return rows;
  }
};

// Looked at, each: the play image up; pressed (down, moved one pixel right and down); checked
// (down, moved, the checkerboard around the image); greyed (etched in highlight and shadow);
// greyed and checked (down, etched, the checkerboard over the highlight copy); indeterminate (up,
// the shadow copy alone, the checkerboard around it).
const Look kLooks[] = {
    {"up",
     BUTTON_ENABLED,
     {
         "GKKKKKKKKKKKKKKKKKKKKKG", "KWWWWWWWWWWWWWWWWWWWWDK", "KWGGGGGGGGGGGGGGGGGGDDK", "KWGGGGGGGGGGGGGGGGGGDDK",
         "KWGGGGGGGGGGGGGGGGGGDDK", "KWGGGGGGGGGGGGGGGGGGDDK", "KWGGGGKGGGGGGGGGGGGGDDK", "KWGGGGKKKGGGGGGGGGGGDDK",
         "KWGGGGKKKKKGGGGGGGGGDDK", "KWGGGGKKKKKKKGGGGGGGDDK", "KWGGGGKKKKKKKKKGGGGGDDK", "KWGGGGKKKKKKKGGGGGGGDDK",
         "KWGGGGKKKKKGGGGGGGGGDDK", "KWGGGGKKKGGGGGGGGGGGDDK", "KWGGGGKGGGGGGGGGGGGGDDK", "KWGGGGGGGGGGGGGGGGGGDDK",
         "KWGGGGGGGGGGGGGGGGGGDDK", "KWGGGGGGGGGGGGGGGGGGDDK", "KWGGGGGGGGGGGGGGGGGGDDK", "KWDDDDDDDDDDDDDDDDDDDDK",
         "KDDDDDDDDDDDDDDDDDDDDDK", "GKKKKKKKKKKKKKKKKKKKKKG",
     }},
    {"pressed",
     BUTTON_ENABLED | BUTTON_PRESSED,
     {
         "GKKKKKKKKKKKKKKKKKKKKKG", "KDDDDDDDDDDDDDDDDDDDDDK", "KDGGGGGGGGGGGGGGGGGGGGK", "KDGGGGGGGGGGGGGGGGGGGGK",
         "KDGGGGGGGGGGGGGGGGGGGGK", "KDGGGGGGGGGGGGGGGGGGGGK", "KDGGGGGGGGGGGGGGGGGGGGK", "KDGGGGGKGGGGGGGGGGGGGGK",
         "KDGGGGGKKKGGGGGGGGGGGGK", "KDGGGGGKKKKKGGGGGGGGGGK", "KDGGGGGKKKKKKKGGGGGGGGK", "KDGGGGGKKKKKKKKKGGGGGGK",
         "KDGGGGGKKKKKKKGGGGGGGGK", "KDGGGGGKKKKKGGGGGGGGGGK", "KDGGGGGKKKGGGGGGGGGGGGK", "KDGGGGGKGGGGGGGGGGGGGGK",
         "KDGGGGGGGGGGGGGGGGGGGGK", "KDGGGGGGGGGGGGGGGGGGGGK", "KDGGGGGGGGGGGGGGGGGGGGK", "KDGGGGGGGGGGGGGGGGGGGGK",
         "KDGGGGGGGGGGGGGGGGGGGGK", "GKKKKKKKKKKKKKKKKKKKKKG",
     }},
    {"checked",
     BUTTON_ENABLED | BUTTON_CHECKED,
     {
         "GKKKKKKKKKKKKKKKKKKKKKG", "KDDDDDDDDDDDDDDDDDDDDDK", "KDGWGWGWGWGWGWGWGWGWGGK", "KDWGWGWGWGWGWGWGWGWGWGK",
         "KDGWGWGWGWGWGWGWGWGWGGK", "KDWGWGWGWGWGWGWGWGWGWGK", "KDGWGWGWGWGWGWGWGWGWGGK", "KDWGWGWKWGWGWGWGWGWGWGK",
         "KDGWGWGKKKGWGWGWGWGWGGK", "KDWGWGWKKKKKWGWGWGWGWGK", "KDGWGWGKKKKKKKGWGWGWGGK", "KDWGWGWKKKKKKKKKWGWGWGK",
         "KDGWGWGKKKKKKKGWGWGWGGK", "KDWGWGWKKKKKWGWGWGWGWGK", "KDGWGWGKKKGWGWGWGWGWGGK", "KDWGWGWKWGWGWGWGWGWGWGK",
         "KDGWGWGWGWGWGWGWGWGWGGK", "KDWGWGWGWGWGWGWGWGWGWGK", "KDGWGWGWGWGWGWGWGWGWGGK", "KDWGWGWGWGWGWGWGWGWGWGK",
         "KDGGGGGGGGGGGGGGGGGGGGK", "GKKKKKKKKKKKKKKKKKKKKKG",
     }},
    {"greyed",
     0,
     {
         "GKKKKKKKKKKKKKKKKKKKKKG", "KWWWWWWWWWWWWWWWWWWWWDK", "KWGGGGGGGGGGGGGGGGGGDDK", "KWGGGGGGGGGGGGGGGGGGDDK",
         "KWGGGGGGGGGGGGGGGGGGDDK", "KWGGGGGGGGGGGGGGGGGGDDK", "KWGGGGDGGGGGGGGGGGGGDDK", "KWGGGGDDDGGGGGGGGGGGDDK",
         "KWGGGGDDDDDGGGGGGGGGDDK", "KWGGGGDDDDDDDGGGGGGGDDK", "KWGGGGDDDDDDDDDGGGGGDDK", "KWGGGGDDDDDDDWWWGGGGDDK",
         "KWGGGGDDDDDWWWGGGGGGDDK", "KWGGGGDDDWWWGGGGGGGGDDK", "KWGGGGDWWWGGGGGGGGGGDDK", "KWGGGGGWGGGGGGGGGGGGDDK",
         "KWGGGGGGGGGGGGGGGGGGDDK", "KWGGGGGGGGGGGGGGGGGGDDK", "KWGGGGGGGGGGGGGGGGGGDDK", "KWDDDDDDDDDDDDDDDDDDDDK",
         "KDDDDDDDDDDDDDDDDDDDDDK", "GKKKKKKKKKKKKKKKKKKKKKG",
     }},
    {"greyed and checked",
     BUTTON_CHECKED,
     {
         "GKKKKKKKKKKKKKKKKKKKKKG", "KDDDDDDDDDDDDDDDDDDDDDK", "KDGWGWGWGWGWGWGWGWGWGGK", "KDWGWGWGWGWGWGWGWGWGWGK",
         "KDGWGWGWGWGWGWGWGWGWGGK", "KDWGWGWGWGWGWGWGWGWGWGK", "KDGWGWGWGWGWGWGWGWGWGGK", "KDWGWGWDWGWGWGWGWGWGWGK",
         "KDGWGWGDDDGWGWGWGWGWGGK", "KDWGWGWDDDDDWGWGWGWGWGK", "KDGWGWGDDDDDDDGWGWGWGGK", "KDWGWGWDDDDDDDDDWGWGWGK",
         "KDGWGWGDDDDDDDWWWWGWGGK", "KDWGWGWDDDDDWWWGWGWGWGK", "KDGWGWGDDDWWWWGWGWGWGGK", "KDWGWGWDWWWGWGWGWGWGWGK",
         "KDGWGWGWWWGWGWGWGWGWGGK", "KDWGWGWGWGWGWGWGWGWGWGK", "KDGWGWGWGWGWGWGWGWGWGGK", "KDWGWGWGWGWGWGWGWGWGWGK",
         "KDGGGGGGGGGGGGGGGGGGGGK", "GKKKKKKKKKKKKKKKKKKKKKG",
     }},
    {"indeterminate",
     BUTTON_ENABLED | BUTTON_INDETERMINATE,
     {
         "GKKKKKKKKKKKKKKKKKKKKKG", "KWWWWWWWWWWWWWWWWWWWWDK", "KWWGWGWGWGWGWGWGWGWGWDK", "KWGWGWGWGWGWGWGWGWGWGDK",
         "KWWGWGWGWGWGWGWGWGWGWDK", "KWGWGWGWGWGWGWGWGWGWGDK", "KWWGWGDGWGWGWGWGWGWGWDK", "KWGWGWDDDWGWGWGWGWGWGDK",
         "KWWGWGDDDDDGWGWGWGWGWDK", "KWGWGWDDDDDDDWGWGWGWGDK", "KWWGWGDDDDDDDDDGWGWGWDK", "KWGWGWDDDDDDDWGWGWGWGDK",
         "KWWGWGDDDDDGWGWGWGWGWDK", "KWGWGWDDDWGWGWGWGWGWGDK", "KWWGWGDGWGWGWGWGWGWGWDK", "KWGWGWGWGWGWGWGWGWGWGDK",
         "KWWGWGWGWGWGWGWGWGWGWDK", "KWGWGWGWGWGWGWGWGWGWGDK", "KWWGWGWGWGWGWGWGWGWGWDK", "KWGWGWGWGWGWGWGWGWGWGDK",
         "KDDDDDDDDDDDDDDDDDDDDDK", "GKKKKKKKKKKKKKKKKKKKKKG",
     }},
};

// A toolbar with one play button per look, each apart from the next.
HWND MakeLookToolbar(HWND toolbar, HINSTANCE instance) {
  // The record size is set before the buttons are added, since TOOLBAR_ADDBUTTONS needs it.
  SendMessage(toolbar, TOOLBAR_SETRECORDSIZE, sizeof(ToolbarButton), 0);
  // Three images from resource 959 of the test's instance; every look uses image 0.
  SendMessage(toolbar, TOOLBAR_ADDBITMAP, 3, MAKELPARAM(instance.value(), 959));
  std::vector<ToolbarButton> buttons;
  for (const Look& look : kLooks) {
    // buttons.size() counts the separators too, so each command is 100 plus the button's position:
    // 100, 102, 104 and so on.
    buttons.push_back(ToolbarButton{0, static_cast<std::uint16_t>(100 + buttons.size()), look.state, 0, 0, -1});
    // A separator after each button keeps the looks apart on screen.
    buttons.push_back(ToolbarButton{4, 0, 0, STYLE_SEPARATOR, 0, -1});
  }
  // All twelve records, six buttons and six separators, go in one message.
  SendMessage(toolbar, TOOLBAR_ADDBUTTONS, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
  return toolbar;
}

// The toolbar is a child at the parent's corner, 300 x 30, which is wide enough for the six
// buttons and their separators.
TEST_F(ToolbarLook, EachStateHasItsLook) {
  const HWND toolbar = MakeLookToolbar(child(kToolbarClass, 0, 0, 0, 300, 30, 747), instance);
  // child already ran until idle, but the buttons were added after that, so the toolbar is painted
  // again before reading.
  harness.runUntilIdle();
  shot(toolbar, "toolbar_looks");
  for (std::size_t i = 0; i < std::size(kLooks); ++i) {
    SCOPED_TRACE(kLooks[i].name);
    // Each picture is compared whole, so a mismatch prints both grids under the look's name.
    EXPECT_EQ(picture(toolbar, static_cast<int>(2 * i)), kLooks[i].picture);
  }
  // Drawn again from the strip cache (the pressed one directly), the looks are the same.
  InvalidateRect(toolbar, nullptr, FALSE);
  harness.runUntilIdle();
  for (std::size_t i = 0; i < std::size(kLooks); ++i)
    EXPECT_EQ(picture(toolbar, static_cast<int>(2 * i)), kLooks[i].picture) << kLooks[i].name;
}

TEST_F(ToolbarLook, PressedWinsOverIndeterminateAndAGreyedButtonIsNeverIndeterminate) {
  const HWND toolbar = MakeLookToolbar(child(kToolbarClass, 0, 0, 0, 300, 30, 747), instance);
  // Position 0's button, command 100, is set pressed and indeterminate together and must look
  // simply pressed.
  send(toolbar, TOOLBAR_SETSTATE, 100, BUTTON_ENABLED | BUTTON_PRESSED | BUTTON_INDETERMINATE);
  send(toolbar, TOOLBAR_SETSTATE, 103, BUTTON_INDETERMINATE);
  send(toolbar, TOOLBAR_SETSTATE, 104, BUTTON_INDETERMINATE | BUTTON_CHECKED);
  harness.runUntilIdle();
  EXPECT_EQ(picture(toolbar, 0), kLooks[1].picture) << "pressed";
  EXPECT_EQ(picture(toolbar, 6), kLooks[3].picture) << "greyed";
  EXPECT_EQ(picture(toolbar, 8), kLooks[4].picture) << "greyed and checked";
}

TEST_F(ToolbarLook, AColourSchemeChangeIsNoticedAtTheNextPaint) {
  const HWND toolbar = MakeLookToolbar(child(kToolbarClass, 0, 0, 0, 300, 30, 747), instance);
  harness.runUntilIdle();
  // The shared colour generation before any change; it is compared after each step.
  const std::uint16_t generation = controlShared.colorGeneration;
  // A pixel of the checkerboard of the checked button (the third), where it shows the highlight.
  RECT checked;
  // Position 4 is the third button, command 104.
  send(toolbar, TOOLBAR_GETBUTTONRECT, 4, reinterpret_cast<LPARAM>(&checked));
  auto checker = [&] { return pixel(toolbar, checked.left + 3, checked.top + 4); };
  const COLORREF checkerBefore = checker();
  // Point (3, 4) of the button is 'W' in the checked picture, the default highlight.
  ASSERT_EQ(checkerBefore, RGB(255, 255, 255));

  // Only the button text colour: nothing is watched, nothing rebuilt.
  const int text = COLOR_BTNTEXT;
  const COLORREF blue = RGB(0, 0, 160);
  SetSysColors(1, &text, &blue);
  InvalidateRect(toolbar, nullptr, TRUE);
  harness.runUntilIdle();
  EXPECT_EQ(controlShared.colorGeneration, generation);
  // Toolbar point (14, 10) is (6, 8) of the first button, which is 'K' in the up picture, a pixel
  // of the play image.
  EXPECT_EQ(pixel(toolbar, 14, 10), RGB(0, 0, 0)) << "the loaded image keeps its black";

  const int face = COLOR_BTNFACE;
  const COLORREF green = RGB(0, 128, 0);
  SetSysColors(1, &face, &green);
  EXPECT_EQ(controlShared.colorGeneration, generation) << "noticed at paint time, not before";
  InvalidateRect(toolbar, nullptr, TRUE);
  harness.runUntilIdle();
  shot(toolbar, "toolbar_green_face");
  // The paint raised the generation by exactly one; the earlier text colour change left it where
  // it was.
  EXPECT_EQ(controlShared.colorGeneration, generation + 1);
  // Point (12, 6) is (4, 4) of the first button, which is face ('G') in the up picture.
  EXPECT_EQ(pixel(toolbar, 12, 6), green) << "the face";
  EXPECT_EQ(pixel(toolbar, 20, 15), green) << "the image's light grey takes the face colour";
  // The same image pixel as before, black under the default scheme, now takes the new text colour.
  EXPECT_EQ(pixel(toolbar, 14, 10), blue) << "the image was loaded again, with the new text colour";
  // Point (3, 3) of the checked button is 'G' in its picture, one of the checkerboard's face
  // squares, next to the (3, 4) that showed the highlight.
  EXPECT_EQ(pixel(toolbar, checked.left + 3, checked.top + 3), green) << "the checkerboard was rebuilt";
}

}  // namespace
}  // namespace quenzar::testing
