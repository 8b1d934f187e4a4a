// Clips as people have them, each position checked against ffmpeg's own decode or against the
// frame index the fixture pattern shows: trims by stream copy, streams that start before their
// first key frame, raw elementary streams, dropped frames, damaged packets, and files that give
// no picture at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "avi_chunks.h"
#include "ffmpeg_cli.h"
#include "mci/video_decoder.h"
#include "media_fixtures.h"
#include "temp_dir.h"

using namespace win16;
using namespace quenzar::testing;

namespace {

constexpr ClipShape kShape{96, 64, 60, 25};

std::vector<BgrFrame> everyPosition(VideoDecoder& video) {
  std::vector<BgrFrame> frames;
  for (long n = 0; n < video.frameCount(); ++n) {
    BgrFrame frame{video.width(), video.height(),
                   std::vector<std::uint8_t>(static_cast<std::size_t>(video.width()) * video.height() * 3)};
    if (video.seek(n) != 0 ||
        !video.render(frame.pixels.data(), frame.width, frame.height, frame.width * 3, FramePixels::Bgr24))
      frame.pixels.clear();
    frames.push_back(std::move(frame));
  }
  return frames;
}

// The fixture pattern's frame index at position n, -1 where it cannot be read.
int patternAt(VideoDecoder& video, long n) {
  std::vector<BYTE> pixels(static_cast<std::size_t>(video.width()) * video.height() * 4);
  if (video.seek(n) != 0 ||
      !video.render(pixels.data(), video.width(), video.height(), video.width() * 4, FramePixels::Bgrx32))
    return -2;
  return readFramePattern(pixels.data(), video.width(), video.height(), video.width() * 4);
}

struct EverydayClip {
  const char* name;
  // Writes the clip into the directory and answers its path; empty when this machine cannot.
  std::function<std::string(const TempDir&)> make;
};

std::string encoded(const TempDir& dir, const std::string& name, VideoCodec codec, EncodeOptions options) {
  const std::string path = dir.file(name);
  return encodeClip(path, codec, kShape, options) ? path : std::string{};
}

std::string ffmpegCopy(const TempDir& dir, const std::string& source, const std::string& name,
                       std::vector<std::string> before, std::vector<std::string> after) {
  if (source.empty()) return {};
  const std::string path = dir.file(name);
  std::vector<std::string> args = std::move(before);
  args.insert(args.end(), {"-i", source});
  args.insert(args.end(), after.begin(), after.end());
  args.push_back(path);
  return runFfmpeg(args) ? path : std::string{};
}

const EverydayClip kEverydayClips[] = {
    // Trimmed by stream copy: the edit list hides the pictures before the cut, which the first
    // shown ones refer to.
    {"TrimmedH264Mp4",
     [](const TempDir& d) {
       return ffmpegCopy(d, encoded(d, "full.mp4", VideoCodec::H264, {12, 2}), "cut.mp4", {"-ss", "1.3"},
                         {"-c", "copy"});
     }},
    {"TrimmedMpeg4Mov",
     [](const TempDir& d) {
       return ffmpegCopy(d, encoded(d, "full.mkv", VideoCodec::Mpeg4, {12, 1}), "cut.mov", {"-ss", "0.9"},
                         {"-c", "copy"});
     }},
    // Cut after its key frame with the pictures before the next one kept (-copyinkf): those
    // cannot decode whole and are no frames.
    {"H264AviStartingBetweenKeyFrames",
     [](const TempDir& d) {
       return ffmpegCopy(d, encoded(d, "full.avi", VideoCodec::H264, {25, 2}), "late.avi", {},
                         {"-ss", "0.5", "-c", "copy", "-copyinkf"});
     }},
    // A raw MPEG-4 stream stamps each packet's presentation as its decode.
    {"RawMpeg4StreamWithBFrames",
     [](const TempDir& d) {
       return ffmpegCopy(d, encoded(d, "full.avi", VideoCodec::Mpeg4, {12, 2}), "raw.m4v", {},
                         {"-c", "copy", "-f", "m4v"});
     }},
    {"H264BFramesAvi",
     [](const TempDir& d) {
       return encoded(d, "b.avi", VideoCodec::H264, {12, 3});
     }},
};

void PrintTo(const EverydayClip& clip, std::ostream* out) { *out << clip.name; }

class EverydayClips : public ::testing::TestWithParam<EverydayClip> {};

TEST_P(EverydayClips, EveryPositionIsTheFrameFfmpegShowsThere) {
  TempDir dir;
  const std::string path = GetParam().make(dir);
  if (path.empty()) GTEST_SKIP() << "this machine cannot make the clip";
  const std::vector<BgrFrame> expected = ffmpegFrames(path);
  ASSERT_FALSE(expected.empty());
  VideoDecoder video;
  ASSERT_EQ(video.open(path), 0u);
  const std::vector<BgrFrame> ours = everyPosition(video);
  ASSERT_EQ(ours.size(), expected.size());
  for (std::size_t n = 0; n < ours.size(); ++n) EXPECT_GE(psnr(expected[n], ours[n]), 40.0) << "position " << n;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EverydayClips, ::testing::ValuesIn(kEverydayClips),
                         [](const auto& clip) { return std::string(clip.param.name); });

// Frames the writer dropped leave gaps in an AVI's stamps, or empty chunks; each is a repeat of
// the frame before, with B pictures or without, so every later frame keeps its number.
TEST(EverydayClips, DroppedFramesKeepTheirPlacesWithOrWithoutBPictures) {
  TempDir dir;
  const std::string raw = dir.file("raw.avi");
  writeRawAvi(raw, kShape, 24);
  std::vector<std::string> clips;
  clips.push_back(dir.file("empty-chunks.avi"));
  writeRawAvi(clips.back(), kShape, 24, {20, 21, 22, 23, 24, 25, 26, 41});
  for (int bFrames : {0, 1, 2}) {
    clips.push_back(dir.file("gaps" + std::to_string(bFrames) + ".avi"));
    // Frames 20 to 26 and 41 are dropped; the clip keeps its clock.
    ASSERT_TRUE(runFfmpeg({"-i", raw, "-vf", "select='not(between(n\\,20\\,26)+eq(n\\,41))'", "-fps_mode",
                           "passthrough", "-c:v", "mpeg4", "-q:v", "2", "-bf", std::to_string(bFrames), clips.back()}));
  }
  for (const std::string& clip : clips) {
    SCOPED_TRACE(clip);
    VideoDecoder video;
    ASSERT_EQ(video.open(clip), 0u);
    ASSERT_EQ(video.frameCount(), kShape.frames);
    for (long n = 0; n < kShape.frames; ++n) {
      const long shown = (n >= 20 && n <= 26) ? 19 : n == 41 ? 40 : n;
      ASSERT_EQ(patternAt(video, n), shown) << "position " << n;
      EXPECT_TRUE(video.pictureIsOwn()) << "a repeat is the position's own picture, at " << n;
    }
  }
}

// One packet that gives no picture: every other frame stays at its own position.
TEST(EverydayClips, ADamagedPacketMovesNoOtherFrame) {
  TempDir dir;
  const std::string path = dir.file("damaged.avi");
  if (!encodeClip(path, VideoCodec::H264, kShape, {12, 3})) GTEST_SKIP() << "no H.264 encoder";
  std::vector<std::uint8_t> bytes = readBytes(path);
  const std::vector<AviChunk> chunks = aviVideoChunks(bytes);
  ASSERT_EQ(chunks.size(), static_cast<std::size_t>(kShape.frames));
  for (std::size_t damaged : {std::size_t{5}, std::size_t{30}})
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(chunks[damaged].offset), chunks[damaged].size, 0);
  writeBytes(path, bytes);

  VideoDecoder video;
  ASSERT_EQ(video.open(path), 0u);
  ASSERT_EQ(video.frameCount(), kShape.frames);
  int own = 0;
  for (long n = 0; n < kShape.frames; ++n) {
    const int shown = patternAt(video, n);
    // The lost pictures stand in for nothing: the position says its picture is another's.
    if (shown >= 0) {
      EXPECT_EQ(video.pictureIsOwn(), shown == n) << "position " << n;
    }
    // A picture that refers to the lost one may be unreadable; none shows another's number.
    if (shown >= 0) {
      EXPECT_LE(shown, n) << "position " << n << " shows a later frame";
      EXPECT_LT(n - shown, 4) << "position " << n;
    }
    own += shown == n;
  }
  EXPECT_GE(own, kShape.frames - 8);
}

}  // namespace
