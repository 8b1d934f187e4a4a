#include "batch_watch.h"

#include <csignal>
#include <cstdio>

#include "export/export_driver.h"
#include "export/export_settings.h"
#include "kernel/tasks.h"
#include "shell/app_state.h"
#include "user/window_system.h"

namespace {

// How long an ended command has to stop after SIGTERM before it is killed.
constexpr std::chrono::milliseconds kStopGrace{2000};

// Set by the signal handler, so it must be a plain global.
volatile std::sig_atomic_t caughtSignal = 0;

extern "C" void NoteStopSignal(int signal) { caughtSignal = signal; }

// The command the export waits for: the final one once it is due, else the per-frame one.
const char* RunningCommand() {
  return appState.finalPending ? exportSettings.finalCommand : exportSettings.frameCommand;
}

}  // namespace

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = NoteStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait in progress returns, so the loop looks at the signal soon.
  action.sa_flags = SA_RESETHAND;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int StopSignal() { return caughtSignal; }

void EndRunningCommands() { win16::tasks().endChildren(kStopGrace); }

CommandWatch::CommandWatch(std::optional<std::chrono::milliseconds> timeout) : timeout_(timeout) {
  win16::windowSystem().addEventSource(this);
}

CommandWatch::~CommandWatch() { win16::windowSystem().removeEventSource(this); }

bool CommandWatch::dispatchDue(win16::Millis) {
  const std::optional<std::chrono::milliseconds> ran = win16::tasks().longestRun();
  if (!ran) return false;
  if (StopSignal() == 0) {
    if (!timeout_ || *ran < *timeout_) return false;
    std::fprintf(stderr, "quenzar: command still running after %g s, ended: %s\n",
                 std::chrono::duration<double>(*timeout_).count(), RunningCommand());
    ++exportTally.commandsFailed;
  }
  EndRunningCommands();
  return true;
}
