// The command line as a user meets it: --help and --version, option values checked as other
// tools check them, options on either side of the file name, and no silent run without a display.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "batch_fixture.h"

namespace {

namespace fs = std::filesystem;
using quenzar::testing::BatchConvert;
using quenzar::testing::ProgramRun;

using CommandLine = BatchConvert;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(CommandLine, HelpExplainsEveryOptionAndTheExitStatusesAndVersionPrintsTheVersion) {
  const ProgramRun help = quenzar("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  for (const char* part : {"--screen",        "--controls",          "--palette MODE",
                           "Palette=Quality", "--convert FILE",      "--format bmp|tga|gif|png",
                           "--frames N",      "L / (N - 2)",         "0 to 3, or more than the clip has",
                           "--out DIR",       "--base NAME",         "--command CMDLINE",
                           "written or not",  "--final CMDLINE",     "--command-timeout SECONDS",
                           "--headless",      "--version",           "before or after the file name",
                           "_quenzar.ini",    "QUENZAR_HOME",        "XDG_CONFIG_HOME",
                           "QUENZAR_DRIVE_X", "QUENZAR_DEBUG_FFMPEG"})
    EXPECT_TRUE(contains(help.out, part)) << part;
  for (const char* status : {"\n  0 ", "\n  1 ", "\n  2 ", "\n  3 ", "\n  4 ", "\n  64 "})
    EXPECT_TRUE(contains(help.out, status)) << "exit status" << status;

  const ProgramRun version = quenzar("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "quenzar 3.10.0\n");
}

TEST_F(CommandLine, BadValuesAnswer64NamingTheOption) {
  makeClip(2);
  struct Case {
    const char* args;
    const char* message;
  };
  for (const Case& c :
       {Case{"--convert clip.avi --frames abc", "--frames needs a whole number from 0 to 32767, not 'abc'"},
        Case{"--convert clip.avi --frames -3", "--frames needs a whole number from 0 to 32767, not '-3'"},
        Case{"--convert clip.avi --frames 40000", "--frames"}, Case{"--convert clip.avi --frames ''", "--frames"},
        Case{"--convert clip.avi --format jpg", "--format must be bmp, tga, gif or png, not 'jpg'"},
        Case{"--convert clip.avi --out ''", "--out needs a directory"},
        Case{"--convert clip.avi --out '  '", "--out needs a directory"},
        Case{"--convert clip.avi --command-timeout soon", "--command-timeout"},
        Case{"--convert clip.avi --command-timeout 0x10",
             "--command-timeout needs a number of seconds above 0, not '0x10'"},
        Case{"--convert clip.avi --base ../up", "--base needs the start of a file name, not a path: '../up'"},
        Case{"--convert clip.avi --base ..", "--base needs the start of a file name, not a path: '..'"},
        Case{"--convert clip.avi --base sub/F", "--base needs the start of a file name"},
        Case{"--convert clip.avi --base 'sub\\F'", "--base needs the start of a file name"},
        Case{"--convert clip.avi --base 'C:F'", "--base needs the start of a file name"},
        Case{"--convert clip.avi --controls=yes", "--controls takes no value"},
        Case{"--convert clip.avi --palette best", "--palette must be popularity or quality, not 'best'"},
        Case{"--convert clip.avi --palette=Quality", "--palette must be popularity or quality"},
        Case{"--convert clip.avi -x", "unknown option -x"}, Case{"--convert clip.avi --out", "--out needs a value"}}) {
    const ProgramRun r = quenzar(c.args);
    EXPECT_EQ(r.status, 64) << c.args;
    EXPECT_TRUE(contains(r.err, "quenzar: " + std::string(c.message))) << c.args << "\n" << r.err;
    EXPECT_TRUE(contains(r.err, "usage:")) << c.args;
  }
}

TEST_F(CommandLine, OptionsMayComeBeforeOrAfterTheFileAndTakeValuesAfterAnEqualsSign) {
  makeClip(3);
  fs::create_directory(path("out"));
  const ProgramRun r = quenzar("--format=png --out out --convert clip.avi --base=A --frames 0");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(files("out"), (std::vector<std::string>{"A0000.png", "A0001.png", "A0002.png"}));
}

// Without a display the desktop could only sit there: it says so, naming --convert, and ends.
TEST_F(CommandLine, WithoutADisplayOrWithHeadlessTheDesktopSaysToUseConvert) {
  makeClip(2);
  const std::string noDisplay = "unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER; timeout 60 env";
  const ProgramRun plain = quenzar("clip.avi --controls", noDisplay);
  EXPECT_EQ(plain.status, 1) << plain.err;
  EXPECT_TRUE(contains(plain.err, "quenzar: no display (")) << plain.err;
  EXPECT_TRUE(contains(plain.err, "use --convert FILE")) << plain.err;
  const ProgramRun headless = quenzar("--headless clip.avi", "timeout 60 env");
  EXPECT_EQ(headless.status, 64) << headless.err;
  EXPECT_TRUE(contains(headless.err, "--headless needs --convert FILE")) << headless.err;
  EXPECT_EQ(quenzar("--headless --convert clip.avi --out .").status, 0) << "accepted with --convert";
}

// Boxes print on the terminal in batch mode: the output path is a host path, not one with the
// settings' backslashes.
TEST_F(CommandLine, BatchMessagesNameFilesAsHostPaths) {
  makeClip(2);
  fs::create_directories(path("out/sub/F0000.bmp"));
  const ProgramRun r = quenzar("--convert clip.avi --out 'out\\sub' --base F");
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(contains(r.err, "Couldn't Open File: out/sub/F0000.bmp: ")) << r.err;
  EXPECT_FALSE(contains(r.err, "\\")) << r.err;
}

// FILE is a host path: a backslash or a leading "C:" is part of its name, not DOS's syntax, and
// a colon does not make it a URL.
TEST_F(CommandLine, TheFileToConvertIsAHostPath) {
  makeClip(2);
  fs::create_directory(path("out"));
  for (const char* name : {"back\\slash.avi", "C:drive.avi", "http:clip.avi", "\\\\?\\odd.avi"}) {
    SCOPED_TRACE(name);
    fs::copy_file(path("clip.avi"), path(name));
    fs::remove_all(path("out"));
    fs::create_directory(path("out"));
    const ProgramRun r = quenzar(std::string("--convert '") + name + "' --out out");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(files("out").size(), 2u);
  }
  const ProgramRun missing = quenzar("--convert 'C:missing.avi'");
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "quenzar: cannot open C:missing.avi: no such file\n");
}

// Names beyond the 8-bit set, in the file, --out and --base: the frames land under the host's own
// names, messages print them as the host spells them, and an option's length is counted in the
// program's 8-bit text, where such a letter takes the room of its stand-in.
TEST_F(CommandLine, NamesOfEveryKindReachTheHostAsTheyAre) {
  makeClip(2);
  const std::string out = "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE \xC3\xBC";  // Cyrillic, then u-umlaut
  fs::create_directory(path(out));
  for (const char* name :
       {"\xC3\xBCn\xC3\xAF"
        "c\xC3\xB8"
        "d\xC3\xA9 clip.avi",
        "\xCE\xA9\xCE\xBC.avi", "\xE6\x97\xA5\xE6\x9C\xAC.avi", "\xF0\x9F\x8E\xAC.avi", "caf\xE9.avi"}) {
    SCOPED_TRACE(name);
    fs::copy_file(path("clip.avi"), path(name));
    const ProgramRun r = quenzar(std::string("--convert '") + name + "' --out '" + out + "' --base '\xCE\xA9'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(files(out), (std::vector<std::string>{"\xCE\xA9"
                                                    "0000.bmp",
                                                    "\xCE\xA9"
                                                    "0001.bmp"}));
    fs::remove_all(path(out));
    fs::create_directory(path(out));
  }
  // --out makes its directory, under the host's own name.
  const ProgramRun made = quenzar("--convert clip.avi --out '\xE6\x97\xA5/x' --base '\xCE\xA9'");
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(files("\xE6\x97\xA5/x"), (std::vector<std::string>{"\xCE\xA9"
                                                               "0000.bmp",
                                                               "\xCE\xA9"
                                                               "0001.bmp"}));

  std::string greek;
  for (int i = 0; i < 40; ++i) greek += "\xCE\xB1";  // 80 bytes, 320 characters as stand-ins
  const ProgramRun tooLong = quenzar("--convert clip.avi --base '" + greek + "'");
  EXPECT_EQ(tooLong.status, 64);
  EXPECT_TRUE(contains(tooLong.err, "an option's text is longer than 299 characters")) << tooLong.err;
}

}  // namespace
