/*
 * Builds the text a directory-listing list box fills in from a DOS pattern. The pattern is split
 * into a directory and a file part, and the directory is mapped to a host path and read. Names are
 * converted to the program's 8-bit set before matching, and a case-insensitive wildcard match and
 * the attribute bits decide what is kept. Subdirectories appear as "[name]" and drives as "[-c-]".
 * The listing is returned unsorted; compareListText gives the order the list uses.
 */
#include "dir_listing.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <memory>

#include "kernel/dos_path.h"
#include "win16/controls.h"
#include "win16/kernel.h"

namespace win16 {

namespace {

struct PatternParts {
  std::string directory;  // DOS form; empty for the current directory
  std::string files;
};

// Cuts after the last slash, backslash or colon: "C:\WIN\*.TXT" gives "C:\WIN\" and "*.TXT", and
// "A:" gives "A:" with the file part defaulting to "*.*".
PatternParts splitPattern(std::string_view pattern) {
  const std::size_t cut = pattern.find_last_of("\\/:");
  PatternParts p;
  if (cut == std::string_view::npos) {
    p.files = pattern;
  } else {
    p.directory = pattern.substr(0, cut + 1);
    p.files = pattern.substr(cut + 1);
  }
  if (p.files.empty()) p.files = "*.*";
  return p;
}

std::string hostDirectory(const std::string& dosDirectory) {
  if (dosDirectory.empty()) return ".";
  std::string host = dosPaths().hostPath(dosDirectory);
  return host.empty() ? "." : host;
}

// Recursive match: '*' takes any run, empty included; '?' takes any one character; other
// characters compare ignoring case. "*.TXT" matches "readme.txt" but not "readme".
bool matchFrom(std::string_view name, std::string_view pattern) {
  if (pattern.empty()) return name.empty();
  if (pattern[0] == '*') {
    for (std::size_t i = 0; i <= name.size(); ++i)
      if (matchFrom(name.substr(i), pattern.substr(1))) return true;
    return false;
  }
  if (name.empty()) return false;
  const bool same = pattern[0] == '?' || std::tolower(static_cast<unsigned char>(pattern[0])) ==
                                             std::tolower(static_cast<unsigned char>(name[0]));
  return same && matchFrom(name.substr(1), pattern.substr(1));
}

// Characters that are neither letters nor digits sort first, then digits, then letters, so "[DIR]"
// comes before "1.TXT", which comes before "A.TXT".
int rank(unsigned char c) {
  if (std::isalpha(c)) return 2;
  if (std::isdigit(c)) return 1;
  return 0;
}

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

}  // namespace

std::vector<char> listedDrives() {
  std::vector<char> drives;
  // C is always listed; other letters only when their host directory is not "/".
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    if (letter == 'C' || dosPaths().driveDirectory(letter) != "/") drives.push_back(letter);
  return drives;
}

bool matchesDosPattern(std::string_view name, std::string_view pattern) {
  // "*.*" names every file, with an extension or without.
  if (pattern == "*.*") return true;
  return matchFrom(name, pattern);
}

// Compares rank first, then letters ignoring case, then length, so a name sorts before any longer
// name it begins.
int compareListText(std::string_view a, std::string_view b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
    if (rank(ca) != rank(cb)) return rank(ca) < rank(cb) ? -1 : 1;
    const int la = std::tolower(ca), lb = std::tolower(cb);
    if (la != lb) return la < lb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::optional<std::vector<std::string>> directoryEntries(std::string_view dosPattern, UINT attributes) {
  const PatternParts parts = splitPattern(dosPattern);
  const std::string dir = hostDirectory(parts.directory);
  const std::unique_ptr<DIR, DirCloser> d(opendir(dir.c_str()));
  // An unreadable directory gives no listing at all, unlike an empty one.
  if (!d) return std::nullopt;
  const bool exclusive = (attributes & DDL_EXCLUSIVE) != 0;
  std::vector<std::string> out;
  while (const dirent* e = readdir(d.get())) {
    const std::string name = e->d_name;
    if (name == ".") continue;
    // ".." is offered except at the host root, and entries that cannot be stat'ed are left out.
    if (name == ".." && dir == "/") continue;
    struct stat st;
    if (stat((dir + "/" + name).c_str(), &st) != 0) continue;
    // Host dot-names count as hidden and appear only when DDL_HIDDEN is asked.
    const bool hidden = name[0] == '.' && name != "..";
    if (hidden && !(attributes & DDL_HIDDEN)) continue;
    // Listed, and matched, as the program sees names: in the 8-bit set, which leads back here.
    const std::string listed = ansiFromHost(name);
    if (!matchesDosPattern(listed, parts.files)) continue;
    // Directories depend only on DDL_DIRECTORY, with or without DDL_EXCLUSIVE. Other non-regular
    // entries are never listed.
    if (S_ISDIR(st.st_mode)) {
      if (attributes & DDL_DIRECTORY) out.push_back("[" + listed + "]");
      continue;
    }
    if (!S_ISREG(st.st_mode)) continue;
    // A file the process cannot write counts as read-only.
    const bool readOnly = access((dir + "/" + name).c_str(), W_OK) != 0;
    // Without DDL_EXCLUSIVE every matching file is listed. With it, only files that have an asked
    // attribute are listed, and DDL_ARCHIVE keeps all regular files.
    bool wanted = !exclusive;
    if ((attributes & DDL_READONLY) && readOnly) wanted = true;
    if ((attributes & DDL_HIDDEN) && hidden) wanted = true;
    if ((attributes & DDL_ARCHIVE) && exclusive) wanted = true;
    if (wanted) out.push_back(listed);
  }
  if (attributes & DDL_DRIVES)
    for (char letter : listedDrives())
      out.push_back(std::string("[-") + static_cast<char>(std::tolower(letter)) + "-]");
  return out;
}

}  // namespace win16
