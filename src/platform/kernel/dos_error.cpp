/*
 * Picks the DOS error code for a host errno; any errno not listed becomes the general failure.
 */
#include "kernel/dos_error.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace win16 {

WORD dosErrorFromErrno(int error, const char* path) {
  switch (error) {
    case ENOENT: {
      if (!path) return kDosFileNotFound;
      std::error_code ec;
      const std::filesystem::path parent = std::filesystem::path(path).parent_path();
      // Path-not-found only when the path has a parent that is not a directory; a bare name or an
      // existing parent gives file-not-found, and a failed check counts as no directory.
      if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) return kDosPathNotFound;
      return kDosFileNotFound;
    }
    case ENOTDIR: return kDosPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return kDosAccessDenied;
    case EMFILE:
    case ENFILE: return kDosTooManyOpenFiles;
    case EBADF: return kDosInvalidHandle;
    case ENOMEM: return kDosNotEnoughMemory;
    case ENOEXEC: return kDosBadFormat;
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return kDosDiskFull;
    case EEXIST: return kDosFileExists;
    case EIO: return kDosWriteFault;
    default: return kDosGeneralFailure;
  }
}

}  // namespace win16
