/*
 * Runs a command line through std::system after changing into the scratch directory, with stdin
 * from /dev/null, and reads back the stdout and stderr it wrote to files there. shellQuoted turns
 * each path into one shell word for that line.
 */
#include "shell.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace quenzar::testing {

namespace {

std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

ShellRun runShell(const std::string& command, const TempDir& scratch) {
  const auto out = scratch.path() / "shell-out.txt";
  const auto err = scratch.path() / "shell-err.txt";
  const std::string line = "cd " + shellQuoted(scratch.path().string()) + " && ( " + command + " ) < /dev/null > " +
                           shellQuoted(out.string()) + " 2> " + shellQuoted(err.string());
  // Each call overwrites the same two output files, so runs sharing one scratch directory must not
  // overlap.
  const int raw = std::system(line.c_str());
  ShellRun r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = readAll(out);
  r.err = readAll(err);
  return r;
}

std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  // Closes the quote, adds an escaped quote, and reopens it: it's becomes 'it'\''s'.
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace quenzar::testing
