#include "output_directory.h"

#include <cstdio>
#include <system_error>

namespace fs = std::filesystem;

bool MadeOutputDirectory::make(const std::string& host) {
  fs::path target = host;
  while (target.has_relative_path() && !target.has_filename()) target = target.parent_path();  // "out/"
  std::error_code ec;
  // Only what is surely missing is ours to remove later: not a dangling link, nor what cannot be
  // looked at.
  const auto missing = [&ec](const fs::path& p) {
    return fs::symlink_status(p, ec).type() == fs::file_type::not_found;
  };
  for (fs::path p = target; !p.empty() && missing(p); p = p.parent_path()) {
    made_.insert(made_.begin(), p);
    if (p == p.parent_path()) break;
  }
  if (made_.empty()) return true;
  // A job beside this one may make a parent at the same time, or remove one it made when its run
  // wrote nothing: look again before giving up.
  for (int attempt = 0; attempt < 3; ++attempt) {
    fs::create_directories(target, ec);
    std::error_code again;
    if (fs::is_directory(target, again)) return true;
  }
  std::fprintf(stderr, "quenzar: cannot make the output directory %s: %s\n", target.c_str(), ec.message().c_str());
  removeUnused();
  made_.clear();
  return false;
}

void MadeOutputDirectory::removeUnused() const {
  std::error_code ec;
  for (auto it = made_.rbegin(); it != made_.rend(); ++it)
    if (!fs::remove(*it, ec)) return;  // it holds something: it and its parents stay
}
