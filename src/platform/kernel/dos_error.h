// DOS error codes, the numbers the original file and program-start calls report.
#pragma once

#include "win16/types.h"

namespace win16 {

inline constexpr WORD kDosFileNotFound = 2;
inline constexpr WORD kDosPathNotFound = 3;
inline constexpr WORD kDosTooManyOpenFiles = 4;
inline constexpr WORD kDosAccessDenied = 5;
inline constexpr WORD kDosInvalidHandle = 6;
inline constexpr WORD kDosNotEnoughMemory = 8;
inline constexpr WORD kDosBadFormat = 11;
inline constexpr WORD kDosWriteFault = 29;
inline constexpr WORD kDosGeneralFailure = 31;
inline constexpr WORD kDosDiskFull = 39;
inline constexpr WORD kDosFileExists = 80;

// The DOS code for a host errno. `path` tells "file not found" from "path not found": the latter
// when the directory that should hold the file does not exist.
WORD dosErrorFromErrno(int error, const char* path = nullptr);

}  // namespace win16
