// What the batch export does when the world fails it: nothing crashes or hangs, the user is
// told, and the exit status says what happened.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "batch_fixture.h"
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

// A file-size limit stands in for a full disk: the first frame's write stops part-way.
TEST_F(Faults, AWriteCutShortIsReportedAndEndsTheExport) {
  makeClip(12);
  const ProgramRun r = quenzar("--convert clip.avi --out out --final 'sh -c \"echo final > log\"'", "ulimit -f 4 &&");
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(contains(r.err, "ERROR: Couldn't write file: out\\FRAM0000.bmp")) << r.err;
  EXPECT_EQ(files("out"), (std::vector<std::string>{"FRAM0000.bmp"}));
  EXPECT_FALSE(fs::exists(path("log")));  // a failed export makes no final command due
}

TEST_F(Faults, ACommandThatFailsOrCannotStartLeavesTheExportGoing) {
  makeClip(3);
  for (const char* command : {"sh -c 'exit 7'", "/no/such/program", "''"}) {
    fs::remove_all(path("out"));
    fs::create_directory(path("out"));
    const ProgramRun r = quenzar(std::string("--convert clip.avi --out out --command \"") + command + "\"");
    EXPECT_EQ(r.status, 0) << command << ": " << r.err;
    EXPECT_EQ(files("out").size(), 3u) << command;
  }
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
  };
  for (const Case& c : {Case{"binary", binary, "FRAM0000.bmp"}, Case{"a 100 KB line", hugeLine, "LONG0000.bmp"},
                        Case{"a directory", "", "FRAM0000.bmp"}}) {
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
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> written = files("out");
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written.front(), c.firstFile);
  }
}

TEST_F(Faults, PathsLongerThanEveryBufferAreRefusedCleanly) {
  makeClip(2);
  const ProgramRun longClip = quenzar("--convert " + std::string(4000, 'a') + ".avi --out out");
  EXPECT_EQ(longClip.status, 2);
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
