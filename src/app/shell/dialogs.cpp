/*
 * Opens the About and Setup boxes modally over the frame window.
 */
#include "dialogs.h"

#include "program/program_records.h"
#include "win16/kernel.h"
#include "win16/user.h"

using namespace win16;

namespace {

// The procedure instance lives only while DialogBox runs and is freed once the modal box has
// closed.
void RunDialog(HWND frame, const char* templateName, DLGPROC procedure) {
  const DLGPROC instance = MakeProcInstance(procedure, appState.instance);
  DialogBox(appState.instance, templateName, frame, instance);
  FreeProcInstance(instance);
}

}  // namespace

void ShowAboutBox(HWND frame) { RunDialog(frame, "ABOUTBOX", ABOUT); }
void ShowSetupDialog(HWND frame) { RunDialog(frame, "SetupBox", SETUP); }
