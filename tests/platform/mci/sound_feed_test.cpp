// The feed between a device's sound source and a sink stream, against a sink whose consumption
// the test controls: it keeps a lead over the clock, starts again from the clock's position when
// the sink drifts either way, and closes a finished run's stream once it has played out.
#include "mci/sound_feed.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace win16;

namespace {

constexpr int kRate = 8000;

// A sound whose every sample carries its frame number (at the rate read), counted from the
// last seek's position.
class CountingSource final : public SoundSource {
 public:
  long durationMs() const override { return 10000; }
  int naturalRate() const override { return kRate; }
  MCIERROR seek(long ms) override {
    seeks.push_back(ms);
    positionMs_ = ms;
    frame_ = 0;
    return 0;
  }
  std::size_t read(std::int16_t* out, std::size_t frames, int rate) override {
    lastRate = rate;
    const long long first = static_cast<long long>(positionMs_) * rate / 1000 + frame_;
    for (std::size_t i = 0; i < frames * kOutputChannels; ++i)
      out[i] = static_cast<std::int16_t>(first + static_cast<long long>(i / kOutputChannels));
    frame_ += static_cast<long long>(frames);
    return frames;
  }
  long positionMs() const override { return positionMs_; }

  std::vector<long> seeks;
  int lastRate = 0;

 private:
  long positionMs_ = 0;
  long long frame_ = 0;
};

// A stream that plays only when the test says so.
class ManualStream final : public SoundStream {
 public:
  explicit ManualStream(const SoundFormat& f, int& open) : format_(f), open_(open) { ++open_; }
  ~ManualStream() override { --open_; }
  const SoundFormat& format() const override { return format_; }
  void setVolume(float) override {}
  void pause() override {}
  void resume() override {}
  void flush() override { pending = 0; }
  std::size_t queuedFrames() override { return pending; }
  std::int64_t playedFrames() override { return played; }
  void play(std::size_t frames) {
    pending -= frames;
    played += static_cast<std::int64_t>(frames);
  }

  std::size_t pending = 0;
  std::int64_t played = 0;
  std::int16_t lastSample = 0;

 protected:
  void queueBytes(std::span<const std::byte> bytes) override {
    pending += bytes.size() / format_.bytesPerFrame();
    std::memcpy(&lastSample, bytes.data() + bytes.size() - 2, 2);
  }

 private:
  SoundFormat format_;
  int& open_;
};

class ManualSink final : public SoundSink {
 public:
  std::unique_ptr<SoundStream> open(const SoundFormat& format) override {
    auto s = std::make_unique<ManualStream>(format, openStreams);
    stream = s.get();
    return s;
  }
  ManualStream* stream = nullptr;
  int openStreams = 0;
};

TEST(SoundFeed, KeepsALeadAndRealignsWhenTheSinkDriftsEitherWay) {
  ManualSink sink;
  auto owned = std::make_unique<CountingSource>();
  CountingSource& source = *owned;
  SoundFeed feed(sink, std::move(owned));
  feed.start(PlaybackRun{1000, 0, 10000, 1000});
  ASSERT_TRUE(sink.stream);
  ManualStream& stream = *sink.stream;
  EXPECT_EQ(stream.format(), (SoundFormat{kRate, 2, SampleType::S16}));
  EXPECT_EQ(stream.pending, 2400u) << "300 ms ahead";
  EXPECT_EQ(feed.nextDue(), 1150u) << "topped up when 150 ms are left";

  // In step: the sink has played what the clock says.
  stream.play(1200);
  feed.pump(1150);
  EXPECT_EQ(stream.pending, 2400u);
  EXPECT_EQ(source.seeks, (std::vector<long>{0}));

  // A sink that stalls falls behind the clock: it starts again from the clock's position.
  feed.pump(1500);
  EXPECT_EQ(source.seeks, (std::vector<long>{0, 500}));
  EXPECT_EQ(stream.pending, 2400u);
  EXPECT_EQ(stream.lastSample, 500 * 8 + 2400 - 1);

  // A sink that runs ahead of the clock is brought back too.
  stream.play(2400);
  feed.pump(1550);
  EXPECT_EQ(source.seeks, (std::vector<long>{0, 500, 550}));
  EXPECT_EQ(stream.pending, 2400u);
}

TEST(SoundFeed, AFinishedRunPlaysOutThenCloses) {
  ManualSink sink;
  SoundFeed feed(sink, std::make_unique<CountingSource>());
  feed.start(PlaybackRun{0, 9900, 10000, 1000});
  ASSERT_TRUE(feed.sounding());
  EXPECT_EQ(sink.stream->pending, 800u) << "no further than the run's end";
  EXPECT_EQ(feed.nextDue(), std::nullopt) << "all is queued";
  feed.finish();
  sink.stream->play(800);
  ASSERT_TRUE(feed.nextDue());
  feed.pump(*feed.nextDue() - 1);
  EXPECT_TRUE(feed.sounding()) << "a host device's buffers still play";
  feed.pump(*feed.nextDue());
  EXPECT_FALSE(feed.sounding());
  EXPECT_EQ(sink.openStreams, 0);
  EXPECT_EQ(feed.nextDue(), std::nullopt);
}

TEST(SoundFeed, SpeedsItCannotHonourStaySilent) {
  ManualSink sink;
  auto owned = std::make_unique<CountingSource>();
  CountingSource& source = *owned;
  SoundFeed feed(sink, std::move(owned));
  // Read at 160 kHz, 4 kHz, or not at all.
  for (long speed : {50L, 2000L, 0L}) {
    feed.start(PlaybackRun{0, 0, 10000, speed});
    EXPECT_FALSE(feed.sounding()) << speed;
  }
  feed.start(PlaybackRun{0, 0, 10000, 500});
  ASSERT_TRUE(feed.sounding());
  EXPECT_EQ(sink.stream->pending, 2400u) << "300 ms of output";
  EXPECT_EQ(source.lastRate, 16000) << "half speed reads 150 ms of the sound at twice the rate";
  feed.start(PlaybackRun{0, 500, 0, 1000});
  EXPECT_FALSE(feed.sounding()) << "backward play";
}

}  // namespace
