#include "batch_watch.h"

#include <signal.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "export/export_settings.h"
#include "kernel/process_groups.h"
#include "program/program_records.h"
#include "user/window_system.h"

namespace {

// How long an ended command has to stop after SIGTERM before it is killed.
constexpr std::chrono::milliseconds kStopGrace{2000};
// The failure kinds the summary names one by one; the rest are summed up.
constexpr std::size_t kKindsNamed = 3;

// Set by the signal handler, so it must be a plain global.
volatile std::sig_atomic_t caughtSignal = 0;

// The first signal is noted for the loop, which ends the commands and the program in good order.
// A second means "now": nothing may wait any more, not even the commands' grace.
extern "C" void NoteStopSignal(int signal) {
  if (caughtSignal == 0) {
    caughtSignal = signal;
    return;
  }
  win16::killNotedProcessGroups();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigaction(signal, &fallback, nullptr);
  // Blocked while this handler runs; it ends the process as soon as the handler returns.
  raise(signal);
}

// The command the export waits for: the final one once it is due, else the per-frame one.
const char* RunningCommand() {
  return appState.finalPending ? exportSettings.finalCommand : exportSettings.frameCommand;
}

std::string SignalName(int signal) {
  const char* abbreviation = sigabbrev_np(signal);
  return abbreviation ? std::string("SIG") + abbreviation : "signal " + std::to_string(signal);
}

}  // namespace

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = NoteStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, signal);
  // No SA_RESTART: a wait in progress returns, so the loop looks at the signal soon. No
  // SA_RESETHAND: a second signal must still end the commands first.
  action.sa_flags = 0;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int StopSignal() { return caughtSignal; }

void EndRunningCommands() { win16::tasks().endChildren(kStopGrace); }

void CommandFailures::add(const std::string& kind, std::int64_t count) {
  if (count <= 0) return;
  const auto it = std::find_if(kinds_.begin(), kinds_.end(), [&](const auto& k) { return k.first == kind; });
  if (it != kinds_.end())
    it->second += count;
  else
    kinds_.emplace_back(kind, count);
}

std::int64_t CommandFailures::total() const {
  std::int64_t sum = 0;
  for (const auto& k : kinds_) sum += k.second;
  return sum;
}

std::string CommandFailures::describe() const {
  if (kinds_.size() == 1) return kinds_.front().first;
  auto byCount = kinds_;
  std::stable_sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::string text;
  std::int64_t others = 0;
  for (std::size_t i = 0; i < byCount.size(); ++i) {
    if (i >= kKindsNamed) {
      others += byCount[i].second;
      continue;
    }
    if (!text.empty()) text += ", ";
    text += byCount[i].first + " (" + std::to_string(byCount[i].second) + ")";
  }
  if (others > 0) text += ", other (" + std::to_string(others) + ")";
  return text;
}

std::string FailureOfEnd(const win16::ProgramEnd& end) {
  if (end.endRequested) return {};
  if (end.signal != 0) return "killed by " + SignalName(end.signal);
  if (end.exitCode != 0) return "exit " + std::to_string(end.exitCode);
  return {};
}

CommandWatch::CommandWatch(std::optional<std::chrono::milliseconds> timeout) : timeout_(timeout) {
  win16::windowSystem().addEventSource(this);
  win16::tasks().observeEnds([this](const win16::ProgramEnd& end) {
    if (const std::string failure = FailureOfEnd(end); !failure.empty()) failures_.add(failure);
  });
}

CommandWatch::~CommandWatch() {
  win16::tasks().observeEnds({});
  win16::windowSystem().removeEventSource(this);
}

bool CommandWatch::dispatchDue(win16::Millis) {
  const std::optional<std::chrono::milliseconds> ran = win16::tasks().longestRun();
  if (!ran) return false;
  if (StopSignal() == 0) {
    if (!timeout_ || *ran < *timeout_) return false;
    std::fprintf(stderr, "quenzar: command still running after %g s, ended: %s\n",
                 std::chrono::duration<double>(*timeout_).count(), RunningCommand());
    failures_.add("timed out");
  }
  EndRunningCommands();
  return true;
}
