// Buffered binary files for the GIF encoder and the colour quantiser, opened by the DOS-style
// names the program builds, through the kernel's path mapping like every other file.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

// A C stdio stream that is closed when it goes out of scope. Close() reports whether every
// buffered byte reached the file.
class ImagingFile {
 public:
  ImagingFile() = default;
  ImagingFile(const ImagingFile&) = delete;
  ImagingFile& operator=(const ImagingFile&) = delete;
  ImagingFile(ImagingFile&& other) noexcept;
  ImagingFile& operator=(ImagingFile&& other) noexcept;
  ~ImagingFile();

  // Opens the file named by a DOS-style path with fopen's mode ("rb", "wb"); check is_open().
  static ImagingFile Open(const char* dosPath, const char* mode);

  bool is_open() const { return stream_ != nullptr; }
  std::FILE* stream() const { return stream_; }

  // Closes the stream; false when an earlier write failed or the close itself did.
  bool Close();

 private:
  // Larger than stdio's default, so that a frame goes out in few system calls.
  static constexpr std::size_t kBufferBytes = 64 * 1024;

  std::FILE* stream_ = nullptr;
  std::unique_ptr<char[]> buffer_;  // outlives the stream: Close() runs before it is freed
};

// A file written under a temporary name beside its own and renamed to its name once whole, so
// that a file under its final name is never partly written. Unless Commit() moved it into place,
// the temporary file is removed; the final path is never touched on failure. A final path that
// names something other than a plain file (a device, a pipe) is written in place, as a rename
// would replace it.
class StagedFile {
 public:
  explicit StagedFile(const char* dosPath);
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  ~StagedFile();

  // Where the writers write (DOS-style): the temporary name, or the final one when unstaged.
  const char* path() const { return temporary_.c_str(); }
  const char* finalPath() const { return final_.c_str(); }

  // Moves the written file to its final name; false, with the temporary file removed, when the
  // rename fails.
  bool Commit();

  // A temporary name is the final name, the marker, the writing process's id and the suffix, so
  // that files left by a killed copy can be recognised.
  static constexpr char kMarker = '~';
  static constexpr const char* kSuffix = ".part";

 private:
  std::string final_;
  std::string temporary_;
  bool pending_ = false;  // a temporary file of ours may exist
};

// Removes the temporary files that copies of the program which no longer run left in a directory
// (DOS-style; empty for the current one): names "<stem><marker><process id><suffix>", with any
// stem when `stem` is empty. Files of running processes, this one's included, stay.
void RemoveLeftoverFiles(const char* dosDirectory, std::string_view stem, char marker, std::string_view suffix);
