/*
 * Plays sound streams on the session clock with no device. open makes a Channel for each stream;
 * the stream and, while recording, the sink's list share it, so a record outlives its stream. Each
 * stream call first settles the channel. Frames the clock has consumed since the running start
 * leave the pending queue, into the record when samples are kept, or dropped otherwise. Closing a
 * stream flushes what is still unplayed and marks its record closed.
 */
#include "headless_sound_sink.h"

#include <algorithm>

#include "sample_fifo.h"
#include "sound_gain.h"

namespace win16 {

// A stream's state, shared between the stream and (when recording) the sink. Samples are played
// lazily: whenever the stream or its record is looked at, what the clock has consumed since the
// last look moves from the queue to the record.
struct HeadlessSoundSink::Channel {
  Channel(const Clock& c, const SoundFormat& f, bool keepSamples) : clock(c), keep(keepSamples) { record.format = f; }

  std::int64_t pendingFrames() const {
    return static_cast<std::int64_t>(pending.size() / record.format.bytesPerFrame());
  }

  // Plays what is due at the clock's present.
  void settle() {
    // Nothing plays while paused or closed, so paused time adds no frames.
    if (record.paused || record.closed || pending.empty()) return;
    const Millis now = clock.now();
    // At 22050 frames per second, 100 ms after runningSince gives 2205 frames due. take is that
    // minus the frames already played, capped at what is pending.
    const auto dueSinceStart =
        static_cast<std::int64_t>((now - runningSince) * static_cast<Millis>(record.format.rate) / 1000);
    const std::int64_t take = std::min(dueSinceStart - playedSinceStart, pendingFrames());
    if (take <= 0) return;
    const std::size_t bytes = static_cast<std::size_t>(take) * record.format.bytesPerFrame();
    if (keep) {
      const std::size_t at = record.played.size();
      record.played.resize(at + bytes);
      const std::span<std::byte> out(record.played.data() + at, bytes);
      pending.pop(out);
      applyGain(out, record.format.type, record.volume);
    } else {
      pending.drop(bytes);
    }
    playedSinceStart += take;
    record.framesPlayed += take;
  }

  // Output (re)starts now: after an open, a resume, or a queue that had run dry.
  void restartClock() {
    // Resetting both makes due frames count from now, so idle time before new data is not counted
    // as played.
    runningSince = clock.now();
    playedSinceStart = 0;
  }

  const Clock& clock;
  const bool keep;
  SoundRecord record;
  SampleFifo pending;
  Millis runningSince = 0;
  std::int64_t playedSinceStart = 0;
};

namespace {

class HeadlessSoundStream final : public SoundStream {
 public:
  HeadlessSoundStream(std::shared_ptr<HeadlessSoundSink::Channel> channel, std::shared_ptr<int> openCount)
      : channel_(std::move(channel)), openCount_(std::move(openCount)) {
    ++*openCount_;
  }
  ~HeadlessSoundStream() override {
    // Whatever is still queued at close counts as flushed, not played.
    flush();
    channel_->record.closed = true;
    --*openCount_;
  }
  HeadlessSoundStream(const HeadlessSoundStream&) = delete;
  HeadlessSoundStream& operator=(const HeadlessSoundStream&) = delete;

  const SoundFormat& format() const override { return channel_->record.format; }

  void setVolume(float gain) override {
    channel_->settle();
    channel_->record.volume = std::clamp(gain, 0.0f, kMaxSoundGain);
  }
  void pause() override {
    channel_->settle();
    channel_->record.paused = true;
  }
  void resume() override {
    // The clock restarts, so the pause does not count as elapsed playing time.
    if (!channel_->record.paused) return;
    channel_->record.paused = false;
    channel_->restartClock();
  }
  void flush() override {
    channel_->settle();
    channel_->record.framesFlushed += channel_->pendingFrames();
    channel_->pending.clear();
  }
  std::size_t queuedFrames() override {
    channel_->settle();
    return static_cast<std::size_t>(channel_->pendingFrames());
  }
  std::int64_t playedFrames() override {
    channel_->settle();
    return channel_->record.framesPlayed;
  }

 protected:
  void queueBytes(std::span<const std::byte> bytes) override {
    channel_->settle();
    // A queue that had run dry restarts the clock before the new bytes join it.
    if (channel_->pending.empty()) channel_->restartClock();
    channel_->pending.push(bytes);
    channel_->record.framesQueued += static_cast<std::int64_t>(bytes.size() / channel_->record.format.bytesPerFrame());
  }

 private:
  std::shared_ptr<HeadlessSoundSink::Channel> channel_;
  std::shared_ptr<int> openCount_;
};

}  // namespace

std::unique_ptr<SoundStream> HeadlessSoundSink::open(const SoundFormat& format) {
  // An invalid format gives no stream.
  if (!format.valid()) return nullptr;
  // Recording is fixed at open: a later setRecording does not change streams already open.
  auto channel = std::make_shared<Channel>(clock_, format, recording_);
  if (recording_) recorded_.push_back(channel);
  return std::make_unique<HeadlessSoundStream>(std::move(channel), openCount_);
}

std::vector<SoundRecord> HeadlessSoundSink::records() const {
  std::vector<SoundRecord> out;
  out.reserve(recorded_.size());
  for (const auto& channel : recorded_) {
    // Each channel is settled first, so the counts and samples are current at the clock's present.
    channel->settle();
    out.push_back(channel->record);
  }
  return out;
}

}  // namespace win16
