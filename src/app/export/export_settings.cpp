/*
 * Loads and saves exportSettings in the settings file's "init" section. textKeys pairs each text
 * key with the field it fills, so loading and saving walk the same five keys in the same order.
 * The frame count is parsed from the last text read and, before saving, written back into its
 * text.
 */
#include "export_settings.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <optional>

#include "imaging/output_formats.h"
#include "win16/kernel.h"

namespace {

constexpr const char* kSection = "init";

struct TextKey {
  const char* key;
  char* field;
};

// The text keys in the order they are read and written.
std::array<TextKey, 5> textKeys() {
  return {{{"Command", exportSettings.frameCommand},
           {"Final Command", exportSettings.finalCommand},
           {"Output Dir", exportSettings.outputDir},
           {"Base Name", exportSettings.baseName},
           {"Number of Frames", exportSettings.frameCountText}}};
}

}  // namespace

std::int16_t ParseFrameCount(const char* text) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  std::uint32_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) value = value * 10u + static_cast<std::uint32_t>(*p - '0');
  // Negation wraps modulo 2^32. For example, "-5" becomes 4294967291, whose low 16 bits 0xFFFB
  // read back as -5.
  if (negative) value = 0u - value;
  // "70000" keeps 70000 & 0xFFFF = 4464.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFFu));
}

void LoadSettings() {
  char buffer[300];
  win16::GetPrivateProfileString(kSection, "Output Type", "BMP", buffer, sizeof buffer, kSettingsFile);
  if (const OutputFormat* format = OutputFormatInSettings(buffer)) exportSettings.outputType = format->type;
  for (const TextKey& k : textKeys()) {
    // The default is the field's current text, so a missing key leaves the field unchanged.
    win16::GetPrivateProfileString(kSection, k.key, k.field, buffer, sizeof buffer, kSettingsFile);
    std::snprintf(k.field, sizeof exportSettings.frameCommand, "%s", buffer);
  }
  // buffer still holds the "Number of Frames" text only because that key comes last in textKeys.
  // Moving it would parse another key's text instead.
  exportSettings.frameCount = ParseFrameCount(buffer);
  win16::GetPrivateProfileString(kSection, "Palette", "", buffer, sizeof buffer, kSettingsFile);
  if (const std::optional<PaletteMode> palette = ParsePaletteMode(buffer)) exportSettings.palette = *palette;
}

std::optional<PaletteMode> ParsePaletteMode(const char* text) {
  if (strcasecmp(text, "popularity") == 0) return PaletteMode::kPopularity;
  if (strcasecmp(text, "quality") == 0) return PaletteMode::kQuality;
  return std::nullopt;
}

bool SaveSettings() {
  // The text is refreshed from the number so that the saved key matches the count in use.
  std::snprintf(exportSettings.frameCountText, sizeof exportSettings.frameCountText, "%d", exportSettings.frameCount);
  bool written = true;
  // An unknown type writes no "Output Type" key and leaves written unchanged.
  if (const OutputFormat* format = OutputFormatOfType(exportSettings.outputType))
    written &= win16::WritePrivateProfileString(kSection, "Output Type", format->settingsName, kSettingsFile) != 0;
  for (const TextKey& k : textKeys())
    written &= win16::WritePrivateProfileString(kSection, k.key, k.field, kSettingsFile) != 0;
  return written;
}
