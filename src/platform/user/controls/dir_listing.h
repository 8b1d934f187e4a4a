// What LB_DIR and CB_DIR add to a list: the files of a directory that match a DOS pattern,
// its subdirectories as "[name]" and the drives as "[-x-]", read through the DOS path mapping.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win16/types.h"

namespace win16 {

// The entries for `dosPattern` ("*.avi", "C:\CLIPS\*.*", a bare directory lists "*.*") with the
// DDL_ attributes; nothing when the directory cannot be read.
std::optional<std::vector<std::string>> directoryEntries(std::string_view dosPattern, UINT attributes);

// The drives worth listing, as upper-case letters: C, and each one mapped somewhere of its own.
std::vector<char> listedDrives();

// Whether a name matches a DOS wildcard pattern (`*`, `?`), without regard to case.
bool matchesDosPattern(std::string_view name, std::string_view pattern);

// The order of a sorted list: case-blind, with punctuation before digits before letters.
int compareListText(std::string_view a, std::string_view b);

}  // namespace win16
