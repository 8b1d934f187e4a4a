/*
 * Reads and edits INI-style profile files. ProfileText splits a file into lines that keep their
 * own line ends, so text() gives back every untouched byte. A section runs from its header line to
 * the next header, and names match without regard to case. The entry points load the file fresh on
 * each call, converting between host text and the program's 8-bit set. A write is saved by
 * replacing the whole file through a temporary beside it.
 */
#include "kernel/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "kernel/c_string.h"
#include "kernel/dos_path.h"
#include "kernel/system_facts.h"
#include "kernel/unique_fd.h"
#include "win16/kernel.h"

namespace win16 {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && (isBlank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (isBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool equalNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The name of a section header line, or nullopt for any other line.
std::optional<std::string_view> headerName(std::string_view line) {
  line = trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  line.remove_prefix(1);
  const std::size_t close = line.find(']');
  // Text after the closing bracket is ignored, and a missing bracket takes the rest of the line,
  // so "[ Fonts ] x" and "[Fonts" both give "Fonts".
  return trim(line.substr(0, close));
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

// A "key=value" line; comments, blank lines and lines without "=" are none.
std::optional<KeyLine> keyLine(std::string_view line) {
  const std::string_view t = trim(line);
  // Lines starting with ';' are comments and lines starting with '[' are headers, even if they
  // hold '='.
  if (t.empty() || t.front() == ';' || t.front() == '[') return std::nullopt;
  const std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  const std::string_view key = trim(t.substr(0, eq));
  if (key.empty()) return std::nullopt;
  // Only the first '=' splits, so "a = b=c" gives key "a" and value "b=c".
  return KeyLine{key, trim(t.substr(eq + 1))};
}

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

ProfileText::ProfileText(std::string_view content) {
  std::size_t start = 0;
  while (start < content.size()) {
    const std::size_t nl = content.find('\n', start);
    // Each line keeps the end it had, and a last line without one keeps an empty end, so text()
    // gives the content back byte for byte.
    if (nl == std::string_view::npos) {
      lines_.push_back({std::string(content.substr(start)), ""});
      break;
    }
    const bool crlf = nl > start && content[nl - 1] == '\r';
    const std::size_t textEnd = crlf ? nl - 1 : nl;
    lines_.push_back({std::string(content.substr(start, textEnd - start)), crlf ? "\r\n" : "\n"});
    start = nl + 1;
  }
  if (!lines_.empty() && lines_.front().end == "\r\n") newline_ = "\r\n";
}

std::optional<ProfileText::Range> ProfileText::findSection(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const auto name = headerName(lines_[i].text);
    if (!name || !equalNoCase(*name, trim(section))) continue;
    // The section runs to the next header line, taking in comments and blank lines. Only the first
    // of duplicate sections is found, here and in every lookup built on this.
    std::size_t end = i + 1;
    while (end < lines_.size() && !headerName(lines_[end].text)) ++end;
    return Range{i, end};
  }
  return std::nullopt;
}

std::optional<std::size_t> ProfileText::findKey(const Range& range, std::string_view key) const {
  for (std::size_t i = range.header + 1; i < range.end; ++i) {
    const auto kv = keyLine(lines_[i].text);
    // The first matching key wins; later duplicates are never read or changed.
    if (kv && equalNoCase(kv->key, trim(key))) return i;
  }
  return std::nullopt;
}

std::vector<std::string> ProfileText::sectionNames() const {
  std::vector<std::string> names;
  for (const Line& line : lines_) {
    const auto name = headerName(line.text);
    if (!name) continue;
    // Duplicate headers are listed once, in the spelling of their first appearance.
    if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return equalNoCase(n, *name); }))
      names.emplace_back(*name);
  }
  return names;
}

std::optional<std::vector<std::string>> ProfileText::keyNames(std::string_view section) const {
  const auto range = findSection(section);
  if (!range) return std::nullopt;
  std::vector<std::string> keys;
  for (std::size_t i = range->header + 1; i < range->end; ++i)
    if (const auto kv = keyLine(lines_[i].text)) keys.emplace_back(kv->key);
  return keys;
}

std::optional<std::string> ProfileText::value(std::string_view section, std::string_view key) const {
  const auto range = findSection(section);
  if (!range) return std::nullopt;
  const auto at = findKey(*range, key);
  if (!at) return std::nullopt;
  return std::string(keyLine(lines_[*at].text)->value);
}

void ProfileText::insertLine(std::size_t at, std::string text) {
  // The line before the new one may be a last line without a line end.
  if (at > 0 && lines_[at - 1].end.empty()) lines_[at - 1].end = newline_;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), newline_});
}

bool ProfileText::set(std::string_view section, std::string_view key, std::string_view value) {
  std::string line = std::string(trim(key)) + "=" + std::string(value);
  const auto range = findSection(section);
  if (!range) {
    // A new section goes at the end, after a blank separator unless the last line is already
    // blank. For example, lines [a], x=1 plus b/y=2 become [a], x=1, a blank line, [b], y=2.
    if (!lines_.empty() && !trim(lines_.back().text).empty()) insertLine(lines_.size(), "");
    insertLine(lines_.size(), "[" + std::string(trim(section)) + "]");
    insertLine(lines_.size(), std::move(line));
    return true;
  }
  if (const auto at = findKey(*range, key)) {
    // An identical line answers false, so the caller skips rewriting the file; "x = 1" still
    // differs from "x=1" and is rewritten.
    if (lines_[*at].text == line) return false;
    lines_[*at].text = std::move(line);
    return true;
  }
  // After the section's last non-blank line, so blank lines before the next section stay there.
  std::size_t at = range->end;
  while (at > range->header + 1 && trim(lines_[at - 1].text).empty()) --at;
  insertLine(at, std::move(line));
  return true;
}

bool ProfileText::eraseKey(std::string_view section, std::string_view key) {
  const auto range = findSection(section);
  if (!range) return false;
  const auto at = findKey(*range, key);
  if (!at) return false;
  // Only the first matching line goes; a duplicate key further down then becomes the one read.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*at));
  return true;
}

bool ProfileText::eraseSection(std::string_view section) {
  const auto range = findSection(section);
  if (!range) return false;
  // Comments and blank lines inside the section go with it.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->header),
               lines_.begin() + static_cast<std::ptrdiff_t>(range->end));
  return true;
}

std::string ProfileText::text() const {
  std::string out;
  for (const Line& line : lines_) {
    out += line.text;
    out += line.end;
  }
  return out;
}

// ----- Files

std::string profileHostPath(const char* fileName) {
  if (!fileName || !*fileName) return {};
  // A name with a directory part becomes a host path; a bare name lives in the Windows directory,
  // as win.ini does.
  if (hasDirectoryPart(fileName)) return hostPath(fileName);
  return systemFacts().windowsDirectory() + "/" + fileName;
}

std::optional<std::string> readProfileFile(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) {
    // A missing file reads as empty, so a write can create it and a read gets defaults. Other open
    // failures and directories are errors.
    if (errno == ENOENT || errno == ENOTDIR) return std::string();
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
  std::string content;
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    content.append(chunk, static_cast<std::size_t>(n));
  }
  return content;
}

bool replaceFileAtomically(const std::string& path, std::string_view content) {
  // Write beside the file a link points at, so the link stays a link.
  std::error_code ec;
  std::string target = path;
  if (std::filesystem::is_symlink(path, ec)) {
    const auto resolved = std::filesystem::weakly_canonical(path, ec);
    if (!ec) target = resolved.string();
  }
  const std::filesystem::path targetPath(target);
  mode_t mode = 0644;
  struct stat st {};
  // The new file keeps the old file's permission bits; a file that does not exist yet gets 0644.
  if (::stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;

  // The temporary is a hidden name in the target's own directory, so the rename stays within one
  // file system and replaces the file in one step. A bare name puts it in the current directory.
  std::string temp = (targetPath.parent_path() / ("." + targetPath.filename().string() + ".XXXXXX")).string();
  if (targetPath.parent_path().empty()) temp = "." + targetPath.filename().string() + ".XXXXXX";
  UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (!fd) return false;
  const auto giveUp = [&] {
    fd.reset();
    ::unlink(temp.c_str());
    return false;
  };
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd.get(), content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return giveUp();
    done += static_cast<std::size_t>(n);
  }
  // Permissions, a flush to disk and a checked close all come before the rename, so a failure
  // leaves the old file whole and the temporary removed.
  if (::fchmod(fd.get(), mode) != 0 || ::fsync(fd.get()) != 0 || fd.reset() != 0) return giveUp();
  if (::rename(temp.c_str(), target.c_str()) != 0) return giveUp();
  return true;
}

// ----- Entry points

namespace {

// Copies a list of names, each ending in a terminator, with one more terminator at the end. A
// list that does not fit is cut, ends in two terminators, and answers size - 2.
int copyList(const std::vector<std::string>& names, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  std::string list;
  for (const std::string& name : names) {
    list += name;
    list += '\0';
  }
  const auto room = static_cast<std::size_t>(size);
  // For example, names "a" and "bc" make five bytes, fit a buffer of six, and answer 5. An empty
  // list writes two terminators when there is room.
  if (list.size() + 1 <= room) {
    std::memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = '\0';
    if (list.empty() && room > 1) buffer[1] = '\0';
    return static_cast<int>(list.size());
  }
  if (room < 2) {
    buffer[0] = '\0';
    return 0;
  }
  // With "a" and "bc" and size 5, the bytes "a", 0 and "b" are kept, two terminators follow, and
  // the answer is 3: the cut can split a name.
  std::memcpy(buffer, list.data(), room - 2);
  buffer[room - 2] = '\0';
  buffer[room - 1] = '\0';
  return size - 2;
}

int copyValue(std::string_view value, LPSTR buffer, int size) { return copyTruncated(value, buffer, size); }

std::optional<ProfileText> loadProfile(const char* fileName) {
  const std::string path = profileHostPath(fileName);
  if (path.empty()) return std::nullopt;
  auto content = readProfileFile(path);
  // The result is null when there is no file name or the file cannot be read; a missing file gives
  // an empty profile.
  if (!content) return std::nullopt;
  return ProfileText(ansiFromHost(*content));
}

}  // namespace

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size, LPCSTR fileName) {
  const std::string_view fallback = defaultValue ? defaultValue : "";
  const auto profile = loadProfile(fileName);
  // A null section asks for all section names, and a missing or unreadable file gives an empty
  // list.
  if (!section) return copyList(profile ? profile->sectionNames() : std::vector<std::string>{}, buffer, size);
  if (!key) {
    // A null key asks for the section's key names; the default is copied only when the section
    // does not exist.
    const auto keys = profile ? profile->keyNames(section) : std::nullopt;
    if (keys) return copyList(*keys, buffer, size);
    return copyValue(fallback, buffer, size);
  }
  const auto value = profile ? profile->value(section, key) : std::nullopt;
  return copyValue(value ? std::string_view(*value) : fallback, buffer, size);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName) {
  // Both names are needed; otherwise the default comes back without the file being read.
  const auto profile = section && key ? loadProfile(fileName) : std::nullopt;
  const auto value = profile ? profile->value(section, key) : std::nullopt;
  if (!value) return static_cast<UINT>(defaultValue);
  std::string_view s = *value;
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  std::uint32_t n = 0;  // wraps on overflow, as 32-bit arithmetic does
  for (char c : s) {
    if (c < '0' || c > '9') break;
    n = n * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return static_cast<UINT>(negative ? 0u - n : n);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  if (!section) return key || value ? FALSE : TRUE;  // all null: flush, and nothing is cached
  // A line break or bracket in a name, or a line break in a value, would write lines of its own.
  if (hasLineBreak(section) || std::strchr(section, ']')) return FALSE;
  // A key is refused if it holds '=' or would not parse back as a key, that is, if it is empty
  // after trimming or starts with ';' or '['.
  if (key && (hasLineBreak(key) || std::strchr(key, '=') || !keyLine(std::string(key) + "="))) return FALSE;
  if (value && hasLineBreak(value)) return FALSE;

  const std::string path = profileHostPath(fileName);
  if (path.empty()) return FALSE;
  const auto content = readProfileFile(path);
  if (!content) return FALSE;  // an unreadable file is kept as it is
  // The file is host text (UTF-8); the program's values are in the 8-bit set. The way there and
  // back keeps every byte of the lines the edit does not touch.
  ProfileText profile(ansiFromHost(*content));
  bool changed;
  // A null key erases the section, and a null value erases the key.
  if (!key)
    changed = profile.eraseSection(section);
  else if (!value)
    changed = profile.eraseKey(section, key);
  else
    changed = profile.set(section, key, value);
  // When nothing changed, including an erase on a missing file, the answer is TRUE and the file is
  // not touched.
  if (!changed) return TRUE;
  return replaceFileAtomically(path, hostFromAnsi(profile.text())) ? TRUE : FALSE;
}

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size) {
  return GetPrivateProfileString(section, key, defaultValue, buffer, size, "win.ini");
}
UINT GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue) {
  return GetPrivateProfileInt(section, key, defaultValue, "win.ini");
}
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
  return WritePrivateProfileString(section, key, value, "win.ini");
}

}  // namespace win16
