#include "host_options.h"

#include <cstdio>

namespace {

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

}  // namespace

std::string hostUsage() {
  return "usage: quenzar [--headless] [--screen WIDTHxHEIGHTxBITS] [FILE]\n"
         "  --headless         run without a window (also the default when there is no display)\n"
         "  --screen 800x600x8 the virtual screen's size and depth (8 or 24 bits)\n";
}

HostOptionsResult parseHostOptions(const std::vector<std::string>& args) {
  HostOptions o;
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
    } else if (a == "--screen") {
      if (i + 1 >= args.size() || !parseScreenMode(args[++i], o))
        return {std::nullopt, "--screen needs a mode such as 800x600x24 (8 or 24 bits)"};
    } else if (a.rfind("--", 0) == 0) {
      return {std::nullopt, "unknown option " + a};
    } else {
      rest.push_back(a);
    }
  }
  // The program takes its whole command line as one file name, spaces included.
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (i) o.programCommandLine += ' ';
    o.programCommandLine += rest[i];
  }
  return {o, {}};
}
