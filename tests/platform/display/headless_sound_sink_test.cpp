// The headless sound sink on virtual time: streams consume what they are given as the clock
// moves, pause and flush as a host device would, apply their volume, and leave a record behind.
#include "display/headless_sound_sink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "display/sample_fifo.h"

using namespace win16;

namespace {

// Each test gets its own virtual clock, which moves only when advanceTo is called, and a sink
// built on that clock with recording on, so played samples and counters can be read back from
// sink.records().
class HeadlessSound : public ::testing::Test {
 protected:
  HeadlessSound() { sink.setRecording(true); }

  // Counts upward from first, one value a sample, so any dropped, repeated or reordered sample
  // shows in a comparison: ramp(4, 10) is 10, 11, 12, 13.
  static std::vector<std::int16_t> ramp(std::size_t count, std::int16_t first = 0) {
    std::vector<std::int16_t> v(count);
    std::iota(v.begin(), v.end(), first);
    return v;
  }
  // Flags a failure unless exactly one record exists, and gives a default record when there is
  // none so the caller's checks still run.
  SoundRecord only() {
    const std::vector<SoundRecord> all = sink.records();
    EXPECT_EQ(all.size(), 1u);
    return all.empty() ? SoundRecord{} : all.front();
  }

  Clock clock{Clock::Mode::Virtual};
  HeadlessSoundSink sink{clock};
};

TEST_F(HeadlessSound, QueuedSamplesPlayAsTheClockMovesAndADryQueueRestartsWhenFed) {
  auto stream = sink.open({8000, 1, SampleType::S16});
  ASSERT_TRUE(stream);
  ASSERT_TRUE(stream->queue(ramp(800)));  // 100 ms
  // At 8000 mono frames a second, 50 ms is 400 frames, half of the 800 queued.
  clock.advanceTo(50);
  EXPECT_EQ(stream->playedFrames(), 400);
  EXPECT_EQ(stream->queuedFrames(), 400u);
  clock.advanceTo(300);
  EXPECT_EQ(stream->playedFrames(), 800) << "it stops when the queue runs dry";
  EXPECT_EQ(stream->queuedFrames(), 0u);

  // Samples given after the gap start when they arrive, not in the past.
  ASSERT_TRUE(stream->queue(ramp(80, 800)));
  // The new samples arrived at 300, so 5 ms later 40 of them have played: 800 + 40 = 840.
  clock.advanceTo(305);
  EXPECT_EQ(stream->playedFrames(), 840);
  clock.advanceTo(400);
  // Both batches played in order with no gap filled in, so the record holds 0 through 879.
  EXPECT_EQ(only().playedSamples<std::int16_t>(), ramp(880));
  EXPECT_EQ(only().framesQueued, 880);
}

TEST_F(HeadlessSound, PauseHoldsFlushDropsAndClosingEndsTheRecord) {
  // At 1000 Hz a frame lasts 1 ms, and 1000 stereo samples are 500 frames.
  auto stream = sink.open({1000, 2, SampleType::S16});
  ASSERT_TRUE(stream);
  EXPECT_EQ(sink.openStreams(), 1);
  ASSERT_TRUE(stream->queue(ramp(2 * 500)));
  clock.advanceTo(100);
  stream->pause();
  // Paused at 100 ms with 100 frames played, the 900 ms that pass add none.
  clock.advanceTo(1000);
  EXPECT_EQ(stream->playedFrames(), 100) << "paused, nothing plays";
  stream->resume();
  clock.advanceTo(1050);
  // Resumed at 1000, 50 ms more plays 50 frames, leaving 350 queued for flush to drop.
  EXPECT_EQ(stream->playedFrames(), 150);
  stream->flush();
  EXPECT_EQ(stream->queuedFrames(), 0u);
  clock.advanceTo(2000);
  EXPECT_EQ(stream->playedFrames(), 150);

  ASSERT_TRUE(stream->queue(ramp(2 * 100)));
  stream->stop();
  EXPECT_TRUE(only().paused);
  stream.reset();
  EXPECT_EQ(sink.openStreams(), 0);
  const SoundRecord r = only();
  EXPECT_TRUE(r.closed);
  // Queued 500 + 100 = 600; 150 played, and the 350 flushed plus the 100 queued after the flush
  // and never played make the 450 flushed.
  EXPECT_EQ(r.framesQueued, 600);
  EXPECT_EQ(r.framesPlayed, 150);
  EXPECT_EQ(r.framesFlushed, 450);
  EXPECT_EQ(r.playedSamples<std::int16_t>(), ramp(2 * 150));
}

TEST_F(HeadlessSound, VolumeScalesWhatPlaysAndSaturates) {
  const struct {
    float gain;
    std::int16_t in, out;
  } s16Cases[] = {{1.0f, 1234, 1234},   {0.5f, 1001, 501},      {0.0f, -3000, 0},  {2.0f, -3000, -6000},
                  {2.0f, 20000, 32767}, {2.0f, -20000, -32768}, {7.0f, 1000, 2000}};
  for (const auto& c : s16Cases) {
    auto stream = sink.open({1000, 1, SampleType::S16});
    stream->setVolume(c.gain);
    ASSERT_TRUE(stream->queue(std::vector<std::int16_t>(10, c.in)));
    // The clock keeps running across cases, so each advance is relative to now; 10 ms at 1000 Hz
    // plays all 10 frames of the stream just opened, whose record is the newest one.
    clock.advanceTo(clock.now() + 10);
    EXPECT_EQ(sink.records().back().playedSamples<std::int16_t>(), std::vector<std::int16_t>(10, c.out))
        << "gain " << c.gain << " on " << c.in;
  }
  // Float samples scale the same way and clamp at -1.0: -0.75 doubled would be -1.5.
  const struct { float gain, in, out; } f32Cases[] = {{0.25f, 0.5f, 0.125f}, {2.0f, -0.75f, -1.0f}};
  for (const auto& c : f32Cases) {
    auto stream = sink.open({1000, 1, SampleType::F32});
    stream->setVolume(c.gain);
    ASSERT_TRUE(stream->queue(std::vector<float>(10, c.in)));
    clock.advanceTo(clock.now() + 10);
    EXPECT_EQ(sink.records().back().playedSamples<float>(), std::vector<float>(10, c.out));
  }

  // A change takes effect from the next sample to play, not on what has played.
  auto stream = sink.open({1000, 1, SampleType::S16});
  // Twenty frames of 100 at 1000 Hz: the first 10 ms play at full volume and the next 10 ms play
  // at half, giving ten 100s then ten 50s.
  ASSERT_TRUE(stream->queue(std::vector<std::int16_t>(20, 100)));
  clock.advanceTo(clock.now() + 10);
  stream->setVolume(0.5f);
  clock.advanceTo(clock.now() + 10);
  std::vector<std::int16_t> expected(10, 100);
  expected.resize(20, 50);
  EXPECT_EQ(sink.records().back().playedSamples<std::int16_t>(), expected);
}

TEST_F(HeadlessSound, BadFormatsAndSamplesAreRefused) {
  // A zero rate, zero channels, nine channels and a negative rate are each refused with a null
  // stream.
  for (const SoundFormat bad : {SoundFormat{0, 2, SampleType::S16}, SoundFormat{44100, 0, SampleType::S16},
                                SoundFormat{44100, 9, SampleType::F32}, SoundFormat{-8000, 1, SampleType::S16}})
    EXPECT_EQ(sink.open(bad), nullptr) << bad.rate << " Hz, " << bad.channels << " channels";
  auto stream = sink.open({22050, 2, SampleType::S16});
  ASSERT_TRUE(stream);
  EXPECT_FALSE(stream->queue(std::vector<float>(4, 0.0f))) << "wrong sample type";
  // Three samples on a stereo stream are a frame and a half, so the queue refuses them.
  EXPECT_FALSE(stream->queue(std::vector<std::int16_t>(3, 0))) << "half a frame";
  // An empty queue is accepted and adds nothing, and the refused calls count nothing either, so
  // zero frames are queued.
  EXPECT_TRUE(stream->queue(std::vector<std::int16_t>{}));
  EXPECT_EQ(only().framesQueued, 0);
}

// With recording off, playback still advances with the clock but no record is kept.
TEST_F(HeadlessSound, WithoutRecordingNothingIsKept) {
  sink.setRecording(false);
  auto stream = sink.open({8000, 1, SampleType::S16});
  ASSERT_TRUE(stream->queue(ramp(80)));
  clock.advanceTo(20);
  EXPECT_EQ(stream->playedFrames(), 80);
  EXPECT_TRUE(sink.records().empty());
}

// Checks the fifo against a plain vector as the model, where modelHead marks how far the model has
// been popped.
TEST(SampleFifo, KeepsOrderAcrossWrapAndGrowth) {
  SampleFifo fifo;
  std::vector<std::byte> model;
  std::size_t modelHead = 0;
  unsigned next = 0;
  // Pushes and pops of uneven sizes, so the ring wraps and grows while holding data.
  for (int round = 0; round < 200; ++round) {
    // Pushes run from 1 to 23 bytes and pops from 0 to 18, so over 200 rounds the ring both wraps
    // and has to grow.
    std::vector<std::byte> in(static_cast<std::size_t>(round * 7 % 23 + 1));
    // Bytes are numbered in push order, wrapping at 256, so a reordered or repeated byte fails the
    // comparison.
    for (std::byte& b : in) b = static_cast<std::byte>(next++);
    fifo.push(in);
    model.insert(model.end(), in.begin(), in.end());
    std::vector<std::byte> out(static_cast<std::size_t>(round * 5 % 19));
    const std::size_t got = fifo.pop(out);
    // A pop returns as many bytes as were asked for or as are held, whichever is fewer.
    ASSERT_EQ(got, std::min(out.size(), model.size() - modelHead));
    for (std::size_t i = 0; i < got; ++i) ASSERT_EQ(out[i], model[modelHead + i]) << "round " << round;
    modelHead += got;
    ASSERT_EQ(fifo.size(), model.size() - modelHead);
  }
  // drop reports how many bytes it discarded; 3 means at least three were still held after the
  // last round.
  EXPECT_EQ(fifo.drop(3), 3u);
  fifo.clear();
  EXPECT_TRUE(fifo.empty());
  std::byte one[1];
  // Popping from an emptied fifo yields zero bytes.
  EXPECT_EQ(fifo.pop(one), 0u);
}

}  // namespace
