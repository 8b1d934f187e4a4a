// Menus shaped like the program's, and a way to feed input to a menu loop that waits for it.
#pragma once

#include <deque>
#include <functional>

#include "display/display.h"
#include "display/headless_display.h"
#include "harness.h"
#include "win16/kernel.h"
#include "win16/user.h"

namespace quenzar::testing {

inline constexpr win16::MenuTemplateItem kFileItems[] = {
    win16::MenuItem("&Open...", 1005),   win16::MenuItem("&Close", 1003),
    win16::MenuItem("Close &All", 1004), win16::MenuSeparator(),
    win16::MenuItem("E&xit", 1001),      win16::MenuItem("A&bout...", 1000)};
inline constexpr win16::MenuTemplateItem kMovieItems[] = {
    win16::MenuItem("&Play", 10),     win16::MenuItem("Play &Reverse", 15),
    win16::MenuItem("&Stop", 9),      win16::MenuSeparator(),
    win16::MenuItem("&Home", 11),     win16::MenuItem("&End", 12),
    win16::MenuSeparator(),           win16::MenuItem("&Convert to Frames", 17),
    win16::MenuSeparator(),           win16::MenuItem("Step &Forward", 13),
    win16::MenuItem("Step &Back", 14)};
inline constexpr win16::MenuTemplateItem kWindowItems[] = {
    win16::MenuItem("&Tile", 550), win16::MenuItem("&Cascade", 551), win16::MenuItem("Arrange &Icons", 552)};
inline constexpr win16::MenuTemplateItem kAppBar[] = {win16::MenuPopup("&File", kFileItems),
                                                      win16::MenuPopup("&Movie", kMovieItems),
                                                      win16::MenuPopup("&Window", kWindowItems),
                                                      win16::MenuItem("&Setup", 1006),
                                                      win16::MenuItem("<<", 14),
                                                      win16::MenuItem(">>", 13)};
inline constexpr win16::MenuTemplate kAppMenu = win16::MakeMenuTemplate(kAppBar);
inline constexpr win16::MenuTemplateItem kCancelBar[] = {win16::MenuItem("&Cancel", 18)};
inline constexpr win16::MenuTemplate kCancelMenu = win16::MakeMenuTemplate(kCancelBar);
inline constexpr win16::ACCEL kAppAccel[] = {{win16::FVIRTKEY | win16::FCONTROL | win16::FNOINVERT, 'C', 18},
                                             {win16::FVIRTKEY | win16::FCONTROL | win16::FNOINVERT, 'F', 17},
                                             {win16::FVIRTKEY | win16::FCONTROL | win16::FNOINVERT, 'P', 10},
                                             {win16::FVIRTKEY | win16::FCONTROL | win16::FNOINVERT, 'S', 9}};

inline void registerAppResources(win16::HINSTANCE instance) {
  win16::RegisterResource(instance, win16::RT_MENU, "APPMENU", kAppMenu);
  win16::RegisterResource(instance, win16::RT_MENU, "CANCELMENU", kCancelMenu);
  win16::RegisterResource(instance, win16::RT_ACCELERATOR, "APPACCEL", kAppAccel);
}

inline win16::HeadlessDisplay& headless() { return static_cast<win16::HeadlessDisplay&>(win16::display().backend()); }

// Steps of input given to a menu loop each time it waits with nothing to do. Running out of
// steps fails the test and ends the loop instead of hanging.
class InputScript {
 public:
  explicit InputScript(std::deque<std::function<void()>> steps);
  ~InputScript();
  bool finished() const { return steps_.empty(); }

 private:
  std::deque<std::function<void()>> steps_;
};

void injectClick(win16::POINT p, win16::MouseButton b = win16::MouseButton::Left);
void injectKey(win16::UINT vk);

// Screen points of menu items: on the bar of `w`, and in the topmost open popup menu.
win16::POINT barItemPoint(win16::HWND w, int index);
win16::POINT popupItemPoint(int index);
win16::HWND topPopupWindow();
win16::COLORREF screenPixel(int x, int y);

}  // namespace quenzar::testing
