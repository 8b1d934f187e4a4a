// Runs a shell command line for the packaging tests and keeps what it printed.
#pragma once

#include <string>

#include "temp_dir.h"

namespace quenzar::testing {

struct ShellRun {
  int status = -1;  // the exit status; -1 when a signal ended it
  std::string out;
  std::string err;
};

// Runs `command` with /bin/sh in `scratch`, its output kept in files there.
ShellRun runShell(const std::string& command, const TempDir& scratch);

// `text` quoted for the shell.
std::string shellQuoted(const std::string& text);

}  // namespace quenzar::testing
