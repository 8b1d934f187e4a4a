// The image formats frame files are written in, one entry each: adding a format means adding
// its entry here and its writer in frame_writer.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "program/export_records.h"

struct OutputFormat {
  std::uint16_t type;        // the export settings' outputType (kOutputBmp ...)
  const char* settingsName;  // Output Type in the settings file ("BMP")
  const char* extension;     // of the frame files, and the batch command's --format value ("bmp")
  // Files written at once: two where encoding a frame costs more than decoding it, so that both
  // cores encode; one where the disk is the cost.
  std::size_t writersAtOnce;
};

// Every format, in the order of their types.
std::span<const OutputFormat> OutputFormats();

// The entry for an outputType; null for a type no format has.
const OutputFormat* OutputFormatOfType(std::uint16_t type);

// The entry whose extension is `extension` exactly (the batch command's lower-case names); null
// for none.
const OutputFormat* OutputFormatWithExtension(std::string_view extension);

// The entry that a settings file's Output Type names: its first three characters, in any case,
// are the format's settings name. Null for none.
const OutputFormat* OutputFormatInSettings(std::string_view value);

// The extensions, or the settings names, joined by `separator` in order ("bmp|tga|gif|png").
std::string OutputExtensions(std::string_view separator);
std::string OutputSettingsNames(std::string_view separator);
