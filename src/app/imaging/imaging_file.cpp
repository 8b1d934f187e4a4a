#include "imaging_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <system_error>
#include <utility>

#include "win16/kernel.h"

ImagingFile::ImagingFile(ImagingFile&& other) noexcept
    : stream_(std::exchange(other.stream_, nullptr)), buffer_(std::move(other.buffer_)) {}

ImagingFile& ImagingFile::operator=(ImagingFile&& other) noexcept {
  if (this != &other) {
    static_cast<void>(Close());  // a file given up: nothing is left to tell of its failure
    stream_ = std::exchange(other.stream_, nullptr);
    buffer_ = std::move(other.buffer_);
  }
  return *this;
}

ImagingFile::~ImagingFile() { static_cast<void>(Close()); }

ImagingFile ImagingFile::Open(const char* dosPath, const char* mode) {
  ImagingFile file;
  if (dosPath == nullptr) return file;
  file.stream_ = std::fopen(win16::hostPath(dosPath).c_str(), mode);
  if (file.stream_ != nullptr) {
    file.buffer_ = std::make_unique_for_overwrite<char[]>(kBufferBytes);
    std::setvbuf(file.stream_, file.buffer_.get(), _IOFBF, kBufferBytes);
  }
  return file;
}

bool ImagingFile::Close() {
  if (stream_ == nullptr) return true;
  const bool hadError = std::ferror(stream_) != 0;
  const bool closed = std::fclose(std::exchange(stream_, nullptr)) == 0;
  return closed && !hadError;
}

namespace {

// What holds a name instead of a regular file, as the refusal names it.
const char* KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISDIR(mode)) return "a directory";
  return "something other than a regular file";
}

constexpr const char* kPathTooLong = "the path is longer than the host takes";

// The process id a leftover's name carries, or 0 when the name is not one of that form.
pid_t LeftoverOwner(std::string_view name, std::string_view stem, char marker, std::string_view suffix) {
  if (!name.ends_with(suffix)) return 0;
  name.remove_suffix(suffix.size());
  const std::size_t mark = name.find_last_not_of("0123456789");
  if (mark == std::string_view::npos || name[mark] != marker) return 0;
  const std::string_view digits = name.substr(mark + 1);
  if (digits.empty() || digits.size() > 9) return 0;  // more than any process id holds
  const std::string_view before = name.substr(0, mark);
  if (stem.empty() ? before.empty() : before != stem) return 0;
  return static_cast<pid_t>(std::stol(std::string(digits)));
}

bool ProcessRuns(pid_t pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

std::size_t HostNameMax(const std::string& hostDirectory) {
  const long most = ::pathconf(hostDirectory.empty() ? "." : hostDirectory.c_str(), _PC_NAME_MAX);
  return most > 0 ? static_cast<std::size_t>(most) : std::size_t{NAME_MAX};
}

StagedFile::StagedFile(const char* dosPath) : final_(dosPath ? dosPath : "") {
  const std::string host = win16::hostPath(final_.c_str());
  // The temporary file goes in the same directory, so that the rename stays on one file system.
  // Its path is a host path that the path mapping leaves as it is: rooted, or from "./".
  const std::size_t slash = host.rfind('/');
  std::string directory = slash == std::string::npos ? std::string() : host.substr(0, slash + 1);
  if (directory.empty() || (directory[0] != '/' && !directory.starts_with("./"))) directory.insert(0, "./");
  const std::string_view name = std::string_view(host).substr(slash == std::string::npos ? 0 : slash + 1);

  const std::size_t nameMax = HostNameMax(directory);
  if (name.size() > nameMax) {
    refusal_ = "the name is " + std::to_string(name.size()) + " bytes long, and the host takes at most " +
               std::to_string(nameMax);
    return;
  }
  // A rename would replace a FIFO or a device, and writing into one may wait for ever: neither.
  struct stat info {};
  const bool exists = ::stat(host.c_str(), &info) == 0;
  if (exists && !S_ISREG(info.st_mode)) {
    refusal_ =
        std::string(KindOf(info.st_mode)) + " is there, not a regular file; frames are written only as regular files";
    return;
  }
  if (!exists && errno == ENAMETOOLONG) {
    refusal_ = kPathTooLong;
    return;
  }

  temporary_ = directory + TemporaryName(name, ::getpid(), nameMax);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      pending_ = true;
      temporaryText_ = win16::ansiFromHost(temporary_);
      return;
    }
    if (errno != EEXIST) break;
    // Left under this process's id by an earlier copy, or put there: the name is ours.
    ::unlink(temporary_.c_str());
  }
  if (errno == ENAMETOOLONG) refusal_ = kPathTooLong;
}

StagedFile::~StagedFile() {
  if (pending_) ::unlink(temporary_.c_str());
}

bool StagedFile::Commit() {
  if (!pending_) return false;
  if (std::rename(temporary_.c_str(), win16::hostPath(final_.c_str()).c_str()) != 0) return false;
  pending_ = false;
  return true;
}

std::string StagedFile::TemporaryName(std::string_view finalName, long pid, std::size_t nameMax) {
  const std::string tail = std::string(kMarker) + std::to_string(pid) + std::string(kSuffix);
  const std::size_t room = nameMax > tail.size() + 1 ? nameMax - tail.size() - 1 : 0;
  std::size_t keep = std::min(finalName.size(), room);
  // Cut between characters, not inside one of UTF-8's.
  if (keep < finalName.size()) {
    while (keep > 0 && (static_cast<unsigned char>(finalName[keep]) & 0xC0) == 0x80) --keep;
  }
  return "." + std::string(finalName.substr(0, keep)) + tail;
}

long StagedFile::OwnerOf(std::string_view name) {
  if (!name.starts_with('.') || !name.ends_with(kSuffix)) return 0;
  name.remove_suffix(kSuffix.size());
  const std::size_t digitsAt = name.find_last_not_of("0123456789") + 1;
  const std::string_view digits = name.substr(digitsAt);
  if (digits.empty() || digits.size() > 9 || digits[0] == '0') return 0;  // no process id looks so
  name.remove_suffix(digits.size());
  // The hidden name's dot, then the marker.
  if (name.size() <= kMarker.size() || !name.ends_with(kMarker)) return 0;
  return std::stol(std::string(digits));
}

void RemoveLeftoverFiles(const char* dosDirectory, std::string_view stem, char marker, std::string_view suffix) {
  const std::string host = dosDirectory && dosDirectory[0] ? win16::hostPath(dosDirectory) : std::string(".");
  std::error_code error;
  for (std::filesystem::directory_iterator it(host, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    const pid_t owner = LeftoverOwner(name, stem, marker, suffix);
    if (owner > 0 && !ProcessRuns(owner) && it->is_regular_file(error)) std::filesystem::remove(it->path(), error);
    error.clear();
  }
}

void RemoveLeftoverStagedFiles(const std::string& hostDirectory) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(hostDirectory.empty() ? "." : hostDirectory, error), end;
       !error && it != end; it.increment(error)) {
    const long owner = StagedFile::OwnerOf(it->path().filename().string());
    if (owner > 0 && !ProcessRuns(static_cast<pid_t>(owner)) &&
        it->symlink_status(error).type() == std::filesystem::file_type::regular) {
      std::filesystem::remove(it->path(), error);
    }
    error.clear();
  }
}
