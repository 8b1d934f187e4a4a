// The GIF palette as a script chooses it: --palette or the settings file's Palette, checked on a
// grainy camera-like clip against ffmpeg's decode of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "ffmpeg_cli.h"
#include "gif_reader.h"
#include "media_fixtures.h"

namespace {

namespace fs = std::filesystem;
using quenzar::testing::BatchConvert;
using quenzar::testing::BgrFrame;
using quenzar::testing::ProgramRun;

using GifPalette = BatchConvert;

// A GIF frame file's picture, for comparing with ffmpeg's decode.
BgrFrame GifPicture(const fs::path& path) {
  const quenzar::testing::DecodedGif gif = quenzar::testing::DecodeGif(quenzar::testing::ReadFileBytes(path));
  BgrFrame frame{gif.width, gif.height, {}};
  for (const std::uint8_t index : gif.indices) {
    const std::uint8_t* c = &gif.colourTable[3 * std::size_t{index}];
    frame.pixels.insert(frame.pixels.end(), {c[2], c[1], c[0]});
  }
  return frame;
}

double MeanPsnr(const std::vector<BgrFrame>& reference, const fs::path& folder) {
  double total = 0;
  for (std::size_t i = 0; i < reference.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "FRAM%04zu.gif", i);
    total += quenzar::testing::psnr(reference[i], GifPicture(folder / name));
  }
  return total / static_cast<double>(reference.size());
}

std::vector<std::uint8_t> Bytes(const fs::path& path) { return quenzar::testing::readBytes(path.string()); }

TEST_F(GifPalette, QualityFromTheOptionOrTheSettingsFileFollowsACameraClipCloserThanTheDefault) {
  // Grain over a scene of many hues, coded as cameras code it: thousands of colours in every
  // frame, where the most frequent colours leave whole hues out.
  ASSERT_TRUE(quenzar::testing::runFfmpeg({"-f", "lavfi", "-i", "testsrc2=s=192x108:r=25,noise=alls=12:allf=t+u",
                                           "-frames:v", "4", "-pix_fmt", "yuv420p", "-c:v", "mpeg4", "-q:v", "3",
                                           path("camera.mp4").string()}));
  const std::vector<BgrFrame> reference = quenzar::testing::ffmpegFrames(path("camera.mp4").string());
  ASSERT_EQ(reference.size(), 4u);

  for (const char* run :
       {"--out default", "--out popularity --palette popularity", "--out quality --palette quality"}) {
    const ProgramRun r = quenzar(std::string("--convert camera.mp4 --format gif ") + run);
    ASSERT_EQ(r.status, 0) << run << "\n" << r.err;
  }
  fs::create_directories(path("home"));
  std::ofstream(path("home/_quenzar.ini")) << "[init]\nOutput Type=GIF\nPalette=Quality\n";
  ASSERT_EQ(quenzar("--convert camera.mp4 --out settings").status, 0);
  const ProgramRun overridden = quenzar("--convert camera.mp4 --out overridden --palette popularity");
  ASSERT_EQ(overridden.status, 0) << overridden.err;

  const double popularity = MeanPsnr(reference, path("popularity"));
  const double quality = MeanPsnr(reference, path("quality"));
  EXPECT_GT(quality, popularity + 10) << popularity;
  EXPECT_GT(quality, 40) << popularity;  // 41.1 against 26.9
  for (const std::string& name : files("quality")) {
    EXPECT_EQ(Bytes(path("settings") / name), Bytes(path("quality") / name)) << name;
    EXPECT_EQ(Bytes(path("default") / name), Bytes(path("popularity") / name)) << name;
    EXPECT_EQ(Bytes(path("overridden") / name), Bytes(path("popularity") / name)) << "the option wins: " << name;
  }
}

}  // namespace
