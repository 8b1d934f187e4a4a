/*
 * Parses the Open dialog's filters and typed patterns. parseFilters walks the nul-separated pairs
 * of description and patterns, and both it and the File Name field use splitPatterns, which cuts a
 * pattern text at semicolons and trims the blanks around each part.
 */
#include "commdlg/file_filters.h"

#include <cstring>

namespace win16 {

namespace {

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::vector<std::string> splitPatterns(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // Using <= lets the empty part after a final ';' be visited and then dropped; "*.mid; *.rmi"
  // gives {"*.mid", "*.rmi"}.
  while (start <= text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    std::string part = trimmed(text.substr(start, end - start));
    if (!part.empty()) out.push_back(std::move(part));
    start = end + 1;
  }
  return out;
}

bool hasWildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

std::vector<FileFilter> parseFilters(LPCSTR pairs) {
  std::vector<FileFilter> out;
  for (const char* p = pairs; p && *p;) {
    FileFilter f;
    f.description = p;
    p += std::strlen(p) + 1;
    // A description followed by an empty pattern text ends the list, and that description is
    // dropped.
    if (!*p) break;
    f.patternText = p;
    p += std::strlen(p) + 1;
    f.patterns = splitPatterns(f.patternText);
    // A pattern text made only of blanks and semicolons falls back to listing every file.
    if (f.patterns.empty()) f.patterns = {"*.*"};
    out.push_back(std::move(f));
  }
  if (out.empty()) out.push_back(FileFilter{"", "*.*", {"*.*"}});
  return out;
}

}  // namespace win16
