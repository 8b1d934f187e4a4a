// Writes one captured frame, a packed DIB, as a BMP, TGA, GIF or PNG file, and says what went
// wrong when it could not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "imaging_file.h"
#include "imaging_result.h"
#include "program/palette_mode.h"
#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/types.h"

// One frame to write, with everything the writing reads, so that it can run on a worker thread:
// the DIB's bytes stay put and unchanged until the write has finished.
struct FrameWriteJob {
  std::string fileName;                          // DOS-style
  const win16::BITMAPINFOHEADER* dib = nullptr;  // the locked packed DIB
  win16::DWORD blockBytes = 0;                   // the block's size
  std::uint16_t outputType = 0;                  // kOutputBmp ... kOutputPng
  // The GIF path's temporary TGA file: a true-colour frame goes through it, and it is deleted
  // afterwards.
  std::string lastFramePath;
  // The whole file stays under its temporary name, for the result's Commit: files written side
  // by side reach their names in order, and none after one that failed.
  bool commitLater = false;
  PaletteMode palette = PaletteMode::kPopularity;  // a true-colour frame's GIF palette
};

// What writing a frame came to. Nothing is said to the user until ReportFrameWrite.
struct [[nodiscard]] FrameWriteResult {
  enum class Outcome { kWritten, kUnopened, kFailed };
  Outcome outcome = Outcome::kWritten;
  ImagingResult failure;  // the file that could not be opened, or what failed on which file
  std::string reason;     // why a file was not opened, when more can be said than that it was not
  // A whole file still under its temporary name (FrameWriteJob::commitLater); removed unless
  // committed.
  std::unique_ptr<StagedFile> uncommitted;

  // Moves an uncommitted file to its name; a rename that fails makes the result a failure.
  void Commit();

  static FrameWriteResult Unopened(const char* path, std::string why = {}) {
    return {Outcome::kUnopened, ImagingFailure(ImagingError::kCannotOpen, path), std::move(why), nullptr};
  }
  static FrameWriteResult Failed(ImagingResult failure) { return {Outcome::kFailed, std::move(failure), {}, nullptr}; }
};

// Writes the frame file without a word to the user or a change to the program's state: it
// touches only the DIB's bytes and files, so it may run on a worker thread.
FrameWriteResult WriteFrameFileQuietly(const FrameWriteJob& job);

// The box that tells of a frame file that was not written. Files are named by their host path.
struct FrameWriteBox {
  const char* caption = nullptr;  // null when the file was written: no box
  std::string text;
};

// The box for the result: "ERROR" with what failed on which file, or "Couldn't Open File" as
// DescribeUnopenedFile says.
FrameWriteBox DescribeFrameWrite(const FrameWriteResult& result);

// The box for a file that cannot be opened: the path as its text, followed by ": " and the
// reason when one is given.
FrameWriteBox DescribeUnopenedFile(const char* path, const std::string& reason = {});

// Writes count bytes with one call; answers count when every byte reached the file, 0 otherwise.
win16::DWORD WriteBlock(win16::HFILE file, const void* data, win16::DWORD count);

// Where the GIF pixel source finds the pixels of a DIB with a colour table.
struct DibPixelRows {
  const win16::BYTE* firstRow = nullptr;  // the bottom row of the image
  std::size_t rowBytes = 0;
  std::int32_t height = 0;
  int bitCount = 8;  // 1, 4 or 8
};

// The start of image row y, with y = 0 the top row of the image (the DIB's last row).
const win16::BYTE* DibImageRow(const DibPixelRows& rows, std::uint16_t y);

// The colour index of the pixel at x, y, with y = 0 the top row of the image.
int DibPixelAt(const DibPixelRows& rows, std::uint16_t x, std::uint16_t y);
