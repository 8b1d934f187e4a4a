// The directory a batch export's --out names: made with its missing parents, so that each job of a
// batch can write into a folder of its own (--out out/clip), and removed again by a run that wrote
// nothing into it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class MadeOutputDirectory {
 public:
  // Makes `host` and its missing parents; false, having said why on stderr, when it cannot be made.
  bool make(const std::string& host);
  // Removes the directories make() made, innermost first, each only while it is empty.
  void removeUnused() const;

 private:
  std::vector<std::filesystem::path> made_;  // outermost first
};
