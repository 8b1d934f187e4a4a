// The whole program started on the headless screen: its resources, start-up and its own message
// loop (accelerators first), with the program-wide records reset around each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "harness.h"
#include "temp_dir.h"
#include "win16/types.h"

namespace quenzar::testing {

class ProgramTest : public HarnessTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Start-up with this command line; the loop then runs until idle.
  void startProgram(const char* commandLine = "");
  // The Open command's work after its dialog, for a file in the work directory.
  win16::HWND openClip(const std::string& name);
  // Starts "Convert to Frames" as the menu does and runs the loop until the export, its commands
  // and the final command are over, or `limitMs` of virtual time have passed.
  void convert(win16::Millis limitMs = 60000);
  void runUntilExportOver(win16::Millis limitMs);
  // Writes files into the work directory.
  void exportInto(const std::string& subdirectory = "");

  std::string workPath(const std::string& name) const;
  std::string titleOf(win16::HWND window) const;
  std::int32_t positionOf(win16::HWND media) const;
  bool menuItemGrayed(win16::UINT id) const;

  win16::HINSTANCE instance;
  TempDir work;
};

// The frame index that a BMP, TGA or GIF file of a fixture clip shows; -1 when unreadable.
int framePatternOfFile(const std::string& path);

}  // namespace quenzar::testing
