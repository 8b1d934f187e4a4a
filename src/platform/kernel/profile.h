// Private profile files: the text of one file as lines, looked up and edited with the
// original's rules. Every line that an edit does not touch is kept byte for byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win16 {

class ProfileText {
 public:
  explicit ProfileText(std::string_view content = {});

  // Section names in file order, each once; keys of the first section of that name.
  std::vector<std::string> sectionNames() const;
  std::optional<std::vector<std::string>> keyNames(std::string_view section) const;
  std::optional<std::string> value(std::string_view section, std::string_view key) const;

  // Each answers whether the text changed.
  bool set(std::string_view section, std::string_view key, std::string_view value);
  bool eraseKey(std::string_view section, std::string_view key);
  bool eraseSection(std::string_view section);

  std::string text() const;

 private:
  struct Line {
    std::string text;  // without its line end
    std::string end;   // "\r\n", "\n" or "" (the last line of a file without a final line end)
  };
  struct Range {
    std::size_t header;
    std::size_t end;  // one past the section's last line
  };
  std::optional<Range> findSection(std::string_view section) const;
  std::optional<std::size_t> findKey(const Range& range, std::string_view key) const;
  void insertLine(std::size_t at, std::string text);

  std::vector<Line> lines_;
  std::string newline_ = "\n";
};

// The host path of a profile file; a bare file name lives in the Windows directory.
std::string profileHostPath(const char* fileName);

// Reads a whole file; nullopt when it exists but cannot be read, empty text when it is missing.
std::optional<std::string> readProfileFile(const std::string& path);
// Replaces the file with `content` by writing a new file beside it and renaming it over the old,
// so a reader sees the old file or the new one, never a torn one.
bool replaceFileAtomically(const std::string& path, std::string_view content);

}  // namespace win16
