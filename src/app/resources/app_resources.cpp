/*
 * Declares the program's menus, accelerator table and About-box mode strings as constant data, and
 * registers them under the program's instance together with the icon and dialog templates. The
 * menu and accelerator ids are the command ids of command_ids.h written as plain numbers, so a
 * constant changed there must be changed here too.
 */
#include "app_resources.h"

#include "app_icon.h"
#include "dialog_templates.h"
#include "win16/kernel.h"
#include "win16/user.h"

using namespace win16;

namespace {

constexpr MenuTemplateItem kFileItems[] = {MenuItem("&Open...", 1005),   MenuItem("&Close", 1003),
                                           MenuItem("Close &All", 1004), MenuSeparator(),
                                           MenuItem("E&xit", 1001),      MenuItem("A&bout...", 1000)};

constexpr MenuTemplateItem kMovieItems[] = {
    MenuItem("&Play", 10), MenuItem("Play &Reverse", 15), MenuItem("&Stop", 9),      MenuSeparator(),
    MenuItem("&Home", 11), MenuItem("&End", 12),          MenuSeparator(),           MenuItem("&Convert to Frames", 17),
    MenuSeparator(),       MenuItem("Step &Forward", 13), MenuItem("Step &Back", 14)};

// Ids 550 to 552 have no constant in command_ids.h.
constexpr MenuTemplateItem kWindowItems[] = {MenuItem("&Tile", 550), MenuItem("&Cascade", 551),
                                             MenuItem("Arrange &Icons", 552)};

// The last three items sit on the bar itself and post their command without a popup: Setup (1006),
// << as Step Back (14) and >> as Step Forward (13).
constexpr MenuTemplateItem kAppMenuBar[] = {MenuPopup("&File", kFileItems),
                                            MenuPopup("&Movie", kMovieItems),
                                            MenuPopup("&Window", kWindowItems),
                                            MenuItem("&Setup", 1006),
                                            MenuItem("<<", 14),
                                            MenuItem(">>", 13)};
constexpr MenuTemplate kAppMenu = MakeMenuTemplate(kAppMenuBar);

// Its one item posts kCmdCancel (18).
constexpr MenuTemplateItem kCancelMenuBar[] = {MenuItem("&Cancel", 18)};
constexpr MenuTemplate kCancelMenu = MakeMenuTemplate(kCancelMenuBar);

// Virtual keys with Control held, without menu highlighting.
constexpr BYTE kControlKey = FVIRTKEY | FCONTROL | FNOINVERT;
// Ctrl+C cancels (18), Ctrl+F converts (17), Ctrl+P plays (10) and Ctrl+S stops (9).
constexpr ACCEL kAppAccel[] = {
    {kControlKey, 'C', 18}, {kControlKey, 'F', 17}, {kControlKey, 'P', 10}, {kControlKey, 'S', 9}};

struct StringResource {
  UINT id;
  const char* text;
};

// The mode line of the About box.
constexpr StringResource kStrings[] = {
    {351, "Standard mode"},
    {352, "386 Enhanced mode"},
    {353, "WLO Compatibilty mode"},
    {354, "Undefined mode"},
};

}  // namespace

// The icon registered here is the APPICON that the About box's Icon item names.
void RegisterAppResources(HINSTANCE instance) {
  RegisterResource(instance, RT_MENU, "APPMENU", kAppMenu);
  RegisterResource(instance, RT_MENU, "CANCELMENU", kCancelMenu);
  RegisterResource(instance, RT_ACCELERATOR, "APPACCEL", kAppAccel);
  for (const StringResource& s : kStrings) RegisterString(instance, s.id, s.text);
  RegisterAppIcon(instance);
  RegisterDialogTemplates(instance);
}
