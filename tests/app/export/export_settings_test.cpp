/*
 * Exercises loading and saving the settings file in the Windows directory: how the frame count is
 * parsed, how Output Type and Palette are matched, the defaults when no file exists, the exact
 * text Save writes, and a refused save. The fixture resets the global settings before each test so
 * no value leaks from one test into the next.
 */
#include "export/export_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform_test.h"

namespace {

class Settings : public quenzar::testing::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ResetProgramRecords();
  }
  void writeFile(const std::string& text) { std::ofstream(windowsDir.file(kSettingsFile)) << text; }
  std::string readFile() {
    std::ifstream in(windowsDir.file(kSettingsFile));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(Settings, TheNumberRule) {
  struct Case {
    const char* text;
    std::int16_t value;
  };
  // Leading blanks and a sign are read, parsing stops at the first non-digit, text without digits
  // gives 0, and the result is kept to 16 bits: 70000 - 65536 = 4464, and 4294967297 = 2^32 + 1
  // gives 1.
  for (const Case c : {Case{" 12", 12}, Case{"12abc", 12}, Case{"-5", -5}, Case{"abc", 0}, Case{"70000", 4464},
                       Case{"\t+7", 7}, Case{"", 0}, Case{"4294967297", 1}})
    EXPECT_EQ(ParseFrameCount(c.text), c.value) << c.text;
}

TEST_F(Settings, OutputTypeMatchesItsFirstThreeLettersOrLeavesTheValue) {
  struct Case {
    const char* value;
    std::uint16_t type;
  };
  for (const Case c :
       {Case{"gif", kOutputGif}, Case{"Gif", kOutputGif}, Case{"GIFX", kOutputGif}, Case{"tga", kOutputTga},
        Case{"GI", kOutputTga}, Case{"JPG", kOutputTga}, Case{"png", kOutputPng}}) {
    // Reset to TGA each time, so a value that matches nothing, such as GI or JPG, shows up as the
    // type left unchanged.
    exportSettings.outputType = kOutputTga;
    writeFile(std::string("[init]\nOutput Type=") + c.value + "\n");
    LoadSettings();
    EXPECT_EQ(exportSettings.outputType, c.type) << c.value;
  }
}

TEST_F(Settings, MissingFileKeepsDefaultsAndValuesAreTakenAsTheyAre) {
  LoadSettings();
  EXPECT_EQ(exportSettings.outputType, kOutputBmp);
  EXPECT_STREQ(exportSettings.outputDir, ".\\");
  EXPECT_STREQ(exportSettings.baseName, "FRAM");
  // The section and key names match in any case; the count keeps its text as written beside its
  // parsed value.
  writeFile("[INIT]\nOutput Dir=C:\\FRAMES\nnumber of frames=70000\n");
  LoadSettings();
  EXPECT_STREQ(exportSettings.outputDir, "C:\\FRAMES") << "no backslash added";
  EXPECT_STREQ(exportSettings.frameCountText, "70000");
  EXPECT_EQ(exportSettings.frameCount, 4464);
  EXPECT_STREQ(exportSettings.baseName, "FRAM");
}

TEST_F(Settings, SavingTheDefaultsWritesTheOriginalFileAndTheParsedNumber) {
  EXPECT_TRUE(SaveSettings());
  EXPECT_EQ(readFile(),
            "[init]\nOutput Type=BMP\nCommand=\nFinal Command=\nOutput Dir=.\\\nBase Name=FRAM\n"
            "Number of Frames=0\n");
  std::snprintf(exportSettings.frameCountText, sizeof exportSettings.frameCountText, "abc");
  // Save writes the parsed number, not the text, so abc goes out as 0 and reloads as the text 0.
  exportSettings.frameCount = ParseFrameCount(exportSettings.frameCountText);
  exportSettings.outputType = kOutputPng;
  EXPECT_TRUE(SaveSettings());
  EXPECT_NE(readFile().find("Output Type=PNG\n"), std::string::npos);
  exportSettings.outputType = kOutputGif;
  EXPECT_TRUE(SaveSettings());
  ExportSettings saved = exportSettings;
  ResetProgramRecords();
  LoadSettings();
  EXPECT_EQ(exportSettings.outputType, kOutputGif);
  EXPECT_STREQ(exportSettings.frameCountText, "0");
  EXPECT_STREQ(exportSettings.baseName, saved.baseName);
}

// The GIF palette is the settings file's Palette, in any case; the Setup dialog does not show it,
// so Save leaves the line as the user wrote it.
TEST_F(Settings, PaletteIsReadInAnyCaseAndLeftAsItIsBySave) {
  struct Case {
    const char* line;
    PaletteMode palette;
  };
  for (const Case c :
       {Case{"", PaletteMode::kPopularity}, Case{"Palette=Quality\n", PaletteMode::kQuality},
        Case{"palette=QUALITY\n", PaletteMode::kQuality}, Case{"Palette=Popularity\n", PaletteMode::kPopularity},
        Case{"Palette=best\n", PaletteMode::kPopularity}}) {
    // Cleared per case so a palette read earlier cannot carry over; a missing line or an unknown
    // word leaves kPopularity.
    exportSettings = ExportSettings{};
    writeFile(std::string("[init]\nOutput Type=GIF\n") + c.line);
    LoadSettings();
    EXPECT_EQ(exportSettings.palette, c.palette) << c.line;
  }
  // Load then save with no change: the Palette line must come back exactly as written.
  writeFile("[init]\nPalette=Quality\n");
  LoadSettings();
  EXPECT_TRUE(SaveSettings());
  EXPECT_NE(readFile().find("Palette=Quality\n"), std::string::npos) << readFile();
}

TEST_F(Settings, AFailedSaveIsReported) {
  // A command with a line break would add keys to the file; the write is refused and reported.
  std::snprintf(exportSettings.frameCommand, sizeof exportSettings.frameCommand, "convert x\n[evil]");
  EXPECT_FALSE(SaveSettings());
}

}  // namespace
