// What "Convert to Frames" writes and runs, loaded from and saved to the settings file.
#pragma once

#include <cstdint>

inline constexpr std::uint16_t kOutputBmp = 1;
inline constexpr std::uint16_t kOutputTga = 2;
inline constexpr std::uint16_t kOutputGif = 3;

struct ExportSettings {
  std::uint16_t outputType = kOutputBmp;
  char frameCommand[300] = {};
  char finalCommand[300] = {};
  char outputDir[300] = ".\\";
  char baseName[300] = "FRAM";
  char frameCountText[300] = "0";
  std::int16_t frameCount = 0;  // 0 = every frame
};

inline ExportSettings exportSettings;
