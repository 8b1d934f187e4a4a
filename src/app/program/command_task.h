// The command the export last started, as the task-end notification needs it.
#pragma once

#include "win16/kernel.h"
#include "win16/types.h"

struct CommandTask {
  // The program's own task, recorded before each start, and the last start's result: the
  // started program's instance, or an error code below 32. The notification compares against
  // both.
  win16::HTASK GHTASKPARENT;
  win16::HINSTANCE GHINSTCHILD;
};
