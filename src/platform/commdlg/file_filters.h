// The filter pairs of an OPENFILENAME: a description and its patterns, "*.mid; *.rmi" being two.
#pragma once

#include <string>
#include <vector>

#include "win16/types.h"

namespace win16 {

struct FileFilter {
  std::string description;
  std::string patternText;            // as the caller wrote it, for the File Name field
  std::vector<std::string> patterns;  // one per ';'-separated part, blanks trimmed
};

// The pairs up to the empty string that closes them; a description without its pattern ends the
// list. No filter at all lists every file.
std::vector<FileFilter> parseFilters(LPCSTR pairs);

// The patterns a text typed into the File Name field stands for, split the same way.
std::vector<std::string> splitPatterns(const std::string& text);

// Whether a typed name holds a wildcard.
bool hasWildcard(const std::string& text);

}  // namespace win16
