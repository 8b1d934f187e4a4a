#include "imaging_file.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include "win16/kernel.h"

ImagingFile::ImagingFile(ImagingFile&& other) noexcept
    : stream_(std::exchange(other.stream_, nullptr)), buffer_(std::move(other.buffer_)) {}

ImagingFile& ImagingFile::operator=(ImagingFile&& other) noexcept {
  if (this != &other) {
    Close();
    stream_ = std::exchange(other.stream_, nullptr);
    buffer_ = std::move(other.buffer_);
  }
  return *this;
}

ImagingFile::~ImagingFile() { Close(); }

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

// Whether the host path names something that exists and is not a plain file.
bool IsSpecialFile(const std::string& hostPath) {
  struct stat info {};
  return ::stat(hostPath.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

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

StagedFile::StagedFile(const char* dosPath) : final_(dosPath ? dosPath : "") {
  if (IsSpecialFile(win16::hostPath(final_.c_str()))) {
    temporary_ = final_;
    return;
  }
  // "NAME~PID.part" in the same directory, so the rename stays on one file system.
  temporary_ = final_ + kMarker + std::to_string(::getpid()) + kSuffix;
  pending_ = true;
}

StagedFile::~StagedFile() {
  if (pending_) std::remove(win16::hostPath(temporary_.c_str()).c_str());
}

bool StagedFile::Commit() {
  if (!pending_) return true;
  const std::string from = win16::hostPath(temporary_.c_str());
  if (std::rename(from.c_str(), win16::hostPath(final_.c_str()).c_str()) != 0) return false;
  pending_ = false;
  return true;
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
