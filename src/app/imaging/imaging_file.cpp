#include "imaging_file.h"

#include <utility>

#include "win16/kernel.h"

ImagingFile::ImagingFile(ImagingFile&& other) noexcept
    : stream_(std::exchange(other.stream_, nullptr)), buffer_(std::move(other.buffer_)) {}

ImagingFile& ImagingFile::operator=(ImagingFile&& other) noexcept {
  if (this != &other) {
    Close();
    stream_ = std::exchange(other.stream_, nullptr);
    buffer_ = std::move(other.buffer_);
  }
  return *this;
}

ImagingFile::~ImagingFile() { Close(); }

ImagingFile ImagingFile::Open(const char* dosPath, const char* mode) {
  ImagingFile file;
  if (dosPath == nullptr) return file;
  file.stream_ = std::fopen(win16::hostPath(dosPath).c_str(), mode);
  if (file.stream_ != nullptr) {
    file.buffer_ = std::make_unique_for_overwrite<char[]>(kBufferBytes);
    std::setvbuf(file.stream_, file.buffer_.get(), _IOFBF, kBufferBytes);
  }
  return file;
}

bool ImagingFile::Close() {
  if (stream_ == nullptr) return true;
  const bool hadError = std::ferror(stream_) != 0;
  const bool closed = std::fclose(std::exchange(stream_, nullptr)) == 0;
  return closed && !hadError;
}
