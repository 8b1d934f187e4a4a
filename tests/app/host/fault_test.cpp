// What the batch export does when the world fails it: nothing crashes or hangs, the user is
// told, and the exit status says what happened.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "gif_reader.h"
#include "media_fixtures.h"

namespace {

namespace fs = std::filesystem;
using quenzar::testing::BatchConvert;
using quenzar::testing::ProgramRun;

class Faults : public BatchConvert {
 protected:
  void SetUp() override { fs::create_directory(path("out")); }
  bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};

TEST_F(Faults, AnOutputDirectoryThatCannotBeWrittenEndsTheExportAtOnce) {
  makeClip(5);
  std::ofstream(path("plain-file")) << "x";
  for (const char* out : {"no/such/dir", "plain-file/sub"}) {
    const ProgramRun r = quenzar(std::string("--convert clip.avi --out ") + out);
    EXPECT_EQ(r.status, 3) << out;
    EXPECT_TRUE(contains(r.err, "Couldn't Open File")) << r.err;
  }
}

// A file-size limit of 512 bytes stands in for a full disk: the first frame's write stops
// part-way, for GIF in the temporary TGA (true colour) or in the encoder's own output (8-bit
// screen). Nothing is left under a frame's name or as a temporary file, and a frame file there
// from before is left as it was.
TEST_F(Faults, AWriteCutShortLeavesNoPartialFile) {
  makeClip(12);
  struct Case {
    const char* options;
    const char* file;
  };
  for (const Case& c : {Case{"", "FRAM0000.bmp"}, Case{"--format tga", "FRAM0000.tga"},
                        Case{"--format gif", "FRAM0000.gif"}, Case{"--format gif --screen 640x480x8", "FRAM0000.gif"}}) {
    SCOPED_TRACE(c.options);
    fs::remove_all(path("out"));
    fs::create_directory(path("out"));
    std::ofstream(path("out") / c.file) << "from before";
    const ProgramRun r = quenzar(
        std::string("--convert clip.avi --out out --final 'sh -c \"echo final > log\"' ") + c.options, "ulimit -f 1 &&");
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(contains(r.err, "ERROR: Couldn't write file: ")) << r.err;
    EXPECT_EQ(files("out"), (std::vector<std::string>{c.file}));
    EXPECT_EQ(quenzar::testing::readText(path("out") / c.file), "from before");
    EXPECT_EQ(files("home"), std::vector<std::string>{}) << "no temporary TGA left";
    EXPECT_FALSE(fs::exists(path("log")));  // a failed export makes no final command due
  }
}

// Killed part-way through a GIF export, the program leaves only whole files under frame names;
// the next copy removes the temporary files the killed one left.
TEST_F(Faults, AKilledExportLeavesNoPartialFrameFile) {
  const std::string clip = path("big.avi").string();
  ASSERT_TRUE(quenzar::testing::encodeClip(clip, quenzar::testing::VideoCodec::Mpeg4, {640, 480, 60, 25}));
  const pid_t pid = startQuenzar("--convert big.avi --out out --format gif");
  ASSERT_GT(pid, 0);
  // Killed as soon as three frames are out, in the middle of writing later ones.
  eventually([&] { return files("out").size() >= 3; }, std::chrono::seconds(60));
  kill(pid, SIGKILL);
  ASSERT_TRUE(waitForEnd(pid, std::chrono::seconds(10)).has_value());
  for (const std::string& name : files("out")) {
    if (name.ends_with(".part")) continue;  // a temporary name, never a frame's
    const quenzar::testing::DecodedGif gif =
        quenzar::testing::DecodeGif(quenzar::testing::readBytes((path("out") / name).string()));
    EXPECT_EQ(gif.error, "") << name;
  }

  // What a killed copy leaves, as it may stand at any moment: its temporary TGA and a frame file
  // under its temporary name.
  makeClip(2);
  fs::create_directories(path("home"));
  const std::string stale = "_lastfrm-" + std::to_string(pid) + ".tga";
  std::ofstream(path("home") / stale) << "left by the killed copy";
  std::ofstream(path("out") / ("FRAM0007.gif~" + std::to_string(pid) + ".part")) << "half";
  std::ofstream(path("out") / "notes~12.txt") << "not ours";
  const ProgramRun r = quenzar("--convert clip.avi --out out --base NEXT");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(path("home") / stale));
  for (const std::string& name : files("out")) EXPECT_FALSE(name.ends_with(".part")) << name;
  EXPECT_TRUE(fs::exists(path("out") / "notes~12.txt"));
}

TEST_F(Faults, AClipCorruptHalfWayStillExportsEveryPosition) {
  const std::string clip = path("bad.avi").string();
  ASSERT_TRUE(quenzar::testing::encodeClip(clip, quenzar::testing::VideoCodec::Mpeg4, {64, 48, 40, 25}));
  {
    std::fstream f(clip, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(fs::file_size(clip) / 2));
    const std::string garbage(600, '\xA5');
    f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  }
  const ProgramRun r = quenzar("--convert bad.avi --out out");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(files("out").size(), 40u);
  // The decoder's complaints stay off the terminal unless the debug variable asks for them.
  EXPECT_FALSE(contains(r.err, "@ 0x")) << r.err;
  const ProgramRun debug = quenzar("--convert bad.avi --out out", "QUENZAR_DEBUG_FFMPEG=1");
  EXPECT_TRUE(contains(debug.err, "[avi @ 0x")) << debug.err;

  // Cut short instead: whatever the file still holds is exported, or the open fails cleanly.
  fs::resize_file(clip, fs::file_size(clip) / 2);
  fs::remove_all(path("out"));
  fs::create_directory(path("out"));
  const ProgramRun cut = quenzar("--convert bad.avi --out out");
  EXPECT_TRUE(cut.status == 0 || cut.status == 2) << cut.status << ": " << cut.err;
}

TEST_F(Faults, ASettingsFileThatIsBinaryHugeOrNotAFileGivesTheDefaults) {
  makeClip(2);
  fs::create_directories(path("home"));
  const fs::path settings = path("home") / "_quenzar.ini";
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 37) & 0xFF);
  const std::string hugeLine = "[init]\nCommand=" + std::string(100 * 1024, 'c') + "\nBase Name=LONG\n";
  struct Case {
    const char* what;
    std::string content;
    const char* firstFile;
    int status;
  };
  // The 100 KB command, cut to 299 characters, names no program: it cannot start (status 4).
  for (const Case& c : {Case{"binary", binary, "FRAM0000.bmp", 0}, Case{"a 100 KB line", hugeLine, "LONG0000.bmp", 4},
                        Case{"a directory", "", "FRAM0000.bmp", 0}}) {
    SCOPED_TRACE(c.what);
    fs::remove_all(settings);
    if (c.content.empty()) {
      fs::create_directory(settings);
    } else {
      std::ofstream(settings, std::ios::binary) << c.content;
    }
    fs::remove_all(path("out"));
    fs::create_directory(path("out"));
    const ProgramRun r = quenzar("--convert clip.avi --out out");
    EXPECT_EQ(r.status, c.status) << r.err;
    const std::vector<std::string> written = files("out");
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written.front(), c.firstFile);
  }
}

TEST_F(Faults, PathsLongerThanEveryBufferAreRefusedCleanly) {
  makeClip(2);
  const ProgramRun longClip = quenzar("--convert " + std::string(4000, 'a') + ".avi --out out");
  EXPECT_EQ(longClip.status, 2);
  EXPECT_TRUE(contains(longClip.err, ".avi: path too long")) << longClip.err;

  // A clip whose path is far past the 255 characters of an MCI command opens.
  fs::path deep = fs::absolute(dir.path());
  while (deep.string().size() < 3000) deep /= std::string(200, 'd');
  fs::create_directories(deep);
  fs::copy_file(path("clip.avi"), deep / "clip.avi");
  const ProgramRun deepClip = quenzar("--convert '" + (deep / "clip.avi").string() + "' --out out");
  EXPECT_EQ(deepClip.status, 0) << deepClip.err;
  EXPECT_EQ(files("out").size(), 2u);
  fs::remove_all(path("out"));
  fs::create_directory(path("out"));

  const ProgramRun longName = quenzar("--convert clip.avi --out out/" + std::string(250, 'd') + " --base " +
                                      std::string(299, 'b'));
  EXPECT_EQ(longName.status, 3);
  EXPECT_TRUE(contains(longName.err, "Couldn't Open File")) << longName.err;
  const ProgramRun tooLong = quenzar("--convert clip.avi --base " + std::string(300, 'b'));
  EXPECT_EQ(tooLong.status, 64);
  // No room left for the directory's closing backslash.
  const ProgramRun noRoom = quenzar("--convert clip.avi --out " + std::string(299, 'o'));
  EXPECT_EQ(noRoom.status, 64);
  EXPECT_TRUE(files("out").empty());
}

}  // namespace
