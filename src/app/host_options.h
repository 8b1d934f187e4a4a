// The host command line: which display to use, the screen mode, the program's own command line
// (the file to open), and the batch export's options.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "program/palette_mode.h"

// A batch export: the file and the settings that override the settings file for this run only.
struct ConvertOptions {
  std::string file;
  std::optional<std::string> format;  // "bmp", "tga", "gif" or "png"
  std::optional<std::string> frames;
  std::optional<std::string> outputDir;
  std::optional<std::string> baseName;
  std::optional<std::string> frameCommand;
  std::optional<std::string> finalCommand;
  // Real seconds (decimal) a per-frame or final command may run before it is ended and counts as
  // failed.
  std::optional<double> commandTimeout;
};

struct HostOptions {
  bool headless = false;
  bool help = false;
  bool version = false;
  // Media windows carry their toolbar and trackbar.
  bool controls = false;
  // How true-colour frames become GIF files; none leaves it to the settings file.
  std::optional<PaletteMode> palette;
  // Screen mode; 0 width means "choose for the host display" (or, for a batch export, for the
  // clip).
  int screenWidth = 0;
  int screenHeight = 0;
  int screenBits = 24;
  std::string programCommandLine;
  std::optional<ConvertOptions> convert;
};

// Answers the options, or an error message for a command line that cannot be used.
struct HostOptionsResult {
  std::optional<HostOptions> options;
  std::string error;
};

HostOptionsResult parseHostOptions(const std::vector<std::string>& args);
// The short usage shown with a bad command line, and the whole help of --help.
std::string hostUsage();
std::string hostHelp();

// The program's version, as --version prints it.
inline constexpr const char* kProgramVersion = "3.10.0";

// The exit status for a command line that cannot be used.
inline constexpr int kExitUsage = 64;
