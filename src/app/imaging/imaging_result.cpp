/*
 * Maps each ImagingError to the short sentence the frame writer's message box shows, one case per
 * enumerator.
 */
#include "imaging_result.h"

const char* ImagingErrorText(ImagingError error) {
  switch (error) {
    case ImagingError::kNone: return "No error";
    case ImagingError::kCannotOpen: return "Couldn't open file";
    case ImagingError::kCannotRead: return "Couldn't read file";
    case ImagingError::kCannotWrite: return "Couldn't write file";
    case ImagingError::kNotTrueColourTga: return "Not an uncompressed true-colour TGA file";
    case ImagingError::kOutOfMemory: return "Out of memory for the colour histogram";
    case ImagingError::kBadImageFormat: return "Unsupported GIF image format";
    case ImagingError::kUnsupportedFrame: return "Unsupported frame format";
    case ImagingError::kNoConversionMemory: return "Out of memory for the frame conversion";
  }
  // Reached only by a value cast into ImagingError that names none of its enumerators, since every
  // listed case returns.
  return "Unknown error";
}
