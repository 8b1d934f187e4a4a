/*
 * Checks which clip positions are picked as frames for an asked number, that the counting function
 * agrees with picking position by position, and how a frame's file name is built from the global
 * export settings.
 */
#include "export/export_driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "export/export_settings.h"

namespace {

// Reference walk: tries every position from first through length inclusive, so when first is past
// length it returns nothing and the count must be 0.
std::vector<int> chosenPositions(int n, int length, int first = 0) {
  std::vector<int> out;
  for (int p = first; p <= length; ++p)
    if (IsFrameChosen(n, length, p)) out.push_back(p);
  return out;
}

TEST(FrameChoice, SpreadsTheAskedNumberEvenlyWithBothEnds) {
  // Ten frames of 0..100 come out 12 apart from 0, and the end 100 is added after 96.
  EXPECT_EQ(chosenPositions(10, 100), (std::vector<int>{0, 12, 24, 36, 48, 60, 72, 84, 96, 100}));
  // Few, negative or more frames than the clip has: every position.
  for (int n : {0, 1, 2, 3, -5, 101, 200}) EXPECT_EQ(chosenPositions(n, 100).size(), 101u) << n;
}

TEST(FrameChoice, CountMatchesThePositionsWritten) {
  struct Case {
    int n, length, first;
  };
  for (const Case c : {Case{10, 100, 0}, Case{0, 8, 5}, Case{4, 4, 0}, Case{4, 9, 0}, Case{7, 250, 0}, Case{0, 249, 0},
                       Case{2, 0, 0}, Case{0, 3, 4}}) {
    EXPECT_EQ(CountChosenFrames(c.n, c.length, c.first),
              static_cast<std::int64_t>(chosenPositions(c.n, c.length, c.first).size()))
        << c.n << " " << c.length << " " << c.first;
  }
}

TEST(FrameFileName, RunsDirectoryBaseAndAtLeastFourDigitsTogether) {
  ResetProgramRecords();
  // Digits are padded to four but never cut, and the directory is joined to the base name with no
  // separator added.
  EXPECT_EQ(FrameFileName(7), ".\\FRAM0007.bmp");
  EXPECT_EQ(FrameFileName(12345), ".\\FRAM12345.bmp");
  exportSettings.outputType = kOutputGif;
  std::snprintf(exportSettings.outputDir, sizeof exportSettings.outputDir, "C:\\FRAMES");
  EXPECT_EQ(FrameFileName(0), "C:\\FRAMESFRAM0000.gif");
  exportSettings.outputType = kOutputTga;
  EXPECT_EQ(FrameFileName(40000), "C:\\FRAMESFRAM40000.tga");
  ResetProgramRecords();
}

}  // namespace
