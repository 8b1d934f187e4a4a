/*
 * Turns what the Open dialog's user types into DOS paths and lists what directories hold.
 * resolveDosPath joins the typed text to the current directory, normalises everything below the
 * root using forward slashes, then turns them back into backslashes. The other path functions
 * split and join paths by plain string work. The existence checks and listings reach the host
 * through dosPaths() or directoryEntries, and ListOrder sorts results as a list box does.
 */
#include "commdlg/dos_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <set>

#include "kernel/dos_path.h"
#include "user/controls/dir_listing.h"
#include "win16/controls.h"

namespace win16 {

namespace {

bool hasDrive(const std::string& path) {
  // Only a letter followed by a colon counts as a drive: "c:" does, "1:" does not.
  return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

char lowerDrive(char letter) { return static_cast<char>(std::tolower(static_cast<unsigned char>(letter))); }

// A list box's order; names that differ only in case (the host keeps both) stay apart.
struct ListOrder {
  bool operator()(const std::string& a, const std::string& b) const {
    const int c = compareListText(a, b);
    // Names equal under the list-box comparison fall back to byte order, so "A.AVI" and "a.avi"
    // both stay in a set, with "A.AVI" first.
    return c != 0 ? c < 0 : a < b;
  }
};

}  // namespace

std::string startingDirectory() {
  char buffer[PATH_MAX];
  // A failed getcwd and a host directory that no drive maps both give the root of C.
  std::string dos = getcwd(buffer, sizeof buffer) ? dosPaths().dosPath(buffer) : std::string();
  return dos.empty() ? std::string("c:\\") : dos;
}

std::string resolveDosPath(const std::string& directory, const std::string& typed) {
  std::string whole;
  if (hasDrive(typed)) {
    // A drive gets its root: "d:" becomes "d:\", and "d:clips" becomes "d:\clips", relative to the
    // root rather than to any current directory on that drive.
    whole = std::string{typed[0], ':', '\\'} + typed.substr(2);
  } else if (!typed.empty() && (typed[0] == '\\' || typed[0] == '/')) {
    // A leading slash keeps only the drive of directory: "\clips" typed in "c:\a" gives
    // "c:\clips".
    whole = directory.substr(0, 2) + typed;
  } else {
    whole = directory + "\\" + typed;
  }
  // Everything after the drive, colon and backslash is normalised with forward slashes, and the
  // slashes are turned back afterwards.
  std::string rest = whole.substr(3);
  std::replace(rest.begin(), rest.end(), '\\', '/');
  std::string out{lowerDrive(whole[0]), ':', '\\'};
  out += normaliseBelowRoot(rest);
  std::replace(out.begin() + 3, out.end(), '/', '\\');
  return out;
}

std::string dosDirectoryOf(const std::string& dosPath) {
  const std::size_t cut = dosPath.find_last_of('\\');
  if (cut == std::string::npos) return dosPath;
  // A cut at index 2 or earlier is the root's backslash, so "c:\a.avi" gives "c:\" and not "c:".
  return cut <= 2 ? dosPath.substr(0, 3) : dosPath.substr(0, cut);
}

std::string dosFileTitle(const std::string& dosPath) {
  // A colon also cuts, so "d:a.avi" gives "a.avi".
  const std::size_t cut = dosPath.find_last_of("\\:");
  return cut == std::string::npos ? dosPath : dosPath.substr(cut + 1);
}

std::string dosChild(const std::string& directory, const std::string& name) {
  return directory.empty() || directory.back() == '\\' ? directory + name : directory + "\\" + name;
}

std::vector<std::string> dosComponents(const std::string& dosDirectory) {
  // The first element is the root, which is the first three characters; empty parts left by
  // doubled backslashes are skipped.
  std::vector<std::string> out{dosDirectory.substr(0, 3)};
  std::size_t start = 3;
  while (start < dosDirectory.size()) {
    std::size_t end = dosDirectory.find('\\', start);
    if (end == std::string::npos) end = dosDirectory.size();
    if (end > start) out.push_back(dosDirectory.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

bool isDirectory(const std::string& dosPath) {
  struct stat st;
  return stat(dosPaths().hostPath(dosPath).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFile(const std::string& dosPath) {
  struct stat st;
  return stat(dosPaths().hostPath(dosPath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> subdirectories(const std::string& dosDirectory) {
  std::vector<std::string> out;
  for (const std::string& entry : directoryEntries(dosChild(dosDirectory, "*.*"), DDL_DIRECTORY | DDL_EXCLUSIVE)
                                      .value_or(std::vector<std::string>{}))
    if (entry.size() > 2 && entry.front() == '[' && entry != "[..]") out.push_back(entry.substr(1, entry.size() - 2));
  std::sort(out.begin(), out.end(), ListOrder{});
  return out;
}

std::vector<std::string> matchingFiles(const std::string& dosDirectory, const std::vector<std::string>& patterns) {
  // A set, so a file matched by two patterns is listed once.
  std::set<std::string, ListOrder> names;
  for (const std::string& p : patterns)
    for (std::string& name :
         directoryEntries(dosChild(dosDirectory, p), DDL_READWRITE).value_or(std::vector<std::string>{}))
      names.insert(std::move(name));
  return {names.begin(), names.end()};
}

std::vector<char> listedDriveLetters() {
  std::vector<char> out = listedDrives();
  for (char& letter : out) letter = lowerDrive(letter);
  return out;
}

}  // namespace win16
