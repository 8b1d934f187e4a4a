// Every record the program keeps for the whole run, in one owner: the frame window's state, the
// export's settings and tally, the started command's task, and the drawing objects the controls
// share. Each room reads its record by the name it has always had; a test starts from a clean
// program with one ResetProgramRecords().
#pragma once

#include "program/app_state.h"
#include "program/command_task.h"
#include "program/control_records.h"
#include "program/export_records.h"

struct ProgramRecords {
  AppState appState;
  ExportSettings exportSettings;
  ExportTally exportTally;
  CommandTask commandTask;
  ControlShared controlShared;
  ToolbarShared toolbarShared;
};

inline ProgramRecords programRecords;

inline AppState& appState = programRecords.appState;
inline ExportSettings& exportSettings = programRecords.exportSettings;
inline ExportTally& exportTally = programRecords.exportTally;
inline win16::HTASK& GHTASKPARENT = programRecords.commandTask.GHTASKPARENT;
inline win16::HINSTANCE& GHINSTCHILD = programRecords.commandTask.GHINSTCHILD;
inline ControlShared& controlShared = programRecords.controlShared;
inline ToolbarShared& toolbarShared = programRecords.toolbarShared;

// Every record back to how the program starts. Drawing objects the records held are not
// deleted: a test resets after its windows are gone.
inline void ResetProgramRecords() { programRecords = ProgramRecords{}; }
