// The host command line: which display to use, the screen mode, and the program's own command
// line (the file to open).
#pragma once

#include <optional>
#include <string>
#include <vector>

struct HostOptions {
  bool headless = false;
  bool help = false;
  // Screen mode; 0 width means "choose for the host display".
  int screenWidth = 0;
  int screenHeight = 0;
  int screenBits = 24;
  std::string programCommandLine;
};

// Answers the options, or an error message for a command line that cannot be used.
struct HostOptionsResult {
  std::optional<HostOptions> options;
  std::string error;
};

HostOptionsResult parseHostOptions(const std::vector<std::string>& args);
std::string hostUsage();
