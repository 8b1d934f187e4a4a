// Files whose video gives no picture at all fail to open, with the reason, before anything is
// written or any memory is spent on pictures that cannot be shown; a frame whose own picture
// cannot be decoded is named, and no other frame's picture is written in its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "avi_chunks.h"
#include "batch_fixture.h"
#include "ffmpeg_cli.h"
#include "media_fixtures.h"

namespace fs = std::filesystem;
using namespace quenzar::testing;

namespace {

void overwriteEveryChunk(const std::string& path, std::uint8_t value) {
  std::vector<std::uint8_t> bytes = readBytes(path);
  for (const AviChunk& chunk : aviVideoChunks(bytes))
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(chunk.offset), chunk.size, value);
  writeBytes(path, bytes);
}

// The width and height a raw AVI claims, in its main header and its stream's picture header.
void claimSize(const std::string& path, std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> bytes = readBytes(path);
  const auto setLong = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  const std::string text(bytes.begin(), bytes.end());
  const std::size_t avih = text.find("avih") + 8;
  setLong(avih + 32, width);
  setLong(avih + 36, height);
  const std::size_t strf = text.find("strf") + 8;
  setLong(strf + 4, width);
  setLong(strf + 8, height);
  writeBytes(path, bytes);
}

// Zeroes the codec code of an AVI's video stream (strh's handler, the compression of strf's
// picture header): a writer that did not know the code.
void clearCodecCode(const std::string& path) {
  std::vector<std::uint8_t> bytes = readBytes(path);
  const std::string text(bytes.begin(), bytes.end());
  const std::size_t strh = text.find("strh") + 8;
  const std::size_t strf = text.find("strf") + 8;
  std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(strh + 4), 4, 0);
  std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(strf + 16), 4, 0);
  writeBytes(path, bytes);
}

TEST_F(BatchConvert, AClipThatGivesNoPictureFailsToOpenAndWritesNothing) {
  struct Case {
    const char* name;
    bool (*make)(const std::string& path);
  };
  const Case cases[] = {
      // Coded video stored without a codec code reads as uncompressed pictures far too short.
      {"nofourcc.avi",
       [](const std::string& path) {
         if (!encodeClip(path, VideoCodec::H264, {64, 48, 20, 25})) return false;
         clearCodecCode(path);
         return true;
       }},
      {"garbled.avi",
       [](const std::string& path) {
         if (!encodeClip(path, VideoCodec::Mpeg4, {64, 48, 20, 25})) return false;
         overwriteEveryChunk(path, 0x5A);
         return true;
       }},
      // A tiny file whose header claims a picture of 8192 x 8192.
      {"huge.avi",
       [](const std::string& path) {
         writeRawAvi(path, {16, 16, 25, 25}, 24);
         claimSize(path, 8192, 8192);
         return true;
       }},
  };
  fs::create_directory(path("out"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.make(path(c.name).string())) continue;
    const ProgramRun r = quenzar(std::string("--convert ") + c.name + " --out out");
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("no picture could be decoded"), std::string::npos) << r.err;
    EXPECT_TRUE(files("out").empty());
  }
}

// The frame index shown in a 24-bit BMP frame file, -1 when it cannot be read.
int frameInBmp(const fs::path& file) {
  const std::vector<std::uint8_t> bytes = readBytes(file.string());
  if (bytes.size() < 54) return -1;
  const auto le32 = [&](std::size_t at) {
    return static_cast<std::int32_t>(bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
                                     (std::uint32_t{bytes[at + 3]} << 24));
  };
  const int width = le32(18), height = le32(22);
  const std::size_t offset = static_cast<std::size_t>(le32(10));
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  if (width <= 0 || height <= 0 || offset + stride * height > bytes.size()) return -1;
  std::vector<std::uint8_t> bgrx(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c)
        bgrx[(static_cast<std::size_t>(y) * width + x) * 4 + c] =
            bytes[offset + stride * (height - 1 - y) + static_cast<std::size_t>(x) * 3 + c];
  return readFramePattern(bgrx.data(), width, height, width * 4);
}

TEST_F(BatchConvert, AFrameWhosePictureCannotBeDecodedIsNamedAndNotFilledIn) {
  const std::string clip = path("damaged.avi").string();
  constexpr int kFrames = 30;
  if (!encodeClip(clip, VideoCodec::H264, {96, 64, kFrames, 25}, {12, 3})) GTEST_SKIP() << "no H.264 encoder";
  std::vector<std::uint8_t> bytes = readBytes(clip);
  const std::vector<AviChunk> chunks = aviVideoChunks(bytes);
  ASSERT_EQ(chunks.size(), static_cast<std::size_t>(kFrames));
  // Chunk 13 holds a picture shown later than the ones decoded after it.
  std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(chunks[13].offset), chunks[13].size, 0);
  writeBytes(clip, bytes);

  fs::create_directory(path("out"));
  const ProgramRun r = quenzar("--convert damaged.avi --out out");
  EXPECT_EQ(r.status, 3) << r.err;
  const std::vector<std::string> written = files("out");
  EXPECT_EQ(written.size(), static_cast<std::size_t>(kFrames - 1));
  int missing = -1;
  int own = 0;
  for (int n = 0; n < kFrames; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "FRAM%04d.bmp", n);
    if (!fs::exists(path("out") / name)) {
      missing = n;
      continue;
    }
    const int shown = frameInBmp(path("out") / name);
    // A picture that refers to the lost one may be damaged too, but none is a later frame's.
    if (shown >= 0) {
      EXPECT_LE(shown, n) << name;
    }
    own += shown == n;
  }
  ASSERT_GE(missing, 0);
  EXPECT_GE(own, kFrames - 6);
  EXPECT_NE(r.err.find("the picture of frame " + std::to_string(missing) + " could not be decoded"), std::string::npos)
      << r.err;
}

}  // namespace
