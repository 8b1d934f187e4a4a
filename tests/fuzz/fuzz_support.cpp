/*
 * Shared fuzz plumbing: a temporary directory removed with its content, one headless session per
 * process whose Windows directory sits inside that directory, seeding of the corpus directory, and
 * a failure path that aborts. Because dir is declared before session, dir is made first, so
 * optionsFor can create the windows folder before the session starts.
 */
#include "fuzz_support.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace quenzar::fuzz {

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quenzar-fuzz-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in the buffer itself, so pattern then holds the name it made.
  if (!mkdtemp(pattern.data())) fail("cannot make a scratch directory");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

namespace {
win16::SessionOptions optionsFor(const ScratchDir& dir, int screenBits) {
  win16::SessionOptions options;
  options.screenBits = screenBits;
  options.windowsDirectory = dir.file("windows");
  std::filesystem::create_directories(options.windowsDirectory);
  return options;
}
}  // namespace

FuzzPlatform::FuzzPlatform(int screenBits) : session(optionsFor(dir, screenBits)) {}

FuzzPlatform& platform(int screenBits) {
  // A function-local static is made at the first call only; later screenBits values are ignored.
  static FuzzPlatform made(screenBits);
  return made;
}

void writeSeeds(int argc, char** argv, const std::function<std::vector<Seed>()>& makeSeeds) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-') continue;
    std::error_code ec;
    // Only the first argument that is not a flag counts; if it is not a directory, no seeds are
    // written.
    if (!std::filesystem::is_directory(argv[i], ec)) return;
    for (const Seed& seed : makeSeeds())
      writeFile((std::filesystem::path(argv[i]) / ("seed-" + seed.name)).string(), seed.bytes);
    return;
  }
}

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // flush() reports any earlier failure of the open or the write as well.
  if (!out.flush()) fail("cannot write a scratch file");
}

void fail(const char* what) {
  std::fprintf(stderr, "fuzz: %s\n", what);
  std::abort();
}

}  // namespace quenzar::fuzz
