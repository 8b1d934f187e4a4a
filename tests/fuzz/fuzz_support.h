// What every fuzz target shares: a scratch directory, the one platform session a target runs
// in, and the seed corpus each target makes by code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kernel/session.h"

namespace quenzar::fuzz {

// A directory of its own under the system's temporary area, removed with its content.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A headless session on virtual time whose Windows directory is a scratch directory; made at
// the first call, with a screen of `screenBits` (the first call's value counts), and kept for
// the life of the process, as a program keeps its one session.
struct FuzzPlatform {
  explicit FuzzPlatform(int screenBits);
  std::string file(const std::string& name) const { return dir.file(name); }

  ScratchDir dir;
  win16::Session session;
};
FuzzPlatform& platform(int screenBits = 24);

struct Seed {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// For LLVMFuzzerInitialize: when the first argument that is not a flag names a directory (the
// corpus), writes the seeds into it as "seed-NAME", replacing earlier copies. A file argument
// (an input to replay) gets none.
void writeSeeds(int argc, char** argv, const std::function<std::vector<Seed>()>& makeSeeds);

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size);
inline void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  writeFile(path, bytes.data(), bytes.size());
}

// Stops the run as a crash, with the broken promise on stderr, so the input is kept.
[[noreturn]] void fail(const char* what);
inline void expect(bool holds, const char* what) {
  if (!holds) fail(what);
}

}  // namespace quenzar::fuzz
