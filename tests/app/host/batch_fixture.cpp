/*
 * Runs the built program through `/bin/sh` in the test's work directory, with QUENZAR_HOME set to
 * its `home` folder and the output streams captured in `stdout.txt` and `stderr.txt`. `quenzar()`
 * waits for the run to end, while `startQuenzar()` leaves it running for `waitForEnd()`, which
 * polls through `eventually()`.
 */
#include "batch_fixture.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "media_fixtures.h"

extern char** environ;

namespace quenzar::testing {

namespace fs = std::filesystem;

ProgramRun BatchConvert::quenzar(const std::string& arguments, const std::string& shellPrefix) {
  // Arguments and the prefix are pasted in unquoted, so callers quote their own values; each run
  // overwrites the previous captured output.
  const std::string command = "cd '" + dir.path().string() + "' && " + shellPrefix + " QUENZAR_HOME='" +
                              (dir.path() / "home").string() + "' " + QUENZAR_BINARY + " " + arguments +
                              " > stdout.txt 2> stderr.txt";
  const int raw = std::system(command.c_str());
  ProgramRun r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = readText(dir.path() / "stdout.txt");
  r.err = readText(dir.path() / "stderr.txt");
  return r;
}

pid_t BatchConvert::startQuenzar(const std::string& arguments) {
  // exec, so that the shell's process becomes the program's.
  const std::string command = "cd '" + dir.path().string() + "' && QUENZAR_HOME='" + (dir.path() / "home").string() +
                              "' exec " + QUENZAR_BINARY + " " + arguments + " > stdout.txt 2> stderr.txt";
  const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
  pid_t pid = -1;
  // With `exec` in the command, the spawned shell's pid ends up as the program's pid, so signals
  // sent to it reach the program.
  if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return -1;
  return pid;
}

std::optional<int> BatchConvert::waitForEnd(pid_t pid, std::chrono::milliseconds limit) {
  int status = 0;
  // WNOHANG makes each poll return at once; `eventually` repeats it every 20 ms.
  if (eventually([&] { return waitpid(pid, &status, WNOHANG) == pid; }, limit)) return status;
  kill(pid, SIGKILL);
  // Reaps the killed process so that no zombie stays behind.
  waitpid(pid, nullptr, 0);
  return std::nullopt;
}

bool BatchConvert::eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  // The condition is tried before the deadline, so it runs at least once even when the limit is
  // zero.
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::vector<std::string> BatchConvert::files(const std::string& sub) const {
  std::vector<std::string> names;
  if (!fs::exists(dir.path() / sub)) return names;
  for (const auto& e : fs::directory_iterator(dir.path() / sub)) names.push_back(e.path().filename().string());
  // Sorted because the order of `directory_iterator` is unspecified.
  std::sort(names.begin(), names.end());
  return names;
}

void BatchConvert::makeClip(int frames) {
  writeRawAvi((dir.path() / "clip.avi").string(), ClipShape{64, 48, frames, 25}, 24);
}

}  // namespace quenzar::testing
