// What "Convert to Frames" writes and runs, loaded from and saved to the settings file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "imaging/palette_mode.h"

inline constexpr std::uint16_t kOutputBmp = 1;
inline constexpr std::uint16_t kOutputTga = 2;
inline constexpr std::uint16_t kOutputGif = 3;
inline constexpr std::uint16_t kOutputPng = 4;

struct ExportSettings {
  std::uint16_t outputType = kOutputBmp;
  char frameCommand[300] = {};
  char finalCommand[300] = {};
  char outputDir[300] = ".\\";
  char baseName[300] = "FRAM";
  char frameCountText[300] = "0";
  std::int16_t frameCount = 0;  // 0 = every frame
  // A true-colour frame's GIF palette: the settings file's Palette=Quality, or the host's
  // --palette. The Setup dialog neither shows nor saves it.
  PaletteMode palette = PaletteMode::kPopularity;
};

inline ExportSettings exportSettings;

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
