// The batch export: opens one clip headless, converts it to frames as "Convert to Frames" does,
// and ends the program.
#pragma once

#include "host_options.h"

// Exit statuses of a batch export.
inline constexpr int kExitConverted = 0;     // ran to the end and wrote every chosen frame
inline constexpr int kExitNotOpened = 2;     // the file could not be opened
inline constexpr int kExitIncomplete = 3;    // ended early, or a chosen frame was skipped

// Runs the whole batch export in a session of its own; answers the exit status.
int RunBatchConvert(const HostOptions& options);
