/*
 * Holds one constant table of the four output formats and answers lookups into it by type, by
 * exact extension, or by the case-blind first three letters of a settings value. Each lookup scans
 * the table in order and returns the first match or null. It also joins one name field of every
 * entry into a list.
 */
#include "output_formats.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

constexpr std::array<OutputFormat, 4> kFormats = {{
    {kOutputBmp, "BMP", "bmp", 1},
    {kOutputTga, "TGA", "tga", 1},
    {kOutputGif, "GIF", "gif", 2},
    {kOutputPng, "PNG", "png", 2},
}};

bool SameLetters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // Casting to unsigned char keeps toupper defined for bytes above 127.
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::span<const OutputFormat> OutputFormats() { return kFormats; }

const OutputFormat* OutputFormatOfType(std::uint16_t type) {
  for (const OutputFormat& format : kFormats)
    if (format.type == type) return &format;
  return nullptr;
}

const OutputFormat* OutputFormatWithExtension(std::string_view extension) {
  for (const OutputFormat& format : kFormats)
    if (extension == format.extension) return &format;
  return nullptr;
}

const OutputFormat* OutputFormatInSettings(std::string_view value) {
  // Only the first three letters count, so a value such as "png image" names PNG.
  if (value.size() < 3) return nullptr;
  for (const OutputFormat& format : kFormats)
    if (SameLetters(value.substr(0, 3), format.settingsName)) return &format;
  return nullptr;
}

namespace {

// A member pointer lets one loop serve both name fields. The separator goes only between entries,
// so "bmp|tga|gif|png" has none at either end.
std::string Joined(const char* OutputFormat::*name, std::string_view separator) {
  std::string list;
  for (const OutputFormat& format : kFormats) {
    if (!list.empty()) list += separator;
    list += format.*name;
  }
  return list;
}

}  // namespace

std::string OutputExtensions(std::string_view separator) { return Joined(&OutputFormat::extension, separator); }

std::string OutputSettingsNames(std::string_view separator) { return Joined(&OutputFormat::settingsName, separator); }
