// What the batch export does when the world fails it: nothing crashes or hangs, the user is
// told, and the exit status says what happened.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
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
  // The settings' directory, unlike --out, is not made for the run.
  fs::create_directories(path("home"));
  std::ofstream(path("home") / "_quenzar.ini") << "[init]\nOutput Dir=no\\such\\dir\\\n";
  const ProgramRun r = quenzar("--convert clip.avi");
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(contains(r.err, "Couldn't Open File: no/such/dir/FRAM0000.bmp")) << r.err;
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
  for (const Case& c :
       {Case{"", "FRAM0000.bmp"}, Case{"--format tga", "FRAM0000.tga"}, Case{"--format gif", "FRAM0000.gif"},
        Case{"--format gif --screen 640x480x8", "FRAM0000.gif"}}) {
    SCOPED_TRACE(c.options);
    fs::remove_all(path("out"));
    fs::create_directory(path("out"));
    std::ofstream(path("out") / c.file) << "from before";
    const ProgramRun r =
        quenzar(std::string("--convert clip.avi --out out --final 'sh -c \"echo final > log\"' ") + c.options,
                "ulimit -f 1 &&");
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
    if (name.ends_with(".part") || name == ".FRAM.quenzar-lock") continue;  // a temporary name, the lock
    const quenzar::testing::DecodedGif gif =
        quenzar::testing::DecodeGif(quenzar::testing::readBytes((path("out") / name).string()));
    EXPECT_EQ(gif.error, "") << name;
  }

  // What a killed copy leaves, as it may stand at any moment: its temporary TGA, a frame file
  // under its temporary name and its lock, which holds nothing any more. Beside them, a person's
  // files that only look like temporary names stay.
  makeClip(2);
  fs::create_directories(path("home"));
  const std::string killed = std::to_string(pid);
  const std::string stale = "_lastfrm-" + killed + ".tga";
  std::ofstream(path("home") / stale) << "left by the killed copy";
  std::ofstream(path("out") / (".FRAM0007.gif.quenzar-" + killed + ".part")) << "half";
  EXPECT_TRUE(fs::exists(path("out") / ".FRAM.quenzar-lock"));
  const std::vector<std::string> persons = {"notes~12.txt", "holiday~" + killed + ".part",
                                            "FRAM0007.gif~" + killed + ".part"};
  for (const std::string& name : persons) std::ofstream(path("out") / name) << "not ours";
  const ProgramRun r = quenzar("--convert clip.avi --out out --base NEXT");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(path("home") / stale));
  for (const std::string& name : files("out")) {
    EXPECT_FALSE(name.starts_with('.')) << name << ": a temporary file or a lock, left";
  }
  for (const std::string& name : persons) EXPECT_EQ(quenzar::testing::readText(path("out") / name), "not ours") << name;
}

// Frames bigger than a pipe holds, so that a write into the FIFO would wait as well as its open.
void MakeBigClip(const fs::path& file) {
  quenzar::testing::writeRawAvi(file.string(), quenzar::testing::ClipShape{200, 150, 5, 25}, 24);
}

// A FIFO under a frame's name held the export for ever, and with it every signal. It is refused at
// once, named with the reason; it stays as it was, and so do the frames before it.
TEST_F(Faults, AFifoUnderAFramesNameEndsTheExportAtOnceSayingWhy) {
  MakeBigClip(path("big.avi"));
  for (const std::string format : {"bmp", "png", "gif"}) {
    SCOPED_TRACE(format);
    fs::remove_all(path("out"));
    fs::create_directory(path("out"));
    const std::string fifo = "FRAM0002." + format;
    ASSERT_EQ(mkfifo((path("out") / fifo).c_str(), 0600), 0);
    const pid_t pid = startQuenzar("--convert big.avi --out out --format " + format);
    ASSERT_GT(pid, 0);
    const std::optional<int> status = waitForEnd(pid, std::chrono::seconds(60));
    ASSERT_TRUE(status.has_value()) << "the export hung";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 3) << *status;
    const std::string err = quenzar::testing::readText(path("stderr.txt"));
    EXPECT_TRUE(contains(err, "Couldn't Open File: out/" + fifo +
                                  ": a FIFO is there, not a regular file; frames are written only as regular files\n"))
        << err;
    EXPECT_EQ(files("out"), (std::vector<std::string>{"FRAM0000." + format, "FRAM0001." + format, fifo}));
    EXPECT_TRUE(fs::is_fifo(path("out") / fifo));
  }
}

// A stop signal ends an export in the middle of its frames, by that signal, leaving no temporary
// file or lock behind.
TEST_F(Faults, AStopSignalEndsAnExportInTheMiddleOfItsFrames) {
  const std::string clip = path("big.avi").string();
  ASSERT_TRUE(quenzar::testing::encodeClip(clip, quenzar::testing::VideoCodec::Mpeg4, {640, 480, 100, 25}));
  const pid_t pid = startQuenzar("--convert big.avi --out out --format png");
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(eventually([&] { return files("out").size() >= 3; }, std::chrono::seconds(60)));
  kill(pid, SIGTERM);
  const std::optional<int> status = waitForEnd(pid, std::chrono::seconds(30));
  ASSERT_TRUE(status.has_value()) << "the signal was not acted on";
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << *status;
  const std::vector<std::string> written = files("out");
  EXPECT_LT(written.size(), 100u);
  for (const std::string& name : written) EXPECT_FALSE(name.ends_with(".part")) << name;
}

// A frame name of up to 255 bytes, the host's limit, is written: its temporary name is never
// longer. A longer one ends the export, saying why.
TEST_F(Faults, FrameNamesUpToTheHostsLimitAreWrittenAndALongerOneSaysWhy) {
  makeClip(2);
  for (const std::size_t length : {246u, 250u, 255u}) {
    SCOPED_TRACE(length);
    fs::remove_all(path("out"));
    fs::create_directory(path("out"));
    const std::string base(length - 8, 'b');
    const ProgramRun r = quenzar("--convert clip.avi --out out --base " + base);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(files("out"), (std::vector<std::string>{base + "0000.bmp", base + "0001.bmp"}));
  }
  fs::remove_all(path("out"));
  fs::create_directory(path("out"));
  const std::string base(248, 'b');
  const ProgramRun r = quenzar("--convert clip.avi --out out --base " + base);
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(contains(r.err, "Couldn't Open File: out/" + base +
                                  "0000.bmp: the name is 256 bytes long, and the host takes at most 255\n"))
      << r.err;
  EXPECT_TRUE(files("out").empty());
}

// Two exports into one directory with one base name would mix their frames: the second refuses
// to start while the first runs, naming it. Other base names run side by side.
TEST_F(Faults, ASecondExportOfTheSameFramesRefusesToStartWhileTheFirstRuns) {
  makeClip(8);
  quenzar::testing::writeRawAvi(path("other.avi").string(), quenzar::testing::ClipShape{32, 24, 3, 25}, 24);
  const pid_t first = startQuenzar("--convert clip.avi --out out --command 'sleep 0.5'");
  ASSERT_GT(first, 0);
  ASSERT_TRUE(eventually([&] { return fs::exists(path("out") / ".FRAM.quenzar-lock"); }, std::chrono::seconds(30)));

  const ProgramRun second = quenzar("--convert other.avi --out out");
  EXPECT_EQ(second.status, 3);
  EXPECT_TRUE(contains(second.err, "ERROR: Another export (process " + std::to_string(first) +
                                       ", converting clip.avi) is writing the frames named out/FRAM, so this one "
                                       "does not start."))
      << second.err;
  EXPECT_TRUE(contains(second.err,
                       "quenzar: 0 of 3 frames written; another export was writing these frames, so this "
                       "one did not start (exit status 3)\n"))
      << second.err;
  const ProgramRun beside = quenzar("--convert other.avi --out out --base SIDE");
  EXPECT_EQ(beside.status, 0) << beside.err;
  int raw = 0;
  EXPECT_EQ(waitpid(first, &raw, WNOHANG), 0) << "the first export was over too soon for this test";

  const std::optional<int> status = waitForEnd(first, std::chrono::seconds(60));
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  std::vector<std::string> expected;
  for (int p = 0; p <= 7; ++p) expected.push_back("FRAM000" + std::to_string(p) + ".bmp");
  for (int p = 0; p <= 2; ++p) expected.push_back("SIDE000" + std::to_string(p) + ".bmp");
  EXPECT_EQ(files("out"), expected) << "the lock goes with the export";
  // Every FRAM file is the first clip's (64 x 48); the second wrote none.
  for (int p = 0; p <= 7; ++p)
    EXPECT_EQ(fs::file_size(path("out") / expected[static_cast<std::size_t>(p)]),
              fs::file_size(path("out/FRAM0000.bmp")));
  EXPECT_NE(fs::file_size(path("out/SIDE0000.bmp")), fs::file_size(path("out/FRAM0000.bmp")));
}

// The lock goes with its process: a killed export blocks no later one.
TEST_F(Faults, AKilledExportsLockBlocksNoLaterExport) {
  makeClip(8);
  const pid_t killed = startQuenzar("--convert clip.avi --out out --command 'sleep 0.5'");
  ASSERT_GT(killed, 0);
  ASSERT_TRUE(eventually([&] { return fs::exists(path("out") / ".FRAM.quenzar-lock"); }, std::chrono::seconds(30)));
  kill(killed, SIGKILL);
  ASSERT_TRUE(waitForEnd(killed, std::chrono::seconds(10)).has_value());
  const ProgramRun next = quenzar("--convert clip.avi --out out");
  EXPECT_EQ(next.status, 0) << next.err;
  std::vector<std::string> expected;
  for (int p = 0; p <= 7; ++p) expected.push_back("FRAM000" + std::to_string(p) + ".bmp");
  EXPECT_EQ(files("out"), expected) << "no lock or temporary file left";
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

  const ProgramRun longName =
      quenzar("--convert clip.avi --out out/" + std::string(250, 'd') + " --base " + std::string(299, 'b'));
  EXPECT_EQ(longName.status, 3);
  EXPECT_TRUE(contains(longName.err, "Couldn't Open File")) << longName.err;
  EXPECT_TRUE(contains(longName.err, "0000.bmp: the path is 562 bytes long, and the program takes at most 499\n"))
      << longName.err;
  const ProgramRun tooLong = quenzar("--convert clip.avi --base " + std::string(300, 'b'));
  EXPECT_EQ(tooLong.status, 64);
  // No room left for the directory's closing backslash.
  const ProgramRun noRoom = quenzar("--convert clip.avi --out " + std::string(299, 'o'));
  EXPECT_EQ(noRoom.status, 64);
  EXPECT_TRUE(files("out").empty());
}

}  // namespace
