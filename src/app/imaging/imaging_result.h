// What the GIF encoder, the colour quantiser and the frame writer's steps answer: success, or
// what failed and on which file, so that the frame writer can tell the user and end the export.
#pragma once

#include <string>

enum class ImagingError {
  kNone,
  kCannotOpen,          // the file could not be opened
  kCannotRead,          // reading the file failed (not its end: a device error)
  kCannotWrite,         // a write, the final flush or the close failed
  kNotTrueColourTga,    // the TGA file's image type is not 2 (uncompressed true colour)
  kOutOfMemory,         // no memory for the colour histogram's nodes
  kBadImageFormat,      // bits per pixel outside 1..8, or a colour table shorter than 2^bits
  kUnsupportedFrame,    // a frame the writer cannot read: not an uncompressed 1-, 4-, 8- or 24-bit
                        // bottom-up DIB within 65535 pixels a side, or rows beyond its block
  kNoConversionMemory,  // no memory for the writer's row buffer
};

struct [[nodiscard]] ImagingResult {
  ImagingError error = ImagingError::kNone;
  std::string path;  // the file the failure concerns, as the caller named it

  bool ok() const { return error == ImagingError::kNone; }
};

inline ImagingResult ImagingFailure(ImagingError error, const char* path) {
  return ImagingResult{error, path ? path : ""};
}

// A short sentence naming the failure, for the writer's message box.
const char* ImagingErrorText(ImagingError error);
