// The Setup dialog: the export settings edited, put into effect by OK and Save, and written to
// the settings file by Save.
#include <cstdio>
#include <cstring>
#include <string>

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
constexpr const char* kSetupCaption = "QUENZAR - Setup";

void ShowSettings(HWND dialog) {
  for (const int id : kFormatButtons) SendDlgItemMessage(dialog, id, BM_SETCHECK, 0, 0);
  const std::uint16_t type = exportSettings.outputType;
  if (type >= kOutputBmp && type <= kOutputGif) SendDlgItemMessage(dialog, kFormatButtons[type - 1], BM_SETCHECK, 1, 0);
  for (const EditField* f = EditFields(); f->text; ++f)
    SendDlgItemMessage(dialog, f->id, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(f->text));
}

// The output directory ends in a backslash.
void EndWithBackslash(char* dir) {
  TrimTrailingSpace(dir);
  const std::size_t n = std::strlen(dir);
  if ((n == 0 || dir[n - 1] != '\\') && n + 1 < kFieldSize) {
    dir[n] = '\\';
    dir[n + 1] = '\0';
  }
}

// The output directory as it will be kept: without trailing blanks, with its closing backslash.
std::size_t KeptOutputDirLength(HWND dialog) {
  const HWND edit = GetDlgItem(dialog, kSetupOutputDir);
  std::string dir(static_cast<std::size_t>(GetWindowTextLength(edit)) + 1, '\0');
  dir.resize(static_cast<std::size_t>(GetWindowText(edit, dir.data(), static_cast<int>(dir.size()))));
  TrimTrailingSpace(dir.data());
  dir.resize(std::strlen(dir.c_str()));
  return dir.size() + (dir.empty() || dir.back() != '\\' ? 1 : 0);
}

// A directory with no room left in its field for the closing backslash (or cut to fit the field)
// would run into the base name, and the files would go somewhere else: refused, with the reason,
// and the dialog stays open on it.
bool OutputDirFits(HWND dialog) {
  const std::size_t length = KeptOutputDirLength(dialog);
  if (length < kFieldSize) return true;
  char text[200];
  std::snprintf(text, sizeof text,
                "The output directory is too long: with its closing backslash it takes %zu characters, and "
                "at most %zu fit.",
                length, kFieldSize - 1);
  MessageBox(dialog, text, kSetupCaption, MB_OK | MB_ICONEXCLAMATION);
  const HWND edit = GetDlgItem(dialog, kSetupOutputDir);
  SetFocus(edit);
  SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
  return false;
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
  std::string dir(GetWindowsDirectory(nullptr, 0), '\0');
  dir.resize(GetWindowsDirectory(dir.data(), static_cast<UINT>(dir.size())));
  const std::string text = "The settings could not be saved to " + dir + "/" + kSettingsFile + ".";
  MessageBox(dialog, text.c_str(), kSetupCaption, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

BOOL SETUP(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: ShowSettings(dialog); return TRUE;
    case WM_COMMAND:
      switch (wParam) {
        case IDOK:
        case kSetupSave:
          if (!OutputDirFits(dialog)) return TRUE;
          TakeSettings(dialog);
          if (wParam == kSetupSave) SaveOrSay(dialog);
          EndDialog(dialog, 1);
          return TRUE;
        case IDCANCEL: EndDialog(dialog, 1); return TRUE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}
