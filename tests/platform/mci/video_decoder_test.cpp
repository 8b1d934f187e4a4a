/*
 * Drives VideoDecoder against clips made on the fly: raw AVIs of 24 or 8 bits and encoded MPEG-4,
 * MJPEG and H.264 clips, with and without B frames, in AVI, MKV and MP4. Every frame carries a
 * pattern that readFramePattern reads back as its frame number, so a rendered picture shows which
 * frame the decoder produced. The parameterised tests build, open and check each clip in SetUp,
 * then test counting, timing, seeking in every direction, decode-ahead and the decode and
 * stream-seek counters. Standalone tests cover exact colours, palettes, key-frame seeking,
 * unreadable, damaged and partly undecodable files. A successful open must come before seek, and
 * render shows the frame of the last seek.
 */
#include "mci/video_decoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "media_fixtures.h"
#include "temp_dir.h"

using namespace win16;
using namespace quenzar::testing;

namespace {

// At 25 frames a second these 30 frames last 1200 ms, which the timing test checks as kFrames *
// 40.
constexpr int kFrames = 30;

// A nonzero bits makes a raw AVI and ignores codec and options; bits 0 hands codec and options to
// encodeClip.
struct ClipCase {
  const char* name;
  const char* file;
  int bits;  // raw AVI of 24 or 8 bits; 0 = encoded
  VideoCodec codec;
  EncodeOptions options;
};

// The raw cases are made 66 x 50 in SetUp, the encoded ones 64 x 48.
const ClipCase kClips[] = {
    {"Raw24", "raw24.avi", 24, VideoCodec::Mpeg4, {}},
    {"Raw8", "raw8.avi", 8, VideoCodec::Mpeg4, {}},
    {"Mpeg4Avi", "mpeg4.avi", 0, VideoCodec::Mpeg4, {10, 0}},
    {"MjpegAvi", "mjpeg.avi", 0, VideoCodec::Mjpeg, {10, 0}},
    {"Mpeg4BFramesMkv", "mpeg4b.mkv", 0, VideoCodec::Mpeg4, {10, 2}},
    {"H264BFramesMp4", "h264b.mp4", 0, VideoCodec::H264, {10, 2}},
    // AVI stamps packets in decode order only: the presentation order has to be worked out.
    {"Mpeg4OneBFrameAvi", "mpeg4b1.avi", 0, VideoCodec::Mpeg4, {10, 1}},
    {"Mpeg4TwoBFramesAvi", "mpeg4b2.avi", 0, VideoCodec::Mpeg4, {10, 2}},
    {"H264BFramesAvi", "h264b.avi", 0, VideoCodec::H264, {10, 3}},
    {"Mpeg4PackedBFramesAvi", "packed.avi", 0, VideoCodec::Mpeg4, {10, 1, true}},
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const ClipCase& clip, std::ostream* out) { *out << clip.name; }

// Makes the clip; false when this machine cannot encode it.
bool makeClip(const ClipCase& clip, const std::string& path, ClipShape shape) {
  // Writing a raw AVI always reports success here, so only encoded clips can be skipped for want
  // of an encoder.
  if (clip.bits) {
    writeRawAvi(path, shape, clip.bits);
    return true;
  }
  return encodeClip(path, clip.codec, shape, clip.options);
}

// Renders at any size as 4-byte BGRX rows. A failed render gives -2, which can never equal a frame
// number n of 0 or more.
int shownFrame(VideoDecoder& video, int width, int height) {
  std::vector<BYTE> pixels(static_cast<std::size_t>(width) * height * 4);
  if (!video.render(pixels.data(), width, height, width * 4, FramePixels::Bgrx32)) return -2;
  return readFramePattern(pixels.data(), width, height, width * 4);
}

// Each test gets its own directory, clip and decoder. A skip or a failed assert in SetUp ends the
// test before its body runs.
class EveryClip : public ::testing::TestWithParam<ClipCase> {
 protected:
  void SetUp() override {
    // Odd widths give DIB rows padding bytes.
    shape = {GetParam().bits ? 66 : 64, GetParam().bits ? 50 : 48, kFrames, 25};
    path = dir.file(GetParam().file);
    if (!makeClip(GetParam(), path, shape)) GTEST_SKIP() << "no encoder on this machine";
    ASSERT_EQ(video.open(path), 0u);
  }
  TempDir dir;
  ClipShape shape;
  std::string path;
  VideoDecoder video;
};

// At 40 ms a frame, 399 ms is 9.975 frames and comes out as 9, so msToFrame rounds down. Position
// is -1 until the first seek succeeds.
TEST_P(EveryClip, CountsEveryFrameAndTimesThem) {
  EXPECT_EQ(video.frameCount(), kFrames);
  EXPECT_EQ(video.lastFrame(), kFrames - 1);
  EXPECT_EQ(video.width(), shape.width);
  EXPECT_EQ(video.height(), shape.height);
  EXPECT_DOUBLE_EQ(video.framesPerSecond(), 25.0);
  EXPECT_EQ(video.frameToMs(10), 400);
  EXPECT_EQ(video.msToFrame(399), 9);
  EXPECT_EQ(video.msToFrame(400), 10);
  EXPECT_EQ(video.durationMs(), kFrames * 40);
  EXPECT_EQ(video.position(), -1);
}

// The scattered list mixes far jumps with neighbours (12, 11, 13), so both repositioning the
// stream and stepping are exercised, then each frame is checked unscaled, at 128 x 144 and at 40 x
// 30.
TEST_P(EveryClip, EveryPositionShowsItsOwnFrameForwardBackwardAndFar) {
  for (long n = 0; n < kFrames; ++n) {
    ASSERT_EQ(video.seek(n), 0u);
    ASSERT_EQ(shownFrame(video, shape.width, shape.height), n) << "forward";
  }
  for (long n = kFrames - 1; n >= 0; --n) {
    ASSERT_EQ(video.seek(n), 0u);
    ASSERT_EQ(shownFrame(video, shape.width, shape.height), n) << "backward";
  }
  for (long n : {25, 3, 17, 29, 0, 12, 11, 13, 28, 1}) {
    ASSERT_EQ(video.seek(n), 0u);
    EXPECT_EQ(video.position(), n);
    ASSERT_EQ(shownFrame(video, shape.width, shape.height), n) << "far";
    // Scaled up and down the picture is still the same frame.
    EXPECT_EQ(shownFrame(video, shape.width * 2, shape.height * 3), n);
    EXPECT_EQ(shownFrame(video, 40, 30), n);
  }
}

// A forward sweep of 30 seeks must cost exactly 30 decodes, so each frame decoded ahead is used by
// the next seek instead of being decoded again.
TEST_P(EveryClip, DecodingAheadShowsTheSameFramesAndDecodesEachOnce) {
  video.setDecodeAhead(true);
  for (long n = 0; n < kFrames; ++n) {
    ASSERT_EQ(video.seek(n), 0u);
    ASSERT_EQ(shownFrame(video, shape.width, shape.height), n) << "forward";
  }
  EXPECT_EQ(video.counters().framesDecoded, kFrames) << "the frame decoded ahead is the one used";
  // Any other move throws the frame decoded ahead away.
  for (long n : {12, 13, 4, 5, 6, 20, 29, 28, 0, 1}) {
    ASSERT_EQ(video.seek(n), 0u);
    ASSERT_EQ(shownFrame(video, shape.width, shape.height), n) << "then " << n;
  }
  video.setDecodeAhead(false);
  // The list before this ends at frame 1, so frame 2 is the next one and is served from the frame
  // decoded ahead.
  ASSERT_EQ(video.seek(2), 0u);  // decoded ahead before it went off
  const long decoded = video.counters().framesDecoded;
  ASSERT_EQ(video.seek(3), 0u);
  EXPECT_EQ(video.counters().framesDecoded, decoded + 1) << "off again: no frame decoded ahead";
  EXPECT_EQ(shownFrame(video, shape.width, shape.height), 3);
}

// Seeking the current frame again costs no decode. Each forward step costs one decode and no
// stream seek, while going back from 15 to 2 costs exactly one stream seek.
TEST_P(EveryClip, NextFrameCostsOneDecodeAndTheSameFrameNone) {
  ASSERT_EQ(video.seek(5), 0u);
  const VideoDecoder::Counters before = video.counters();
  ASSERT_EQ(video.seek(5), 0u);
  EXPECT_EQ(video.counters().framesDecoded, before.framesDecoded);
  for (long n = 6; n < 16; ++n) {
    const VideoDecoder::Counters step = video.counters();
    ASSERT_EQ(video.seek(n), 0u);
    EXPECT_EQ(video.counters().framesDecoded, step.framesDecoded + 1) << "to " << n;
    EXPECT_EQ(video.counters().streamSeeks, step.streamSeeks);
  }
  EXPECT_EQ(shownFrame(video, shape.width, shape.height), 15);

  const VideoDecoder::Counters back = video.counters();
  ASSERT_EQ(video.seek(2), 0u);
  EXPECT_EQ(video.counters().streamSeeks, back.streamSeeks + 1) << "backward seeks the stream";
  EXPECT_EQ(shownFrame(video, shape.width, shape.height), 2);
}

// kFrames is one past lastFrame. Since no seek ever succeeded, position stays -1 and there is no
// picture.
TEST_P(EveryClip, RefusesPositionsOutsideTheClip) {
  EXPECT_EQ(video.seek(kFrames), MCIERR_OUTOFRANGE);
  EXPECT_EQ(video.seek(-1), MCIERR_OUTOFRANGE);
  EXPECT_EQ(video.position(), -1);
  EXPECT_FALSE(video.hasPicture());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EveryClip, ::testing::ValuesIn(kClips),
                         [](const auto& clip) { return std::string(clip.param.name); });

// 250 forward steps must cost 250 decodes and a single stream seek, so stepping never restarts
// from a key frame.
TEST(VideoDecoder, StepsThroughALongClipOneDecodeAFrame) {
  TempDir dir;
  const std::string path = dir.file("long.avi");
  ASSERT_TRUE(encodeClip(path, VideoCodec::Mpeg4, {64, 48, 250, 25}, {12, 0}));
  VideoDecoder video;
  ASSERT_EQ(video.open(path), 0u);
  ASSERT_EQ(video.lastFrame(), 249);
  for (long n = 0; n <= 249; ++n) {
    ASSERT_EQ(video.seek(n), 0u);
    ASSERT_EQ(shownFrame(video, 64, 48), n);
  }
  EXPECT_EQ(video.counters().framesDecoded, 250);
  EXPECT_EQ(video.counters().streamSeeks, 1) << "only the first seek repositions the stream";
}

// Frame 1 of the raw fixture lights only the top-left cell. The rows are BGRX, so colour is read
// from bytes 2, 1 and 0 of each pixel.
TEST(VideoDecoder, TrueColourClipKeepsExactColoursInBlueGreenRedOrder) {
  TempDir dir;
  const std::string path = dir.file("raw.avi");
  writeRawAvi(path, {66, 50, 4, 25}, 24);
  VideoDecoder video;
  ASSERT_EQ(video.open(path), 0u);
  EXPECT_FALSE(video.isPalettised());
  ASSERT_EQ(video.seek(1), 0u);  // frame 1 lights the top-left cell only
  std::vector<BYTE> pixels(66 * 50 * 4);
  ASSERT_TRUE(video.render(pixels.data(), 66, 50, 66 * 4, FramePixels::Bgrx32));
  const BYTE* lit = &pixels[0];
  // (49 * 66 + 65) * 4 is the first byte of the bottom-right pixel in 4-byte rows of 66 pixels.
  const BYTE* dark = &pixels[(49 * 66 + 65) * 4];
  EXPECT_EQ((Rgb{lit[2], lit[1], lit[0]}), kBrightCell);
  EXPECT_EQ((Rgb{dark[2], dark[1], dark[0]}), kDarkCell);
  EXPECT_FALSE(video.render(pixels.data(), 66, 50, 66, FramePixels::Indexed8)) << "a true-colour clip has no indices";
}

// Rendering 66 x 50 at 33 x 25 halves both sides. Nearest-neighbour scaling keeps palette indices
// unblended, so the corners keep their exact indices.
TEST(VideoDecoder, PalettisedClipKeepsItsPaletteAndIndices) {
  TempDir dir;
  const std::string path = dir.file("pal.avi");
  writeRawAvi(path, {66, 50, 4, 25}, 8);
  VideoDecoder video;
  ASSERT_EQ(video.open(path), 0u);
  ASSERT_TRUE(video.isPalettised());
  for (int i : {0, int{kDarkIndex}, 100, int{kBrightIndex}, 255}) {
    const Rgb expected = fixturePaletteEntry(i);
    EXPECT_EQ(video.palette()[i], (PaletteEntry{expected.red, expected.green, expected.blue}));
  }
  ASSERT_EQ(video.seek(1), 0u);
  // Indices survive even when scaled: nearest neighbour.
  std::vector<BYTE> indices(33 * 25);
  ASSERT_TRUE(video.render(indices.data(), 33, 25, 33, FramePixels::Indexed8));
  EXPECT_EQ(indices[0], kBrightIndex);
  EXPECT_EQ(indices[33 * 25 - 1], kDarkIndex);
  std::vector<BYTE> pixels(66 * 50 * 4);
  ASSERT_TRUE(video.render(pixels.data(), 66, 50, 66 * 4, FramePixels::Bgrx32));
  const Rgb bright = fixturePaletteEntry(kBrightIndex);
  EXPECT_EQ((Rgb{pixels[2], pixels[1], pixels[0]}), bright);
}

// In this clip frame 20 is the key frame before 27, so KeyFrame mode stops there after one decode.
// Frame 21 is one step on and is still reached exactly.
TEST(VideoDecoder, KeyFrameModeStopsAtTheKeyFrameBeforeAFarTarget) {
  TempDir dir;
  const std::string path = dir.file("gop.avi");
  ASSERT_TRUE(encodeClip(path, VideoCodec::Mpeg4, {64, 48, 30, 25}, {10, 0}));
  VideoDecoder video;
  ASSERT_EQ(video.open(path), 0u);
  ASSERT_EQ(video.seek(27, VideoDecoder::SeekMode::KeyFrame), 0u);
  EXPECT_EQ(video.position(), 20);
  EXPECT_EQ(video.counters().framesDecoded, 1);
  EXPECT_EQ(shownFrame(video, 64, 48), 20);
  // Forward within reach it still steps exactly.
  ASSERT_EQ(video.seek(21, VideoDecoder::SeekMode::KeyFrame), 0u);
  EXPECT_EQ(shownFrame(video, 64, 48), 21);
}

TEST(VideoDecoder, BadFilesFailToOpenWithAClearError) {
  TempDir dir;
  const std::string empty = dir.file("empty.avi");
  writeBytes(empty, {});
  const std::string text = dir.file("text.avi");
  { std::ofstream(text) << "This is not a video, only words about one.\n"; }
  const std::string sound = dir.file("tone.wav");
  writeWav(sound, 200);
  const std::string huge = dir.file("huge.avi");
  writeRawAvi(huge, {8, 8, 2, 25}, 24);
  {
    // Claim a 100000-pixel-wide picture in both headers: avih's width and the DIB header's.
    std::vector<std::uint8_t> bytes = readBytes(huge);
    // Writes v little-endian, as RIFF stores its numbers.
    auto setLong = [&](std::size_t at, std::uint32_t v) {
      for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    setLong(0x40, 100000);
    const std::string asText(bytes.begin(), bytes.end());
    // Past the "strf" id come its 4-byte size and the DIB header's 4-byte biSize, so +12 lands on
    // biWidth.
    setLong(asText.find("strf") + 12, 100000);
    writeBytes(huge, bytes);
  }

  const std::string unknownCodec = dir.file("unknown.avi");
  writeRawAvi(unknownCodec, {8, 8, 2, 25}, 24);
  {
    // A compression code no decoder knows, in the DIB header.
    std::vector<std::uint8_t> bytes = readBytes(unknownCodec);
    const std::size_t strf = std::string(bytes.begin(), bytes.end()).find("strf");
    const char code[] = "QZ9X";
    // Skipping the chunk id and size (8) and 16 bytes into the DIB header lands on biCompression.
    std::copy(code, code + 4, bytes.begin() + strf + 8 + 16);
    writeBytes(unknownCodec, bytes);
  }

  VideoDecoder video;
  EXPECT_EQ(video.open(unknownCodec), MCIERR_CANNOT_LOAD_DRIVER);
  EXPECT_EQ(video.open(dir.file("missing.avi")), MCIERR_FILE_NOT_FOUND);
  EXPECT_EQ(video.open(empty), MCIERR_INVALID_FILE);
  EXPECT_EQ(video.open(text), MCIERR_INVALID_FILE);
  EXPECT_EQ(video.open(sound), MCIERR_INVALID_FILE) << "no video stream";
  // The oversized clip only has to fail, with any error code.
  EXPECT_NE(video.open(huge), 0u);
  // After failed opens the decoder is closed, so seek answers MCIERR_DEVICE_NOT_READY and there is
  // no picture.
  EXPECT_FALSE(video.isOpen());
  EXPECT_EQ(video.seek(0), MCIERR_DEVICE_NOT_READY);
  EXPECT_FALSE(video.hasPicture());
}

// A damaged clip either fails to open or opens and then answers every position without crash.
void exerciseDamagedClip(const std::string& path) {
  VideoDecoder video;
  if (video.open(path) != 0) return;
  ASSERT_GT(video.frameCount(), 0);
  std::vector<BYTE> pixels(64 * 48 * 4);
  for (long n : {0L, video.lastFrame(), video.lastFrame() / 2, 1L, 2L, 3L}) {
    // Drops positions beyond a damaged clip that has fewer than four frames.
    if (n < 0 || n > video.lastFrame()) continue;
    EXPECT_EQ(video.seek(n), 0u);
    EXPECT_EQ(video.position(), n);
    // A damaged clip may have no decodable picture at a position, so rendering is only required
    // when one exists.
    if (video.hasPicture()) {
      EXPECT_TRUE(video.render(pixels.data(), 64, 48, 64 * 4, FramePixels::Bgrx32));
    }
  }
}

// Each file is cut to half, nine tenths and 300 bytes, then a middle third with every seventh byte
// scrambled. All of them are written over the same path in turn.
TEST(VideoDecoder, TruncatedAndCorruptedClipsNeverCrash) {
  TempDir dir;
  for (const char* name : {"cut.avi", "cut.mkv", "raw.avi"}) {
    const std::string path = dir.file(name);
    if (std::string(name) == "raw.avi") {
      writeRawAvi(path, {64, 48, 30, 25}, 24);
    } else {
      ASSERT_TRUE(encodeClip(path, VideoCodec::Mpeg4, {64, 48, 30, 25}, {10, 2}));
    }
    const std::vector<std::uint8_t> whole = readBytes(path);
    for (std::size_t keep : {whole.size() / 2, whole.size() * 9 / 10, std::size_t{300}}) {
      SCOPED_TRACE(std::string(name) + " cut to " + std::to_string(keep));
      writeBytes(path, std::vector<std::uint8_t>(whole.begin(), whole.begin() + keep));
      exerciseDamagedClip(path);
    }
    std::vector<std::uint8_t> garbled = whole;
    for (std::size_t i = garbled.size() / 3; i < garbled.size() * 2 / 3; i += 7)
      garbled[i] = static_cast<std::uint8_t>(garbled[i] * 31 + 17);
    writeBytes(path, garbled);
    SCOPED_TRACE(std::string(name) + " garbled in the middle");
    exerciseDamagedClip(path);
  }
}

// Frame 5 of this clip cannot be decoded. Reached by stepping from 4, or by seeking back from 9,
// it shows frame 4.
TEST(VideoDecoder, MiddleFramesThatCannotBeDecodedShowTheLastGoodOne) {
  TempDir dir;
  const std::string path = dir.file("holes.avi");
  writeRawAvi(path, {64, 48, 10, 25}, 24, {5});
  VideoDecoder video;
  ASSERT_EQ(video.open(path), 0u);
  EXPECT_EQ(video.frameCount(), 10) << "an empty frame keeps its place";
  for (long n = 0; n < 10; ++n) {
    ASSERT_EQ(video.seek(n), 0u);
    EXPECT_EQ(shownFrame(video, 64, 48), n == 5 ? 4 : n) << "at " << n;
  }
  ASSERT_EQ(video.seek(5), 0u);
  EXPECT_EQ(shownFrame(video, 64, 48), 4);
}

}  // namespace
