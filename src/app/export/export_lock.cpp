#include "export_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

#include "imaging/imaging_file.h"

namespace {

// A lock found held by no running process (its holder is starting and has not named itself yet,
// or another export's cleanup is looking at the file) is tried again this many times, this far
// apart, before the export is refused.
constexpr int kAttempts = 25;
constexpr std::chrono::milliseconds kRetryPause{10};

constexpr int kOpenFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

bool ProcessRuns(long pid) { return pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the open file is still the one under the name: its last holder may have removed it
// between our open and our lock.
bool StillNamed(int fd, const std::string& path) {
  struct stat opened {
  }, named{};
  return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && SameFile(opened, named);
}

ExportLock::Holder ReadHolder(int fd) {
  char text[1024];
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  ExportLock::Holder holder;
  if (n <= 0) return holder;
  text[n] = '\0';
  char* end = nullptr;
  const long pid = std::strtol(text, &end, 10);
  if (end == text || *end != '\n' || pid <= 0) return holder;
  holder.pid = pid;
  std::string clip(end + 1);
  if (const std::size_t line = clip.find('\n'); line != std::string::npos) clip.resize(line);
  holder.clip = std::move(clip);
  return holder;
}

std::uint64_t Fnv1a(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

}  // namespace

std::string ExportLock::FileName(std::string_view base, std::size_t nameMax) {
  std::string name = "." + std::string(base) + std::string(kSuffix);
  if (name.size() <= nameMax) return name;
  char hash[20];
  std::snprintf(hash, sizeof hash, "-%016llx", static_cast<unsigned long long>(Fnv1a(base)));
  const std::size_t fixed = 1 + std::string_view(hash).size() + kSuffix.size();
  std::size_t keep = nameMax > fixed ? std::min(base.size(), nameMax - fixed) : 0;
  while (keep > 0 && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80) --keep;  // not inside a character
  return "." + std::string(base.substr(0, keep)) + hash + std::string(kSuffix);
}

ExportLock::Attempt ExportLock::Acquire(const std::string& hostStem, const std::string& clip) {
  const std::size_t slash = hostStem.rfind('/');
  const std::string directory = slash == std::string::npos ? std::string("./") : hostStem.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? hostStem : hostStem.substr(slash + 1);
  const std::string path = directory + FileName(base, HostNameMax(directory));

  Attempt attempt;
  bool replaced = false;
  for (int tries = 0; tries < kAttempts; ++tries) {
    attempt.heldBy.reset();
    int fd = ::open(path.c_str(), kOpenFlags | O_CREAT, 0644);
    // Another user's lock file: it can still be locked, and read, through a read-only open.
    const bool readOnly = fd < 0 && errno == EACCES;
    if (readOnly) fd = ::open(path.c_str(), (kOpenFlags & ~O_RDWR) | O_RDONLY);
    if (fd < 0) return attempt;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
      ::close(fd);
      return attempt;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      attempt.heldBy = ReadHolder(fd);
      ::close(fd);
      if (error != EWOULDBLOCK) {
        attempt.heldBy.reset();
        return attempt;
      }
      if (attempt.heldBy->pid > 0 && ProcessRuns(attempt.heldBy->pid)) return attempt;
      std::this_thread::sleep_for(kRetryPause);
      continue;
    }
    if (!StillNamed(fd, path)) {
      ::close(fd);
      continue;
    }
    if (readOnly && !replaced && ::unlink(path.c_str()) == 0) {
      // Left by another user's export that is over: made afresh, so that it can name this one.
      replaced = true;
      ::close(fd);
      continue;
    }
    // Named for the export that is refused; the lock holds all the same if this fails.
    const std::string holder = std::to_string(::getpid()) + "\n" + clip + "\n";
    if (!readOnly && ::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, holder.data(), holder.size(), 0);
    attempt.lock.reset(new ExportLock(fd, path));
    return attempt;
  }
  return attempt;
}

ExportLock::~ExportLock() {
  // Removed while still locked, so that no other export can lock this file and then lose it.
  ::unlink(path_.c_str());
  ::close(fd_);
}

void RemoveStaleExportLocks(const std::string& hostDirectory) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(hostDirectory.empty() ? "." : hostDirectory, error), end;
       !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with('.') || !name.ends_with(ExportLock::kSuffix) ||
        it->symlink_status(error).type() != std::filesystem::file_type::regular) {
      error.clear();
      continue;
    }
    const std::string path = it->path().string();
    const int fd = ::open(path.c_str(), (kOpenFlags & ~O_RDWR) | O_RDONLY);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(fd, path)) ::unlink(path.c_str());
    ::close(fd);
  }
}
