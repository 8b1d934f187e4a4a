#include "command_runner.h"

#include <cstdio>
#include <string>
#include <utility>

#include "export/export_driver.h"
#include "export/export_settings.h"
#include "export/open_boxes.h"
#include "program/command_ids.h"
#include "program/program_records.h"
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

// Counts a command that could not start and tells it in a box, unless the per-frame command
// already failed so in this export: a box at every frame would hold the export at each one until
// closed.
void TellStartFailure(const std::string& text, StartFailureBox box) {
  ++exportTally.commandsNotStarted;
  if (box == StartFailureBox::FirstInExport) {
    if (text == exportTally.startFailureTold) {
      ++exportTally.startFailuresUntold;
      return;
    }
    exportTally.startFailureTold = text;
  }
  MessageBox(appState.frameWindow, text.c_str(), "Error", MB_OK);
}

// After the export: how many commands could not start, in one box, when some of those failures
// were not told in a box of their own. The batch's summary line counts them instead.
void TellUntoldStartFailures() {
  const std::int64_t untold = std::exchange(exportTally.startFailuresUntold, 0);
  if (untold == 0 || appState.hostPathsInMessages) return;
  char text[64];
  std::snprintf(text, sizeof text, "%lld commands could not start.",
                static_cast<long long>(exportTally.commandsNotStarted));
  MessageBox(appState.frameWindow, text, "Error", MB_OK);
}

}  // namespace

void RunCommand(const char* commandLine, StartFailureBox box) {
  GHTASKPARENT = GetCurrentTask();
  appState.notifyThunk = MakeProcInstance(NOTIFYREGISTERCALLBACK, appState.instance);
  if (!NotifyRegister(HTASK{}, appState.notifyThunk, NF_NORMAL)) {
    TellStartFailure("NotifyRegister Failed", box);
    FreeProcInstance(appState.notifyThunk);
    return;
  }
  appState.commandRunning = true;
  GHINSTCHILD = WinExec(commandLine, SW_SHOW);
  if (GHINSTCHILD.value() >= 32) return;

  appState.commandRunning = false;
  NotifyUnRegister(HTASK{});
  FreeProcInstance(appState.notifyThunk);
  TellStartFailure(StartFailureText(), box);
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
  if (AnyBoxIsOpen()) return;
  TellUntoldStartFailures();
  if (!appState.finalPending) return;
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
