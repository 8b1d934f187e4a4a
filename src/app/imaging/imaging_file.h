// Buffered binary files for the GIF encoder and the colour quantiser, opened by the DOS-style
// names the program builds, through the kernel's path mapping like every other file.
#pragma once

#include <cstdio>
#include <memory>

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
