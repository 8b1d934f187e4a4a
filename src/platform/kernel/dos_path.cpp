/*
 * Maps between DOS-style paths and host paths through 26 drive directories, one per letter, filled
 * from the environment when the session part is built. hostPath turns backslashes into slashes and
 * joins a drive path's rest, with "." and ".." resolved, onto its drive's directory; pathForHost
 * and dosPath go the other way. The free functions at the end reach the current session's table.
 * Only the names the program wrote pass between the 8-bit set and UTF-8.
 */
#include "kernel/dos_path.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "win16/kernel.h"

namespace win16 {

namespace {

// toupper makes drive letters case-insensitive; anything outside A to Z gives -1.
int driveIndex(char letter) {
  const int c = std::toupper(static_cast<unsigned char>(letter));
  return c >= 'A' && c <= 'Z' ? c - 'A' : -1;
}

// Marks a host path that the mapping must not touch: backslashes and a leading "X:" are then
// part of the host's names.
constexpr std::string_view kVerbatimPrefix = "\\\\?\\";

bool startsWithDrive(std::string_view path) { return path.size() >= 2 && path[1] == ':' && driveIndex(path[0]) >= 0; }

}  // namespace

std::string normaliseBelowRoot(std::string_view rest) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // The <= reads the part after a final slash too; empty parts and "." are dropped and ".." with
  // nothing to pop is ignored, so "../a//./b/" gives "a/b".
  while (start <= rest.size()) {
    std::size_t end = rest.find('/', start);
    if (end == std::string_view::npos) end = rest.size();
    const std::string_view part = rest.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out;
  for (std::string_view part : parts) {
    if (!out.empty()) out += '/';
    out += part;
  }
  return out;
}

namespace {

std::string joinDrive(const std::string& root, std::string_view rest) {
  const std::string below = normaliseBelowRoot(rest);
  if (below.empty()) return root;
  // A root already ending in '/' gets no second separator: root "/" and "a" give "/a".
  if (!root.empty() && root.back() == '/') return root + below;
  return root + "/" + below;
}

}  // namespace

DosPaths::DosPaths(Session&) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string variable = std::string("QUENZAR_DRIVE_") + letter;
    const char* value = std::getenv(variable.c_str());
    drives_[static_cast<std::size_t>(letter - 'A')] = value && *value ? value : "/";
  }
}

void DosPaths::setDriveDirectory(char drive, std::string directory) {
  const int i = driveIndex(drive);
  if (i >= 0) drives_[static_cast<std::size_t>(i)] = directory.empty() ? "/" : std::move(directory);
}

const std::string& DosPaths::driveDirectory(char drive) const {
  const int i = driveIndex(drive);
  // A letter outside A to Z reads drive C's directory.
  return drives_[static_cast<std::size_t>(i >= 0 ? i : 'C' - 'A')];
}

// The names of a DOS path are in the 8-bit set; the drive directories they join are host paths
// already, so only the part the program wrote is read back into UTF-8.
std::string DosPaths::hostPath(std::string_view dosPath) const {
  if (dosPath.starts_with(kVerbatimPrefix)) return hostFromAnsi(dosPath.substr(kVerbatimPrefix.size()));
  std::string path(dosPath);
  for (char& c : path)
    if (c == '\\') c = '/';
  // "D:x\y" becomes drive D's directory joined with "x/y"; the rest is always taken from the
  // drive's root.
  if (startsWithDrive(path)) return joinDrive(driveDirectory(path[0]), hostFromAnsi(std::string_view(path).substr(2)));
  // A path rooted with a backslash is on the current drive; one rooted with a slash is the host's.
  if (!dosPath.empty() && dosPath[0] == '\\') return joinDrive(driveDirectory('C'), hostFromAnsi(path));
  return hostFromAnsi(path);
}

std::string DosPaths::pathForHost(std::string_view host) const {
  std::string text = ansiFromHost(host);
  // hostPath would change a host name holding a backslash or starting like "X:", so such a path
  // fails the round trip and gets the verbatim prefix.
  if (hostPath(text) == host) return text;
  return std::string(kVerbatimPrefix) + text;
}

std::string DosPaths::dosPath(std::string_view host) const {
  if (host.empty() || host[0] != '/') return {};
  int best = -1;
  std::size_t bestLength = 0;
  for (int i = 0; i < 26; ++i) {
    std::string_view root = drives_[static_cast<std::size_t>(i)];
    while (root.size() > 1 && root.back() == '/') root.remove_suffix(1);
    const bool holds = root == "/" || host == root ||
                       (host.substr(0, root.size()) == root && host.size() > root.size() && host[root.size()] == '/');
    // The longest root wins; at equal length C replaces an earlier drive, any other keeps the
    // first found.
    const bool better = root.size() > bestLength || (root.size() == bestLength && i == 'C' - 'A');
    if (holds && (best < 0 || better)) best = i, bestLength = root.size();
  }
  if (best < 0) return {};
  // A winning root "/" has length 1, so nothing is cut; with every drive at "/", host "/a/b" gives
  // "c:\a\b".
  const std::string below = ansiFromHost(normaliseBelowRoot(host.substr(bestLength == 1 ? 0 : bestLength)));
  std::string out{static_cast<char>('a' + best), ':', '\\'};
  for (char c : below) out += c == '/' ? '\\' : c;
  return out;
}

bool hasDirectoryPart(std::string_view path) {
  return path.find_first_of("/\\") != std::string_view::npos || startsWithDrive(path);
}

// A null pointer gives an empty path without reaching the mapping.
std::string hostPath(const char* dosPath) { return dosPath ? dosPaths().hostPath(dosPath) : std::string(); }

std::string hostPathText(const char* dosPath) { return ansiFromHost(hostPath(dosPath)); }

std::string pathForHostFile(const char* hostFile) {
  return hostFile ? dosPaths().pathForHost(hostFile) : std::string();
}

}  // namespace win16
