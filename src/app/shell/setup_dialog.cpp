// The Setup dialog: the export settings edited, put into effect by OK and Save, and written to
// the settings file by Save.
#include <cstdio>
#include <cstring>

#include "dialogs.h"
#include "export/export_settings.h"
#include "resources/dialog_templates.h"
#include "shell/start_up.h"
#include "win16/kernel.h"
#include "win16/user.h"

using namespace win16;

namespace {

constexpr int kFormatButtons[] = {kSetupBmp, kSetupTga, kSetupGif};
constexpr UINT kCheckBits = 3;

struct EditField {
  int id;
  char* text;
};

// The edits and the fields they show, in the order they are filled and read.
const EditField* EditFields() {
  static const EditField fields[] = {
      {kSetupFrameCommand, exportSettings.frameCommand}, {kSetupFinalCommand, exportSettings.finalCommand},
      {kSetupBaseName, exportSettings.baseName},         {kSetupOutputDir, exportSettings.outputDir},
      {kSetupFrameCount, exportSettings.frameCountText}, {0, nullptr}};
  return fields;
}

constexpr std::size_t kFieldSize = sizeof exportSettings.outputDir;

void ShowSettings(HWND dialog) {
  for (const int id : kFormatButtons) SendDlgItemMessage(dialog, id, BM_SETCHECK, 0, 0);
  const std::uint16_t type = exportSettings.outputType;
  if (type >= kOutputBmp && type <= kOutputGif) SendDlgItemMessage(dialog, kFormatButtons[type - 1], BM_SETCHECK, 1, 0);
  for (const EditField* f = EditFields(); f->text; ++f)
    SendDlgItemMessage(dialog, f->id, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(f->text));
}

// The output directory ends in a backslash; one that has no room left for it stays as typed.
void EndWithBackslash(char* dir) {
  TrimTrailingSpace(dir);
  const std::size_t n = std::strlen(dir);
  if ((n == 0 || dir[n - 1] != '\\') && n + 1 < kFieldSize) {
    dir[n] = '\\';
    dir[n + 1] = '\0';
  }
}

void TakeSettings(HWND dialog) {
  for (const EditField* f = EditFields(); f->text; ++f)
    SendDlgItemMessage(dialog, f->id, WM_GETTEXT, kFieldSize, reinterpret_cast<LPARAM>(f->text));
  exportSettings.frameCount = ParseFrameCount(exportSettings.frameCountText);
  EndWithBackslash(exportSettings.outputDir);
  for (std::uint16_t type = kOutputBmp; type <= kOutputGif; ++type) {
    const LRESULT state = SendDlgItemMessage(dialog, kFormatButtons[type - 1], BM_GETSTATE, 0, 0);
    if ((static_cast<UINT>(state) & kCheckBits) == 1) exportSettings.outputType = type;
  }
}

// A settings file that cannot be written is said, naming it; the settings stay in effect.
void SaveOrSay(HWND dialog) {
  if (SaveSettings()) return;
  // The Windows directory is a host directory; the settings file lives right in it.
  char dir[300];
  GetWindowsDirectory(dir, sizeof dir);
  char text[400];
  std::snprintf(text, sizeof text, "The settings could not be saved to %s/%s.", dir, kSettingsFile);
  MessageBox(dialog, text, "QUENZAR - Setup", MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

BOOL SETUP(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      ShowSettings(dialog);
      return TRUE;
    case WM_COMMAND:
      switch (wParam) {
        case IDOK:
        case kSetupSave:
          TakeSettings(dialog);
          if (wParam == kSetupSave) SaveOrSay(dialog);
          EndDialog(dialog, 1);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, 1);
          return TRUE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}
