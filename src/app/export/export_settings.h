// What "Convert to Frames" writes and runs, loaded from and saved to the settings file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "program/program_records.h"

// The name of the settings file; with no directory it lives in the Windows directory.
inline constexpr const char* kSettingsFile = "_quenzar.ini";

// Fills exportSettings from the settings file; missing keys, and a Palette other than Popularity
// or Quality, leave the fields as they are.
void LoadSettings();

// Writes exportSettings to the settings file. Answers whether every value was written, so that
// a failed save can be reported instead of passing unnoticed.
bool SaveSettings();

// The palette mode a text names, in any case ("Quality", "popularity"); none for another text.
std::optional<PaletteMode> ParsePaletteMode(const char* text);

// The number of frames as the settings text gives it: optional blanks and sign, then decimal
// digits accumulated in 32 bits (wrapping), kept as the low 16 bits; no digits gives 0.
std::int16_t ParseFrameCount(const char* text);
