// The README's recipe for many clips: GNU parallel runs one export per clip on two cores, each
// into a folder named after its clip that the export makes. Every frame of every clip is the
// picture ffmpeg decodes for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ffmpeg_cli.h"
#include "media_fixtures.h"
#include "shell.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace quenzar::testing;

std::vector<std::string> filesIn(const fs::path& dir) {
  std::vector<std::string> names;
  if (!fs::is_directory(dir)) return names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(BatchRecipe, ParallelConvertsEveryClipIntoAFolderOfItsOwn) {
  TempDir scratch;
  const fs::path clips = scratch.path() / "clips";
  fs::create_directories(clips);
  writeRawAvi((clips / "raw clip.avi").string(), ClipShape{64, 48, 6, 25}, 24);
  ASSERT_TRUE(encodeClip((clips / "b-frames.avi").string(), VideoCodec::Mpeg4, ClipShape{96, 64, 9, 25},
                         EncodeOptions{.keyFrameInterval = 4, .bFrames = 2}));
  ASSERT_TRUE(encodeClip((clips / "camera.avi").string(), VideoCodec::Mjpeg, ClipShape{80, 60, 5, 25}));

  // The program from the build, found on PATH as an installed one would be; settings of its own.
  const std::string bin = fs::path(QUENZAR_BINARY).parent_path().string();
  const ShellRun r = runShell("PATH=" + shellQuoted(bin) + ":\"$PATH\" QUENZAR_HOME=home parallel -j2 " +
                                  "quenzar --convert {} --out out/{/.} ::: clips/*",
                              scratch);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(filesIn(scratch.path() / "out"), (std::vector<std::string>{"b-frames", "camera", "raw clip"}));

  for (const auto& e : fs::directory_iterator(clips)) {
    const std::string clip = e.path().string();
    SCOPED_TRACE(clip);
    const std::vector<BgrFrame> reference = ffmpegFrames(clip);
    ASSERT_FALSE(reference.empty());
    const fs::path out = scratch.path() / "out" / e.path().stem();
    const std::vector<std::string> written = filesIn(out);
    ASSERT_EQ(written.size(), reference.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "FRAM%04zu.bmp", i);
      ASSERT_EQ(written[i], name);
      const BgrFrame frame = readBmpFile((out / name).string());
      EXPECT_EQ(frame.width, reference[i].width) << name;
      EXPECT_EQ(frame.height, reference[i].height) << name;
      EXPECT_TRUE(frame.pixels == reference[i].pixels) << name;
    }
  }
}

}  // namespace
