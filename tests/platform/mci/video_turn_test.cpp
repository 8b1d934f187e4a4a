// Clips whose display matrix turns their pictures (phones held upright, mirrored cameras) show
// and export turned, as players and ffmpeg's frame export show them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "ffmpeg_cli.h"
#include "mci/display_turn.h"
#include "mci/media_probe.h"
#include "mci/video_decoder.h"
#include "mp4_boxes.h"
#include "temp_dir.h"

using namespace win16;
using namespace quenzar::testing;

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 96;
constexpr std::int32_t kOne = 1 << 16;  // 16.16
constexpr std::int32_t kW = 1 << 30;    // 2.30

struct TurnCase {
  const char* name;
  int rotateTag;                       // rotation metadata written by a stream copy, or
  std::array<std::int32_t, 9> matrix;  // the track header's matrix patched in (rotateTag < 0)
  bool swaps;
};

void PrintTo(const TurnCase& c, std::ostream* out) { *out << c.name; }

const TurnCase kTurns[] = {
    {"Rotate90", 90, {}, true},
    {"Rotate180", 180, {}, false},
    {"Rotate270", 270, {}, true},
    {"MirroredAcross", -1, {-kOne, 0, 0, 0, kOne, 0, 0, 0, kW}, false},
    {"MirroredDown", -1, {kOne, 0, 0, 0, -kOne, 0, 0, 0, kW}, false},
    {"Rotate90Mirrored", -1, {0, kOne, 0, kOne, 0, 0, 0, 0, kW}, true},
    {"Rotate270Mirrored", -1, {0, -kOne, 0, -kOne, 0, 0, 0, 0, kW}, true},
};

BgrFrame rendered(VideoDecoder& video, FramePixels format = FramePixels::Bgr24) {
  const int w = video.width();
  const int h = video.height();
  if (format == FramePixels::Bgr24) {
    BgrFrame frame{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 3)};
    if (!video.render(frame.pixels.data(), w, h, w * 3, format)) frame.pixels.clear();
    return frame;
  }
  // Four bytes a pixel (the screen's), or indices through the clip's palette: back to B, G, R.
  const int bytes = format == FramePixels::Bgrx32 ? 4 : 1;
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(w) * h * bytes);
  BgrFrame frame{w, h, {}};
  if (!video.render(rows.data(), w, h, w * bytes, format)) return frame;
  for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i) {
    if (bytes == 4) {
      frame.pixels.insert(frame.pixels.end(), &rows[i * 4], &rows[i * 4 + 3]);
    } else {
      const PaletteEntry& e = video.palette()[rows[i]];
      frame.pixels.insert(frame.pixels.end(), {e.blue, e.green, e.red});
    }
  }
  return frame;
}

// Every frame of the clip is shown `width` x `height` and, rendered as `format`, equals
// ffmpeg's.
void expectFfmpegsFrames(const std::string& path, int width, int height, FramePixels format) {
  const std::vector<BgrFrame> reference = ffmpegFrames(path);
  ASSERT_FALSE(reference.empty());
  ASSERT_EQ(reference[0].width, width) << "ffmpeg turns it too";
  VideoDecoder video;
  ASSERT_EQ(video.open(path), 0u);
  ASSERT_EQ(video.frameCount(), static_cast<long>(reference.size()));
  EXPECT_EQ(video.width(), width);
  EXPECT_EQ(video.height(), height);
  for (long n = 0; n < video.frameCount(); ++n) {
    ASSERT_EQ(video.seek(n), 0u);
    EXPECT_EQ(psnr(reference[n], rendered(video, format)), INFINITY) << "frame " << n;
  }
}

// Phones write the matrix as they record; ffmpeg's tool writes the rotation only when it copies.
bool copyWithRotation(const std::string& stored, const std::string& path, int degrees) {
  return runFfmpeg({"-i", stored, "-c", "copy", "-metadata:s:v:0", "rotate=" + std::to_string(degrees), path});
}

class Turns : public ::testing::TestWithParam<TurnCase> {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    // A phone's clip: grainy, BT.709, stored as the sensor reads it.
    made_ = runFfmpeg(
        {"-f", "lavfi", "-i",
         "testsrc2=s=" + std::to_string(kWidth) + "x" + std::to_string(kHeight) + ":r=25:d=0.2,noise=alls=12:allf=t",
         "-vf", "scale=out_color_matrix=bt709", "-pix_fmt", "yuv420p", "-c:v", "libx264", "-colorspace", "bt709",
         "-color_primaries", "bt709", "-color_trc", "bt709", "-color_range", "tv", dir_->file("stored.mp4")});
  }
  static void TearDownTestSuite() { delete dir_; }

  static inline TempDir* dir_ = nullptr;
  static inline bool made_ = false;
};

TEST_P(Turns, ShowTurnedAtTheTurnedSizeAsFfmpegsFramesDo) {
  ASSERT_TRUE(made_) << "ffmpeg could not make the clip";
  const TurnCase& turn = GetParam();
  const std::string path = dir_->file(std::string(turn.name) + ".mp4");
  if (turn.rotateTag >= 0) {
    ASSERT_TRUE(copyWithRotation(dir_->file("stored.mp4"), path, turn.rotateTag));
  } else {
    std::filesystem::copy_file(dir_->file("stored.mp4"), path);
    ASSERT_TRUE(setTrackMatrix(path, turn.matrix));
  }
  const int width = turn.swaps ? kHeight : kWidth;
  const int height = turn.swaps ? kWidth : kHeight;
  const auto size = videoFrameSizeOf(path);
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(size->width, width);
  EXPECT_EQ(size->height, height);
  expectFfmpegsFrames(path, width, height, FramePixels::Bgr24);
  expectFfmpegsFrames(path, width, height, FramePixels::Bgrx32);
}

INSTANTIATE_TEST_SUITE_P(Clips, Turns, ::testing::ValuesIn(kTurns),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(TurnedClips, PalettisedClipTurnsItsIndices) {
  TempDir dir;
  const std::string path = dir.file("pal.mov");
  ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i", "testsrc2=s=64x40:r=25:d=0.12", "-pix_fmt", "pal8", "-c:v", "png",
                         dir.file("stored.mov")}));
  ASSERT_TRUE(copyWithRotation(dir.file("stored.mov"), path, 90));
  VideoDecoder video;
  ASSERT_EQ(video.open(path), 0u);
  ASSERT_TRUE(video.isPalettised());
  expectFfmpegsFrames(path, 40, 64, FramePixels::Indexed8);
}

TEST(TurnedClips, ChromaThinnedOnlyAcrossStillTurns) {
  // Camera MJPEG is often 4:2:2, whose planes do not turn as they are.
  TempDir dir;
  const std::string path = dir.file("mjpeg422.mov");
  ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i", "testsrc2=s=96x64:r=25:d=0.12", "-pix_fmt", "yuvj422p", "-c:v", "mjpeg",
                         "-q:v", "2", dir.file("stored.mov")}));
  ASSERT_TRUE(copyWithRotation(dir.file("stored.mov"), path, 270));
  expectFfmpegsFrames(path, 64, 96, FramePixels::Bgr24);
  expectFfmpegsFrames(path, 64, 96, FramePixels::Bgrx32);
}

TEST(DisplayTurn, AnglesOffTheRightAnglesAndFlatMatricesAreNoTurn) {
  const double radians = std::numbers::pi / 4;
  const auto c = static_cast<std::int32_t>(std::lround(std::cos(radians) * kOne));
  const auto s = static_cast<std::int32_t>(std::lround(std::sin(radians) * kOne));
  const std::int32_t slanted[9] = {c, -s, 0, s, c, 0, 0, 0, kW};
  const std::int32_t flat[9] = {0, 0, 0, 0, 0, 0, 0, 0, kW};
  // Off by less than half a degree, the turn is the right angle.
  const std::int32_t nearly90[9] = {300, kOne, 0, -kOne, 300, 0, 0, 0, kW};
  EXPECT_TRUE(displayTurnOfMatrix(slanted).isNone());
  EXPECT_TRUE(displayTurnOfMatrix(flat).isNone());
  EXPECT_EQ(displayTurnOfMatrix(nearly90), (DisplayTurn{0, 1, -1, 0}));
}

}  // namespace
