// What "Convert to Frames" is set to do and what it has done: the settings the Setup dialog and
// the settings file fill, and the tally whoever reports progress reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "program/palette_mode.h"

// The output types, as the settings hold them.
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

// What the export has done since it was last started; read by whoever reports progress.
struct ExportTally {
  std::int32_t firstPosition = 0;
  std::int32_t length = 0;
  std::int64_t framesChosen = 0;  // files the whole export is to write
  std::int64_t framesWritten = 0;
  std::int64_t framesSkipped = 0;  // chosen but not captured
  bool started = false;
  bool reachedEnd = false;              // the last position was stepped over
  bool writerFailed = false;            // ended early by a file that could not be written
  bool refused = false;                 // did not start: another export was writing the same frames
  std::int64_t commandsNotStarted = 0;  // the host sees how started ones ended
  // A per-frame command that cannot start is told in a box once; later failures with the same
  // text are counted here and told in one box when the export is over.
  std::string startFailureTold;
  std::int64_t startFailuresUntold = 0;
  // Chosen positions whose own picture could not be decoded: no file was written for them (they
  // count as skipped). The first few are kept to be named.
  std::int64_t framesUndecoded = 0;
  std::vector<std::int32_t> undecodedPositions;
};
