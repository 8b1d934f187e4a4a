#include "kernel/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "kernel/c_string.h"
#include "kernel/dos_error.h"
#include "kernel/dos_path.h"
#include "win16/kernel.h"

namespace win16 {

HFILE OpenFiles::add(UniqueFd fd) {
  std::lock_guard lock(mutex_);
  auto free = std::find_if(slots_.begin(), slots_.end(), [](const UniqueFd& s) { return !s; });
  if (free == slots_.end()) {
    if (slots_.size() == kMaxOpen) return HFILE_ERROR;
    free = slots_.insert(slots_.end(), UniqueFd());
  }
  *free = std::move(fd);
  return kFirstHandle + static_cast<HFILE>(free - slots_.begin());
}

int OpenFiles::fd(HFILE file) const {
  if (file < kFirstHandle) return -1;
  std::lock_guard lock(mutex_);
  const auto i = static_cast<std::size_t>(file - kFirstHandle);
  return i < slots_.size() ? slots_[i].get() : -1;
}

bool OpenFiles::close(HFILE file) {
  UniqueFd closing;
  {
    std::lock_guard lock(mutex_);
    if (file < kFirstHandle || static_cast<std::size_t>(file - kFirstHandle) >= slots_.size()) return false;
    closing = std::move(slots_[static_cast<std::size_t>(file - kFirstHandle)]);
  }
  // Closed outside the lock: closing a file can take as long as writing it out.
  return closing && closing.reset() == 0;
}

std::size_t OpenFiles::openCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(
      std::count_if(slots_.begin(), slots_.end(), [](const UniqueFd& s) { return bool(s); }));
}

namespace {

constexpr UINT kLError = static_cast<UINT>(HFILE_ERROR);

struct Opened {
  HFILE file = HFILE_ERROR;
  int error = 0;
};

// Opens a host file into the table. Directories are refused, as DOS refuses to open them.
Opened openHost(const std::string& path, int flags, mode_t mode = 0666) {
  if (path.empty()) return {HFILE_ERROR, ENOENT};
  UniqueFd fd(::open(path.c_str(), flags | O_CLOEXEC, mode));
  if (!fd) return {HFILE_ERROR, errno};
  struct stat st {};
  if (::fstat(fd.get(), &st) == 0 && S_ISDIR(st.st_mode)) return {HFILE_ERROR, EISDIR};
  const HFILE file = openFiles().add(std::move(fd));
  return file == HFILE_ERROR ? Opened{HFILE_ERROR, EMFILE} : Opened{file, 0};
}

int accessFlags(UINT mode) {
  switch (mode & 3) {
    case OF_WRITE: return O_WRONLY;
    case OF_READWRITE: return O_RDWR;
    default: return O_RDONLY;
  }
}

// A large write at the end of a file reserves its blocks first: the file system then allocates
// them in one go rather than block by block as the bytes arrive, which halves the cost of writing
// a frame-sized file on ext4. The file's size is untouched; a reservation the write does not fill
// is given back.
constexpr UINT kReserveFrom = 256 * 1024;

// Whether the blocks were reserved: not for small writes, writes inside the file, or where the
// file system cannot.
bool reserveAppend(int fd, UINT bytes) {
  if (bytes < kReserveFrom) return false;
  struct stat st {};
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  if (at < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || at < st.st_size) return false;
  return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, at, bytes) == 0;
}

// Gives back what a reservation held past the file's end. Cutting the file at its own end frees
// those blocks (ext4 punches no holes beyond the end).
void releaseReservation(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) == 0) ::ftruncate(fd, st.st_size);
}

}  // namespace

HFILE OpenFile(LPCSTR fileName, OFSTRUCT* info, UINT style) {
  OFSTRUCT scratch;
  if (!info) info = &scratch;
  std::string path;
  if (style & OF_REOPEN)
    path.assign(info->szPathName, strnlen(info->szPathName, sizeof info->szPathName));
  else
    path = hostPath(fileName);

  info->cBytes = sizeof(OFSTRUCT);
  info->fFixedDisk = 1;
  info->nErrCode = 0;
  if (!(style & OF_REOPEN)) copyTruncated(path, info->szPathName, sizeof info->szPathName);
  const auto fail = [&](int error) {
    info->nErrCode = dosErrorFromErrno(error, path.c_str());
    return HFILE_ERROR;
  };

  if (style & OF_PARSE) return 0;
  if (style & OF_DELETE) return ::unlink(path.c_str()) == 0 ? 1 : fail(errno);

  const int flags = (style & OF_CREATE) ? (O_RDWR | O_CREAT | O_TRUNC) : accessFlags(style);
  const Opened opened = openHost(path, (style & OF_EXIST) && !(style & OF_CREATE) ? O_RDONLY : flags);
  if (opened.file == HFILE_ERROR) return fail(opened.error);
  if (style & OF_EXIST) openFiles().close(opened.file);
  return opened.file;
}

HFILE _lopen(LPCSTR path, int readWrite) {
  return openHost(hostPath(path), accessFlags(static_cast<UINT>(readWrite))).file;
}

HFILE _lcreat(LPCSTR path, int attribute) {
  const mode_t mode = (attribute & 1) ? 0444 : 0666;  // attribute 1: read-only
  return openHost(hostPath(path), O_RDWR | O_CREAT | O_TRUNC, mode).file;
}

UINT _lread(HFILE file, void* buffer, UINT bytes) {
  const int fd = openFiles().fd(file);
  if (fd < 0 || (!buffer && bytes)) return kLError;
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < bytes) {
    const ssize_t n = ::read(fd, out + done, bytes - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return done ? static_cast<UINT>(done) : kLError;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<UINT>(done);
}

UINT _lwrite(HFILE file, const void* buffer, UINT bytes) {
  const int fd = openFiles().fd(file);
  if (fd < 0) return kLError;
  if (bytes == 0) {
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    return at >= 0 && ::ftruncate(fd, at) == 0 ? 0 : kLError;
  }
  if (!buffer) return kLError;
  const bool reserved = reserveAppend(fd, bytes);
  const auto* in = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < bytes) {
    const ssize_t n = ::write(fd, in + done, bytes - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Out of room: the bytes that reached the file are the answer, as a full disk gave.
      const int error = errno;
      if (reserved) releaseReservation(fd);
      const bool full = n == 0 || error == ENOSPC || error == EFBIG || error == EDQUOT;
      return full || done ? static_cast<UINT>(done) : kLError;
    }
    done += static_cast<std::size_t>(n);
  }
  return static_cast<UINT>(done);
}

LONG _llseek(HFILE file, LONG offset, int origin) {
  const int fd = openFiles().fd(file);
  if (fd < 0) return HFILE_ERROR;
  int whence = SEEK_SET;
  if (origin == 1)
    whence = SEEK_CUR;
  else if (origin == 2)
    whence = SEEK_END;
  else if (origin != 0)
    return HFILE_ERROR;
  const off_t at = ::lseek(fd, offset, whence);
  return at < 0 || at > LONG_MAX ? HFILE_ERROR : static_cast<LONG>(at);
}

HFILE _lclose(HFILE file) { return openFiles().close(file) ? 0 : HFILE_ERROR; }

}  // namespace win16
