// A clip's colours come out as ffmpeg's frame export gives them: each stream read with its own
// matrix and range, untagged ones as ffmpeg reads them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ffmpeg_cli.h"
#include "mci/video_decoder.h"
#include "temp_dir.h"

using namespace win16;
using namespace quenzar::testing;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr double kSame = INFINITY;

struct TaggedClip {
  const char* name;
  const char* file;
  std::vector<std::string> encode;  // ffmpeg's arguments after the grainy source
  double floorAgainstFfmpeg;        // dB; kSame: byte for byte
  // dB; read with the wrong matrix, these clips come within 27 dB of their source.
  double floorAgainstSource;
};

void PrintTo(const TaggedClip& clip, std::ostream* out) { *out << clip.name; }

// Camera-like sources are encoded with the matrix and range their tags name, as cameras do.
std::vector<std::string> h264(const std::string& matrix, const std::string& range, std::vector<std::string> tags,
                              const std::string& pixels = "yuv420p") {
  std::vector<std::string> args{
      "-vf", "scale=out_color_matrix=" + matrix + ":out_range=" + range, "-pix_fmt", pixels, "-c:v", "libx264", "-crf",
      "12"};
  args.insert(args.end(), tags.begin(), tags.end());
  return args;
}

std::vector<std::string> tags709(const std::string& range) {
  return {"-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709", "-color_range", range};
}

const TaggedClip kTaggedClips[] = {
    {"UntaggedLimited", "untagged.mp4", h264("bt601", "tv", {}), kSame, 34},
    {"Bt601Tagged", "bt601.mp4", h264("bt601", "tv", {"-colorspace", "smpte170m", "-color_range", "tv"}), kSame, 34},
    {"Bt709Limited", "bt709.mp4", h264("bt709", "tv", tags709("tv")), kSame, 34},
    {"Bt709Full", "bt709full.mp4", h264("bt709", "pc", tags709("pc")), kSame, 34},
    {"Bt2020TenBits", "bt2020.mp4",
     h264("bt2020", "tv", {"-colorspace", "bt2020nc", "-color_primaries", "bt2020", "-color_trc", "bt2020-10"},
          "yuv420p10le"),
     kSame, 29.5},
    {"UntaggedFullRangeMjpeg", "mjpeg.avi", {"-pix_fmt", "yuvj420p", "-c:v", "mjpeg", "-q:v", "2"}, kSame, 32},
};

class TaggedClips : public ::testing::TestWithParam<TaggedClip> {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    source_ = dir_->file("source.mkv");
    // Grainy, like a camera's pictures, and lossless so that it is the truth to measure by.
    if (!runFfmpeg({"-f", "lavfi", "-i",
                    "testsrc2=s=" + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                        ":r=25:d=0.2,noise=alls=12:allf=t",
                    "-c:v", "ffv1", "-pix_fmt", "bgr0", source_}))
      return;
    sourceFrames_ = new std::vector<BgrFrame>(ffmpegFrames(source_));
  }
  static void TearDownTestSuite() {
    delete sourceFrames_;
    delete dir_;
  }

  static inline TempDir* dir_ = nullptr;
  static inline std::string source_;
  static inline std::vector<BgrFrame>* sourceFrames_ = nullptr;
};

BgrFrame rendered(VideoDecoder& video) {
  BgrFrame frame{video.width(), video.height(),
                 std::vector<std::uint8_t>(static_cast<std::size_t>(video.width()) * video.height() * 3)};
  if (!video.render(frame.pixels.data(), frame.width, frame.height, frame.width * 3, FramePixels::Bgr24))
    frame.pixels.clear();
  return frame;
}

TEST_P(TaggedClips, ConvertLikeFfmpegsFramesAndCloseToTheSource) {
  ASSERT_TRUE(sourceFrames_ && !sourceFrames_->empty()) << "ffmpeg could not make the source";
  const TaggedClip& clip = GetParam();
  const std::string path = dir_->file(clip.file);
  std::vector<std::string> args{"-i", source_};
  args.insert(args.end(), clip.encode.begin(), clip.encode.end());
  args.push_back(path);
  ASSERT_TRUE(runFfmpeg(args));
  const std::vector<BgrFrame> reference = ffmpegFrames(path);
  ASSERT_EQ(reference.size(), sourceFrames_->size());

  VideoDecoder video;
  ASSERT_EQ(video.open(path), 0u);
  ASSERT_EQ(video.frameCount(), static_cast<long>(reference.size()));
  for (long n = 0; n < video.frameCount(); ++n) {
    ASSERT_EQ(video.seek(n), 0u);
    const BgrFrame ours = rendered(video);
    EXPECT_GE(psnr(reference[n], ours), clip.floorAgainstFfmpeg) << "frame " << n;
    EXPECT_GE(psnr((*sourceFrames_)[n], ours), clip.floorAgainstSource) << "frame " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Clips, TaggedClips, ::testing::ValuesIn(kTaggedClips),
                         [](const auto& clip) { return std::string(clip.param.name); });

}  // namespace
