// Host entry: reads the options, chooses the display, starts the platform session and runs the
// program, or the batch export.
#include <malloc.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch_convert.h"
#include "batch_watch.h"
#include "display/display.h"
#include "display/sdl_display.h"
#include "host_options.h"
#include "kernel/session.h"
#include "program/program_records.h"
#include "program_instance.h"
#include "shell/start_up.h"
#include "win16/kernel.h"
#include "win16/user.h"

namespace {

// The exit status when there is no display, or one that cannot be used.
constexpr int kExitNoDisplay = 1;

// The display the session shows on: an SDL window on the host's display.
struct DisplayChoice {
  std::unique_ptr<win16::SdlDisplay> sdl;
  win16::SessionOptions session;
};

// Answers no choice when there is no display or it cannot be used: the program says why, and
// does not run invisibly instead.
std::optional<DisplayChoice> chooseDisplay(const HostOptions& o) {
  DisplayChoice c;
  c.session.screenWidth = o.screenWidth ? o.screenWidth : 800;
  c.session.screenHeight = o.screenHeight ? o.screenHeight : 600;
  c.session.screenBits = o.screenBits;
  const win16::HostDisplay host = win16::probeHostDisplay();
  if (host.unusable) {
    std::fprintf(stderr, "quenzar: a display is there but SDL cannot show on it (%s)\n", host.reason.c_str());
    return std::nullopt;
  }
  if (!host.available) {
    // Headless, the desktop could show nothing and take no input: it would only sit there.
    std::fprintf(stderr,
                 "quenzar: no display (%s); the desktop needs one. To write a clip's frames without a display, "
                 "use --convert FILE (see --help)\n",
                 host.reason.c_str());
    return std::nullopt;
  }
  if (!o.screenWidth) {
    const win16::SIZE size = win16::defaultScreenSize(host.usable);
    c.session.screenWidth = size.cx;
    c.session.screenHeight = size.cy;
  }
  std::string why;
  c.sdl = win16::SdlDisplay::create(
      {c.session.screenWidth, c.session.screenHeight, c.session.screenBits, "Quenzar", 0, ""}, &why);
  if (!c.sdl) {
    std::fprintf(stderr, "quenzar: a display is there but SDL cannot open a window on it (%s)\n", why.c_str());
    return std::nullopt;
  }
  c.session.clockMode = win16::Clock::Mode::Real;
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  const HostOptionsResult parsed = parseHostOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.options) {
    std::fprintf(stderr, "quenzar: %s\n%s", parsed.error.c_str(), hostUsage().c_str());
    return kExitUsage;
  }
  const HostOptions& options = *parsed.options;
  if (options.help) {
    std::fputs(hostHelp().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("quenzar %s\n", kProgramVersion);
    return 0;
  }
  // Every export step allocates and frees frame-sized blocks; kept in the heap instead of being
  // mapped afresh each time, they cost no page faults.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the largest value glibc takes
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
  // A full disk or a file-size limit must show up as a short write, not end the program; and a
  // closed pipe on standard output or error (quenzar ... 2>&1 | head -1) a failed write too.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  if (options.convert) {
    const int status = RunBatchConvert(options);
    // Asked to stop by a signal: everything is cleaned up, so end as that signal would have.
    if (const int signal = StopSignal()) {
      std::signal(signal, SIG_DFL);
      std::raise(signal);
    }
    return status;
  }

  std::optional<DisplayChoice> choice = chooseDisplay(options);
  if (!choice) return kExitNoDisplay;
  win16::Session session(choice->session);
  if (choice->sdl) win16::display().install(std::move(choice->sdl));
  const win16::HINSTANCE instance = CreateProgramInstance();
  appState.mediaControls = options.controls;
  appState.paletteOption = options.palette;
  // The file named on the host's command line is a host path; the program's paths are DOS-style.
  const std::string file = win16::pathForHostFile(options.programCommandLine.c_str());
  return QuenzarMain(instance, win16::HINSTANCE{}, file.c_str(), win16::SW_SHOWNORMAL);
}
