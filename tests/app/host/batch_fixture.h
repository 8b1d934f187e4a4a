// Runs the built program's batch export in a work directory of its own, with its own settings
// directory, as a user's script would; a shell prefix (such as a ulimit) may come first.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "media_fixtures.h"
#include "temp_dir.h"

namespace quenzar::testing {

struct ProgramRun {
  int status = -1;  // the exit status; -1 when a signal ended the program
  std::string out;
  std::string err;
};

class BatchConvert : public ::testing::Test {
 protected:
  ProgramRun quenzar(const std::string& arguments, const std::string& shellPrefix = "");
  // Starts the program in the background, as quenzar() runs it; answers its process id.
  pid_t startQuenzar(const std::string& arguments);
  // The raw wait status once the started program has ended; none, after killing it, when it
  // still runs after `limit`.
  static std::optional<int> waitForEnd(pid_t pid, std::chrono::milliseconds limit);
  // Polls every 20 ms until the condition holds or `limit` has passed.
  static bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit);
  // The files in a folder of the work directory, sorted.
  std::vector<std::string> files(const std::string& sub) const;
  // clip.avi in the work directory: 64 x 48, 24 bits, uncompressed.
  void makeClip(int frames);
  std::filesystem::path path(const std::string& name) const { return dir.path() / name; }

  TempDir dir;
};

}  // namespace quenzar::testing
