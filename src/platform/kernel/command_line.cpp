/*
 * Splits a WinExec command line into words and finds the host program a word names. findProgram
 * asks findExact, which maps a word with a directory through the DOS path mapping or else tries
 * each $PATH directory in turn, and retries a not-found .exe or .com name without its extension.
 * checkProgram judges each candidate with stat and access.
 */
#include "kernel/command_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "kernel/dos_path.h"
#include "win16/kernel.h"

namespace win16 {

std::vector<std::string> splitCommandLine(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (char c : line) {
    // A quote toggles grouping without ending the word, so a"b c"d is the single word ab cd.
    if (c == '"') {
      quoted = !quoted;
      inWord = true;  // "" is an empty word of its own
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

namespace {

// 0 when the path is a program we may start, else the errno that says why not.
int checkProgram(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno;
  // A directory or other non-regular file is refused with EACCES, just as a missing execute bit
  // is.
  if (!S_ISREG(st.st_mode)) return EACCES;
  return ::access(path.c_str(), X_OK) == 0 ? 0 : EACCES;
}

FoundProgram findExact(const std::string& word) {
  if (hasDirectoryPart(word)) {
    std::string path = hostPath(word.c_str());
    const int error = checkProgram(path);
    return error ? FoundProgram{"", error} : FoundProgram{std::move(path), 0};
  }
  const char* env = std::getenv("PATH");
  const std::string search = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
  int error = ENOENT;
  std::size_t start = 0;
  // The <= lets a trailing colon give one last empty entry, which is searched as the current
  // directory.
  while (start <= search.size()) {
    std::size_t end = search.find(':', start);
    if (end == std::string::npos) end = search.size();
    std::string dir = search.substr(start, end - start);
    if (dir.empty()) dir = ".";
    // The word is in the 8-bit set, so it is read into UTF-8 before joining.
    std::string candidate = dir + "/" + hostFromAnsi(word);
    const int e = checkProgram(candidate);
    if (e == 0) return {std::move(candidate), 0};
    if (e == EACCES) error = EACCES;  // remembered, in case no later directory has it
    start = end + 1;
  }
  return {"", error};
}

bool hasDosProgramExtension(const std::string& word) {
  if (word.size() < 5) return false;
  std::string ext = word.substr(word.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".exe" || ext == ".com";
}

}  // namespace

FoundProgram findProgram(const std::string& word) {
  if (word.empty()) return {"", ENOENT};
  FoundProgram found = findExact(word);
  // Only a plain not-found is retried; when the stem is not found either, the first answer stands.
  if (found.path.empty() && found.error == ENOENT && hasDosProgramExtension(word)) {
    FoundProgram stem = findExact(word.substr(0, word.size() - 4));
    if (!stem.path.empty()) return stem;
  }
  return found;
}

}  // namespace win16
