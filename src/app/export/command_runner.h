// Runs the user's per-frame and final commands and holds the export until each has ended: the
// program signs up for task-end notifications, starts the command, and the notification of that
// task's end posts command 19 to the frame.
#pragma once

#include "program/program_records.h"
#include "win16/kernel.h"
#include "win16/types.h"

// How a command that cannot start is told: each time in a box, or, for the command run after
// every frame, in a box the first time in an export, and the later failures of the same kind
// counted and told together when the export is over (command 20).
enum class StartFailureBox { Each, FirstInExport };

// Starts the command line and arranges for command 19 when its task ends. A failure to sign up
// or to start is reported as `box` says, and nothing then waits.
void RunCommand(const char* commandLine, StartFailureBox box = StartFailureBox::Each);

// Called by the system for every notification while the program is signed up; posts command 19
// when the task that RunCommand started ends.
win16::BOOL NOTIFYREGISTERCALLBACK(win16::WORD id, win16::DWORD data);

// Command 19: the started command has ended.
void OnCommandEnded();

// Command 20: the export is over and the final command, or the count of commands that could not
// start, is due. Held while a box of the program is open; the tick posts it again.
void OnFinalCommandDue();
