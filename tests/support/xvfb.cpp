/*
 * Starts Xvfb as a child process that writes its chosen display number to a pipe, reads that
 * number back within a deadline, and stops and reaps the server on destruction. ScopedEnv saves
 * one environment variable and puts it back.
 */
#include "xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace quenzar::testing {

Xvfb::Xvfb(const std::string& screen) {
  int fds[2];
  if (pipe(fds) != 0) {
    failure_ = std::string("pipe: ") + std::strerror(errno);
    return;
  }
  // Only the write end is inherited by Xvfb; the read end closes in the child.
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  const std::string fd = std::to_string(fds[1]);
  const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen",  "0",
                        screen.c_str(), "-nolisten",  "tcp",      "-noreset", nullptr};
  const int spawned = posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, const_cast<char* const*>(argv), environ);
  // The parent drops its write end so that a read sees end of file once Xvfb exits.
  close(fds[1]);
  if (spawned != 0) {
    pid_ = -1;
    failure_ = std::string("cannot run Xvfb: ") + std::strerror(spawned);
    close(fds[0]);
    return;
  }
  display_ = readDisplayNumber(fds[0]);
  close(fds[0]);
}

Xvfb::~Xvfb() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

std::string Xvfb::readDisplayNumber(int fd) {
  std::string number;
  // Polls in 200 ms steps for up to 20 seconds, collecting characters until the newline after the
  // number.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char c;
    if (read(fd, &c, 1) != 1) break;  // Xvfb ended before naming its display
    if (c == '\n') return ":" + number;
    number += c;
  }
  failure_ = "Xvfb did not report a display";
  return {};
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  // The old value is copied, since setenv may invalidate the pointer getenv returned.
  if (const char* old = std::getenv(name)) old_ = old;
  if (value) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

ScopedEnv::~ScopedEnv() {
  if (old_) {
    setenv(name_, old_->c_str(), 1);
  } else {
    unsetenv(name_);
  }
}

}  // namespace quenzar::testing
