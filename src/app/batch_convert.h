// The batch export: opens one clip headless, converts it to frames as "Convert to Frames" does,
// and ends the program.
#pragma once

#include "host_options.h"

// Exit statuses of a batch export.
inline constexpr int kExitConverted = 0;      // ran to the end and wrote every chosen frame
inline constexpr int kExitNotOpened = 2;      // the file could not be opened
inline constexpr int kExitIncomplete = 3;     // ended early, or a chosen frame was skipped
inline constexpr int kExitCommandFailed = 4;  // every frame written, but a command failed: it could
                                              // not start, exited with a status other than 0, was
                                              // killed by a signal or ran too long

// Runs the whole batch export in a session of its own; answers the exit status. When a signal
// asked it to stop (StopSignal() then names it), the command it waited for has been ended and the
// caller should end the process by that signal.
int RunBatchConvert(const HostOptions& options);
