#include "command_runner.h"

#include <cstdio>
#include <string>

#include "export/export_driver.h"
#include "export/export_settings.h"
#include "shell/app_state.h"
#include "shell/command_ids.h"
#include "win16/user.h"

using namespace win16;

namespace {

// The box's text for a command that could not start. On a terminal it names the program and the
// host's reason; a code number would leave the user guessing at both.
std::string StartFailureText() {
  if (appState.hostPathsInMessages) {
    const WinExecFailure why = LastWinExecFailure();
    return "cannot start '" + why.program + "': " + why.reason;
  }
  char text[64];
  std::snprintf(text, sizeof text, "WinExec failed. Error code : %d", GHINSTCHILD.value());
  return text;
}

}  // namespace

void RunCommand(const char* commandLine) {
  GHTASKPARENT = GetCurrentTask();
  appState.notifyThunk = MakeProcInstance(NOTIFYREGISTERCALLBACK, appState.instance);
  if (!NotifyRegister(HTASK{}, appState.notifyThunk, NF_NORMAL)) {
    ++exportTally.commandsNotStarted;
    MessageBox(appState.frameWindow, "NotifyRegister Failed", "Error", MB_OK);
    FreeProcInstance(appState.notifyThunk);
    return;
  }
  appState.commandRunning = true;
  GHINSTCHILD = WinExec(commandLine, SW_SHOW);
  if (GHINSTCHILD.value() >= 32) return;

  appState.commandRunning = false;
  ++exportTally.commandsNotStarted;
  NotifyUnRegister(HTASK{});
  FreeProcInstance(appState.notifyThunk);
  MessageBox(appState.frameWindow, StartFailureText().c_str(), "Error", MB_OK);
}

BOOL NOTIFYREGISTERCALLBACK(WORD id, DWORD) {
  if (id != NFY_EXITTASK) return FALSE;
  TASKENTRY entry;
  entry.dwSize = sizeof entry;
  TaskFindHandle(&entry, GetCurrentTask());
  if (entry.hTaskParent == GHTASKPARENT && entry.hInst == GHINSTCHILD)
    PostMessage(appState.frameWindow, WM_COMMAND, kCmdTaskEnded, 0);
  // Not handled here, so that the notification also reaches any other handler.
  return FALSE;
}

void OnCommandEnded() {
  NotifyUnRegister(HTASK{});
  FreeProcInstance(appState.notifyThunk);
  appState.commandRunning = false;
  if (appState.finalPending) {
    appState.finalPending = false;
  } else if (appState.nextFrame == -1 && exportSettings.finalCommand[0] != '\0') {
    appState.finalPending = true;
  }
  ReleaseExportLockIfOver();
}

void OnFinalCommandDue() {
  if (exportSettings.finalCommand[0] == '\0') {
    appState.finalPending = false;
    ReleaseExportLockIfOver();
    return;
  }
  // Cleared while the start is tried, so that a failed final command, reported in a box whose
  // loop goes on ticking, is not tried again; a started one stays due until its end.
  appState.finalPending = false;
  RunCommand(exportSettings.finalCommand);
  if (appState.commandRunning) appState.finalPending = true;
  ReleaseExportLockIfOver();
}
