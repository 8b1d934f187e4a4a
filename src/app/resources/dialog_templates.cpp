/*
 * Declares the Setup dialog and the About box as constant dialog templates and registers them by
 * name. The control ids come from dialog_templates.h, where the dialog procedures also find them.
 */
#include "dialog_templates.h"

#include "win16/kernel.h"
#include "win16/user.h"

using namespace win16;

namespace {

// The id of the labels and rules that no procedure addresses.
constexpr WORD kNoId = 0xFFFF;
// Bordered edit boxes that scroll sideways as their text outgrows them and are reached with Tab.
constexpr DWORD kEditStyle = WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP;

// In tab order; only the labels start groups.
constexpr DialogItemTemplate kSetupItems[] = {
    AutoRadioButton("Create .BMPs", kSetupBmp, 10, 5, 58, 10, WS_TABSTOP),
    AutoRadioButton("Create .TGAs", kSetupTga, 10, 15, 56, 10, WS_TABSTOP),
    AutoRadioButton("Create .GIFs", kSetupGif, 10, 25, 57, 10, WS_TABSTOP),
    DialogControl("EDIT", "", kSetupFrameCommand, kEditStyle, 115, 70, 110, 12),
    DialogControl("EDIT", "", kSetupOutputDir, kEditStyle, 115, 90, 110, 13),
    DialogControl("EDIT", "", kSetupBaseName, kEditStyle, 60, 110, 40, 13),
    DialogControl("EDIT", "", kSetupFinalCommand, kEditStyle, 160, 110, 65, 13),
    DialogControl("EDIT", "", kSetupFrameCount, kEditStyle, 120, 130, 25, 13),
    DefPushButton("OK", IDOK, 175, 5, 50, 14),
    PushButton("Save", kSetupSave, 175, 25, 50, 14),
    PushButton("Cancel", IDCANCEL, 175, 45, 50, 14),
    LText("Command to execute after frame", kNoId, 5, 75, 100, 8),
    LText("Output Directory", kNoId, 5, 95, 51, 8),
    LText("File Base Name", kNoId, 5, 115, 51, 8),
    LText("Final Command", kNoId, 105, 115, 49, 8),
    LText("Number of frames to output (0 for all)", kNoId, 5, 135, 113, 8),
};
// Placed at 0,0 in dialog units, 228 by 159, in 8-point MS Sans Serif.
constexpr DialogTemplate kSetupBox =
    MakeDialogTemplate("QUENZAR - Setup", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 228,
                       159, "MS Sans Serif", 8, kSetupItems);

// The texts with % are templates the About box fills in when it opens.
constexpr DialogItemTemplate kAboutItems[] = {
    Icon("APPICON", kAboutIcon, 5, 10, 18, 20),
    LText("Quenzar V%02d.%02d.%03d.", kAboutVersion, 25, 10, 120, 10, SS_NOPREFIX),
    DialogControl("STATIC", "", kNoId, SS_BLACKRECT, 5, 70, 210, 1),
    DialogControl("STATIC", "", kNoId, SS_BLACKRECT, 5, 105, 212, 1),
    LText("Microsoft Windows Version %d.%d", kAboutWindowsVersion, 30, 115, 127, 10, SS_NOPREFIX),
    LText("386 Enhanced Mode", kAboutMode, 30, 125, 150, 10, SS_NOPREFIX),
    LText("Memory:", kNoId, 30, 135, 28, 8, SS_NOPREFIX),
    LText("%lu KB Free", kAboutMemory, 105, 135, 39, 8, SS_NOPREFIX),
    LText("System Resources:", kNoId, 30, 145, 70, 10, SS_NOPREFIX),
    LText("%d%%", kAboutResources, 105, 145, 23, 8, SS_NOPREFIX),
    DefPushButton("OK", IDOK, 175, 10, 40, 14),
};
// Placed at 10,25 in dialog units, 220 by 164, in 8-point Helv; unlike Setup, it is not given
// WS_VISIBLE.
constexpr DialogTemplate kAboutBox = MakeDialogTemplate(
    "About Quenzar", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 10, 25, 220, 164, "Helv", 8, kAboutItems);

}  // namespace

// The About box's Icon item names APPICON, which RegisterAppResources registers alongside these
// templates.
void RegisterDialogTemplates(HINSTANCE instance) {
  RegisterResource(instance, RT_DIALOG, "SETUPBOX", kSetupBox);
  RegisterResource(instance, RT_DIALOG, "ABOUTBOX", kAboutBox);
}
