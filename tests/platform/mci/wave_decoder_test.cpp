/*
 * Tests a decoder that opens a WAV file, reports its length, source rate and channel count, seeks
 * by milliseconds and reads interleaved stereo 16-bit frames at whatever rate the caller passes.
 * Fixture files come from writeWav, and the decoded samples are compared against tone(), a 440 Hz
 * sine of amplitude 12000. Opening must succeed before seek or read mean anything: a failed open
 * leaves the decoder closed, and seek then answers MCIERR_DEVICE_NOT_READY.
 */
#include "mci/wave_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <vector>

#include "media_fixtures.h"
#include "temp_dir.h"

using namespace win16;
using namespace quenzar::testing;

namespace {

// Reads in pieces of 1000 frames, appending only the got * kOutputChannels samples actually
// filled, and stops at the first short read. For 22050 frames that is 22 full reads and then one
// of 50; an exact multiple of 1000 ends on an extra read that returns 0.
std::vector<std::int16_t> readAll(WaveDecoder& wave, int rate) {
  std::vector<std::int16_t> all;
  std::vector<std::int16_t> piece(1000 * WaveDecoder::kOutputChannels);
  for (;;) {
    const std::size_t got = wave.read(piece.data(), 1000, rate);
    all.insert(all.end(), piece.begin(), piece.begin() + got * WaveDecoder::kOutputChannels);
    if (got < 1000) return all;
  }
}

// Expected value of frame `sample` at `rate`: frame 0 gives 0, and frame 24000 at 48000 Hz is half
// a second in.
double tone(std::int64_t sample, int rate) {
  return 12000.0 * std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(sample) / rate);
}

TEST(WaveDecoder, DecodesEverySampleToStereoAtTheSourceRate) {
  TempDir dir;
  const std::string path = dir.file("tone.wav");
  writeWav(path, 1000, 22050, 1);
  WaveDecoder wave;
  ASSERT_EQ(wave.open(path), 0u);
  EXPECT_EQ(wave.durationMs(), 1000);
  EXPECT_EQ(wave.sourceRate(), 22050);
  EXPECT_EQ(wave.sourceChannels(), 1);

  const std::vector<std::int16_t> all = readAll(wave, 22050);
  // 1000 ms at 22050 Hz is 22050 frames, and every frame carries two samples once mono is copied
  // to both sides.
  ASSERT_EQ(all.size(), 22050u * 2);
  // Covers the first, the last (22049) and a few frames between; the tolerance of 2 allows for
  // rounding to 16 bits.
  for (std::int64_t i : {0, 1, 7, 5000, 22049}) {
    EXPECT_NEAR(all[i * 2], tone(i, 22050), 2.0) << "sample " << i;
    EXPECT_EQ(all[i * 2], all[i * 2 + 1]) << "mono goes to both sides";
  }
  EXPECT_EQ(wave.positionMs(), 1000);
  std::int16_t more[2];
  EXPECT_EQ(wave.read(more, 1, 22050), 0u) << "the end stays the end";
}

TEST(WaveDecoder, SeeksAndResamplesFromAnyPosition) {
  TempDir dir;
  const std::string path = dir.file("stereo.wav");
  writeWav(path, 800, 48000, 2);
  WaveDecoder wave;
  ASSERT_EQ(wave.open(path), 0u);
  EXPECT_EQ(wave.durationMs(), 800);

  // 500 ms at 48000 Hz is frame 24000, which is why the first frame read is compared with
  // tone(24000).
  ASSERT_EQ(wave.seek(500), 0u);
  EXPECT_EQ(wave.positionMs(), 500);
  std::vector<std::int16_t> piece(100 * 2);
  ASSERT_EQ(wave.read(piece.data(), 100, 48000), 100u);
  EXPECT_NEAR(piece[0], tone(24000, 48000), 2.0);
  // Index 2 * 99 is the left sample of the hundredth frame, so frame 24099.
  EXPECT_NEAR(piece[2 * 99], tone(24099, 48000), 2.0);

  // At another rate the rest of the sound lasts as long.
  ASSERT_EQ(wave.seek(200), 0u);
  const std::vector<std::int16_t> rest = readAll(wave, 22050);
  // 200 ms to 800 ms is 0.6 s, about 13230 frames at 22050 Hz; the tolerance is 40 frames.
  EXPECT_NEAR(static_cast<double>(rest.size() / 2), 0.6 * 22050, 40.0);
  EXPECT_NEAR(wave.positionMs(), 800, 2);

  // 801 is one past the 800 ms length and -1 is before the start, and both are refused.
  EXPECT_EQ(wave.seek(801), MCIERR_OUTOFRANGE);
  EXPECT_EQ(wave.seek(-1), MCIERR_OUTOFRANGE);
}

TEST(WaveDecoder, BadFilesFailToOpenAndTruncatedOnesEndEarly) {
  TempDir dir;
  WaveDecoder wave;
  EXPECT_EQ(wave.open(dir.file("missing.wav")), MCIERR_FILE_NOT_FOUND);
  const std::string text = dir.file("text.wav");
  { std::ofstream(text) << "RIFF but not really a wave file at all"; }
  EXPECT_EQ(wave.open(text), MCIERR_INVALID_FILE);
  const std::string video = dir.file("silent.avi");
  writeRawAvi(video, {16, 16, 2, 25}, 24);
  EXPECT_EQ(wave.open(video), MCIERR_INVALID_FILE) << "no sound stream";
  // Three failed opens in a row leave the decoder closed rather than half open.
  EXPECT_FALSE(wave.isOpen());
  EXPECT_EQ(wave.seek(0), MCIERR_DEVICE_NOT_READY);

  const std::string cut = dir.file("cut.wav");
  writeWav(cut, 1000, 8000, 1);
  std::vector<std::uint8_t> bytes = readBytes(cut);
  // Halving the bytes still lets the file open, but reading then stops early: more than nothing
  // and fewer than the 8000 frames of the full second.
  bytes.resize(bytes.size() / 2);
  writeBytes(cut, bytes);
  ASSERT_EQ(wave.open(cut), 0u);
  const std::vector<std::int16_t> all = readAll(wave, 8000);
  EXPECT_GT(all.size(), 0u);
  EXPECT_LT(all.size(), 8000u * 2);
}

}  // namespace
