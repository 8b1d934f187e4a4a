#include "host_options.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The settings' texts hold at most this many characters.
constexpr std::size_t kLongestSettingText = 299;

bool parseScreenMode(const std::string& text, HostOptions& o) {
  int w = 0, h = 0, bits = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%dx%dx%d%c", &w, &h, &bits, &tail) != 3) return false;
  if (w < 320 || h < 200 || w > 4096 || h > 4096 || (bits != 8 && bits != 24)) return false;
  o.screenWidth = w;
  o.screenHeight = h;
  o.screenBits = bits;
  return true;
}

// A whole or decimal number of seconds above 0 and at most a year; none for any other text.
std::optional<double> parseSeconds(const std::string& text) {
  constexpr double kLongestTimeout = 365.0 * 24 * 60 * 60;
  char* end = nullptr;
  const double seconds = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !std::isfinite(seconds) || seconds <= 0 || seconds > kLongestTimeout)
    return std::nullopt;
  return seconds;
}

// The option that takes `a`'s value in a batch export, or none when `a` is not one of them.
std::optional<std::string>* convertField(ConvertOptions& c, const std::string& a) {
  if (a == "--format") return &c.format;
  if (a == "--frames") return &c.frames;
  if (a == "--out") return &c.outputDir;
  if (a == "--base") return &c.baseName;
  if (a == "--command") return &c.frameCommand;
  if (a == "--final") return &c.finalCommand;
  return nullptr;
}

std::string checkConvertOptions(const ConvertOptions& c) {
  if (c.file.empty()) return "--convert needs the file to convert";
  if (c.format && *c.format != "bmp" && *c.format != "tga" && *c.format != "gif")
    return "--format must be bmp, tga or gif";
  for (const auto* text : {&c.frames, &c.outputDir, &c.baseName, &c.frameCommand, &c.finalCommand})
    if (*text && (*text)->size() > kLongestSettingText) return "an option's text is longer than 299 characters";
  if (c.outputDir) {
    // The directory gets a closing backslash, which must fit too.
    const std::size_t end = c.outputDir->find_last_not_of(" \t\n\v\f\r");
    const std::size_t kept = end == std::string::npos ? 0 : end + 1;
    if (kept >= kLongestSettingText && (*c.outputDir)[kept - 1] != '\\')
      return "--out is longer than 298 characters";
  }
  return {};
}

}  // namespace

std::string hostUsage() {
  return "usage: quenzar [--headless] [--screen WIDTHxHEIGHTxBITS] [--controls] [FILE]\n"
         "       quenzar --convert FILE [--format bmp|tga|gif] [--frames N] [--out DIR] [--base NAME]\n"
         "               [--command CMDLINE] [--final CMDLINE] [--command-timeout SECONDS]\n"
         "               [--screen WIDTHxHEIGHTxBITS] [--controls]\n"
         "  --headless         run without a window (also the default when there is no display)\n"
         "  --screen 800x600x8 the virtual screen's size and depth (8 or 24 bits)\n"
         "  --controls         media windows get Play/Pause/Stop buttons and a position trackbar\n"
         "  --convert FILE     write the clip's frames as numbered image files, then exit;\n"
         "                     the other options override the settings file for this run\n"
         "  --command-timeout S end a --command or --final still running after S seconds;\n"
         "                     it counts as a failed command (exit status 4)\n";
}

HostOptionsResult parseHostOptions(const std::vector<std::string>& args) {
  HostOptions o;
  ConvertOptions convert;
  bool converting = false;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!rest.empty() || a == "--") {
      if (a != "--" || !rest.empty()) rest.push_back(a);
      continue;
    }
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--controls") {
      o.controls = true;
    } else if (a == "--screen") {
      if (i + 1 >= args.size() || !parseScreenMode(args[++i], o))
        return {std::nullopt, "--screen needs a mode such as 800x600x24 (8 or 24 bits)"};
    } else if (a == "--convert") {
      if (i + 1 >= args.size()) return {std::nullopt, "--convert needs the file to convert"};
      converting = true;
      convert.file = args[++i];
    } else if (a == "--command-timeout") {
      convert.commandTimeout = i + 1 < args.size() ? parseSeconds(args[++i]) : std::nullopt;
      if (!convert.commandTimeout) return {std::nullopt, "--command-timeout needs a number of seconds above 0"};
    } else if (std::optional<std::string>* field = convertField(convert, a)) {
      if (i + 1 >= args.size()) return {std::nullopt, a + " needs a value"};
      // Export options may come before --convert; they are checked once all are read.
      *field = args[++i];
    } else if (a.rfind("--", 0) == 0) {
      return {std::nullopt, "unknown option " + a};
    } else {
      rest.push_back(a);
    }
  }
  const bool batchOptionGiven = convert.format || convert.frames || convert.outputDir || convert.baseName ||
                                convert.frameCommand || convert.finalCommand || convert.commandTimeout;
  if (!converting && batchOptionGiven) return {std::nullopt, "the export options need --convert FILE"};
  if (converting) {
    if (!rest.empty()) return {std::nullopt, "--convert takes one file; unexpected " + rest.front()};
    if (std::string why = checkConvertOptions(convert); !why.empty()) return {std::nullopt, why};
    o.convert = convert;
    return {o, {}};
  }
  // The program takes its whole command line as one file name, spaces included.
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (i) o.programCommandLine += ' ';
    o.programCommandLine += rest[i];
  }
  return {o, {}};
}
