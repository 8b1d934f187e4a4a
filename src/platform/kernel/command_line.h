// Turning a WinExec command line into a host program and its arguments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace win16 {

// Words separated by spaces and tabs; double quotes group and are dropped. No escapes: a
// backslash is a DOS path separator.
std::vector<std::string> splitCommandLine(std::string_view line);

struct FoundProgram {
  std::string path;  // empty when not found
  int error = 0;     // the errno that explains why not
};

// A word with a directory is a path (mapped from DOS); a bare word is looked up on $PATH. A
// DOS ".exe" or ".com" name that is not found is tried again without its extension.
FoundProgram findProgram(const std::string& word);

}  // namespace win16
