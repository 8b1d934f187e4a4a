// Keeps two exports from writing frames of one name into one directory at once, where their
// files would mix. An export holds a lock file of the program's own, ".BASE.quenzar-lock" in the
// frames' directory, locked with flock(2), for as long as it runs, and removes it at its end. The
// file names the holder (its process id and clip) for the export that is refused. The lock goes
// with its process, so a killed export never blocks the next one: the file it leaves is locked
// anew by the next export of that base, or removed by the next export into that directory.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class ExportLock {
 public:
  // The export that holds a lock another one asked for, as its lock file names it.
  struct Holder {
    long pid = 0;  // 0 when the file does not say (yet)
    std::string clip;
  };

  struct Attempt {
    std::unique_ptr<ExportLock> lock;  // held
    std::optional<Holder> heldBy;      // refused: another export holds the lock
    // Neither: no lock file could be made (a directory that does not exist or cannot be
    // written); the export goes on without one and its first file fails as before.
  };

  // Locks the frames whose host paths start with `hostStem` (their directory and base name) for
  // this process, which converts `clip`.
  static Attempt Acquire(const std::string& hostStem, const std::string& clip);

  ~ExportLock();  // removes the lock file, then lets go of the lock
  ExportLock(const ExportLock&) = delete;
  ExportLock& operator=(const ExportLock&) = delete;

  const std::string& path() const { return path_; }

  // The lock file's name for a base name, in a directory that takes names of up to nameMax bytes:
  // a base too long for it is cut and told apart by a hash of the whole.
  static std::string FileName(std::string_view base, std::size_t nameMax);
  static constexpr std::string_view kSuffix = ".quenzar-lock";

 private:
  ExportLock(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

  int fd_;
  std::string path_;
};

// Removes the lock files no export holds any more from a host directory.
void RemoveStaleExportLocks(const std::string& hostDirectory);
