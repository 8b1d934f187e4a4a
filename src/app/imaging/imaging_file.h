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
  [[nodiscard]] bool Close();

 private:
  // Larger than stdio's default, so that a frame goes out in few system calls.
  static constexpr std::size_t kBufferBytes = 64 * 1024;

  std::FILE* stream_ = nullptr;
  std::unique_ptr<char[]> buffer_;  // outlives the stream: Close() runs before it is freed
};

// A file written under a temporary name beside its own and renamed to its name once whole, so
// that a file under its final name is never partly written. Unless Commit() moved it into place,
// the temporary file is removed; the final path is never touched on failure. Only regular files
// are written: a final name held by anything else (a FIFO, a device, a socket, a directory) is
// refused, as is a name longer than the host takes, before any file is made.
//
// The temporary name is hidden, marked as the program's own and never longer than the host
// allows: ".NAME.quenzar-PID.part", NAME cut short where the whole would pass the host's limit.
// The temporary file is made afresh as a regular file, so writing it never opens anything else.
class StagedFile {
 public:
  explicit StagedFile(const char* dosPath);
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  ~StagedFile();

  // Whether the temporary file was made; if not, refusal() says why when the reason is the name
  // or what holds it (empty when the host's error says nothing more than that it failed).
  bool made() const { return pending_; }
  const std::string& refusal() const { return refusal_; }

  // Where the writers write: the temporary file, as a rooted host path (or one from "./") in the
  // program's 8-bit text, which the path mapping takes back to the host's spelling.
  const char* path() const { return temporaryText_.c_str(); }
  const char* finalPath() const { return final_.c_str(); }

  // Moves the written file to its final name; false, with the temporary file removed, when the
  // rename fails.
  bool Commit();

  // The temporary name for a final name (its last component) in a directory that takes names of
  // up to nameMax bytes.
  static std::string TemporaryName(std::string_view finalName, long pid, std::size_t nameMax);
  // The process id a temporary name carries, or 0 when the name is not one of the program's own.
  static long OwnerOf(std::string_view name);

  static constexpr std::string_view kMarker = ".quenzar-";
  static constexpr std::string_view kSuffix = ".part";

 private:
  std::string final_;
  std::string temporary_;      // as the host spells it
  std::string temporaryText_;  // in the program's 8-bit text, which maps back to it
  std::string refusal_;
  bool pending_ = false;  // our temporary file exists
};

// The longest name (one path component, in bytes) the host takes in a host directory.
std::size_t HostNameMax(const std::string& hostDirectory);

// Removes the temporary files that copies of the program which no longer run left in a directory
// (DOS-style; empty for the current one): names "<stem><marker><process id><suffix>", with any
// stem when `stem` is empty. Files of running processes, this one's included, stay.
void RemoveLeftoverFiles(const char* dosDirectory, std::string_view stem, char marker, std::string_view suffix);

// Removes the temporary frame files (StagedFile's names, nothing else) that copies of the program
// which no longer run left in a host directory. A person's own "holiday~99999.part" stays.
void RemoveLeftoverStagedFiles(const std::string& hostDirectory);
