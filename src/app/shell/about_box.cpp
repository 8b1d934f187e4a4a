// The About box: the program's version and the state of the running system, filled into the
// templates its texts hold when it opens.
#include "dialogs.h"
#include "resources/dialog_templates.h"
#include "win16/kernel.h"
#include "win16/user.h"

using namespace win16;

namespace {

constexpr int kTextSize = 130;
constexpr int kProgramMajor = 3;
constexpr int kProgramMinor = 10;
constexpr int kProgramBuild = 0;

constexpr UINT kStandardModeString = 351;
constexpr UINT kEnhancedModeString = 352;
constexpr UINT kWloModeString = 353;
constexpr UINT kUndefinedModeString = 354;
constexpr DWORD kWinFlagsWlo = 0x8000;

// Reads the item's text as a format, fills it with the arguments and writes it back.
template <class... Args>
void FillTemplate(HWND dialog, int id, Args... args) {
  char format[kTextSize];
  char text[kTextSize];
  GetDlgItemText(dialog, id, format, sizeof format);
  wsprintf(text, format, args...);
  SetDlgItemText(dialog, id, text);
}

UINT ModeString(DWORD flags) {
  if (flags & WF_ENHANCED) return kEnhancedModeString;
  if (flags & WF_STANDARD) return kStandardModeString;
  if (flags & kWinFlagsWlo) return kWloModeString;
  return kUndefinedModeString;
}

void FillAboutTexts(HWND dialog) {
  const DWORD version = GetVersion();
  const int major = LOBYTE(LOWORD(version));
  const int minor = HIBYTE(LOWORD(version));
  // 3.10 shows as 3.1 and 3.00 as 3.0.
  FillTemplate(dialog, kAboutWindowsVersion, major, minor == 10 ? 1 : 0);
  FillTemplate(dialog, kAboutVersion, kProgramMajor, kProgramMinor, kProgramBuild);

  char mode[kTextSize];
  LoadString(HINSTANCE(GetWindowWord(dialog, GWW_HINSTANCE)), ModeString(GetWinFlags()), mode, sizeof mode);
  SetDlgItemText(dialog, kAboutMode, mode);

  FillTemplate(dialog, kAboutMemory, static_cast<DWORD>(GetFreeSpace(0) >> 10));
  if (minor == 10)
    FillTemplate(dialog, kAboutResources, static_cast<int>(GetFreeSystemResources(GFSR_SYSTEMRESOURCES)));
  else
    SetDlgItemText(dialog, kAboutResources, "? for V3.0");
}

}  // namespace

BOOL ABOUT(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: FillAboutTexts(dialog); return TRUE;
    case WM_COMMAND:
      if (wParam == IDOK || wParam == IDCANCEL) {
        EndDialog(dialog, 1);
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}
