#include "batch_fixture.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "media_fixtures.h"

namespace quenzar::testing {

namespace fs = std::filesystem;

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

ProgramRun BatchConvert::quenzar(const std::string& arguments, const std::string& shellPrefix) {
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

std::vector<std::string> BatchConvert::files(const std::string& sub) const {
  std::vector<std::string> names;
  if (!fs::exists(dir.path() / sub)) return names;
  for (const auto& e : fs::directory_iterator(dir.path() / sub)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void BatchConvert::makeClip(int frames) {
  writeRawAvi((dir.path() / "clip.avi").string(), ClipShape{64, 48, frames, 25}, 24);
}

}  // namespace quenzar::testing
