#include "mci/sound_feed.h"

#include <algorithm>
#include <cstdlib>
#include <span>

namespace win16 {
namespace {

// How far ahead of the clock the stream is kept, and how low that may fall before it is topped
// up: enough to ride out a busy turn of the loop, little enough that stop is heard at once.
constexpr long long kLeadMs = 300;
constexpr long long kRefillMs = 150;
// What the sink may be off the clock before the feed starts again from the clock's position: a
// few of a host device's buffers.
constexpr long long kDriftMs = 120;
// A finished run's stream stays open this long past its last sample, for a host device's own
// buffers to play out.
constexpr Millis kDrainMs = 100;
constexpr std::size_t kPieceFrames = 4096;

long long framesIn(long long ms, int rate) { return ms * rate / 1000; }
// The clock time, from the run's start, at which `frames` have played (rounded up).
Millis msFor(long long frames, int rate) {
  return frames <= 0 ? 0 : static_cast<Millis>((frames * 1000 + rate - 1) / rate);
}

}  // namespace

SoundFeed::SoundFeed(SoundSink& sink, std::unique_ptr<SoundSource> source) : sink_(sink), source_(std::move(source)) {}

SoundFeed::~SoundFeed() = default;

void SoundFeed::start(const PlaybackRun& run) {
  finishing_ = false;
  fed_ = 0;
  total_ = 0;
  run_ = run;
  if (!source_->hasSound() || run.speed <= 0 || run.direction() < 0) return close();
  const int rate = std::clamp(source_->naturalRate(), kMinSourceRate, kMaxSourceRate);
  const long long readRate = static_cast<long long>(rate) * 1000 / run.speed;
  if (readRate < kMinSourceRate || readRate > kMaxSourceRate) return close();
  total_ = static_cast<long long>(run.toMs - run.fromMs) * rate / run.speed;
  if (total_ <= 0 || source_->seek(run.fromMs) != 0) return close();

  if (stream_ && stream_->format().rate != rate) close();
  if (stream_) {
    stream_->flush();
    stream_->resume();
  } else {
    stream_ = sink_.open({rate, SoundSource::kOutputChannels, SampleType::S16});
    if (!stream_) return;  // no sound here: the device keeps its time alone
  }
  stream_->setVolume(gain_);
  rate_ = rate;
  readRate_ = static_cast<int>(readRate);
  pump(run.startTime);
}

void SoundFeed::stop() { close(); }

void SoundFeed::finish() {
  if (stream_) finishing_ = true;
}

void SoundFeed::setVolume(long volume) {
  gain_ = static_cast<float>(std::clamp(volume, 0L, 2000L)) / 1000.0f;
  if (stream_) stream_->setVolume(gain_);
}

void SoundFeed::close() {
  stream_.reset();
  finishing_ = false;
}

long long SoundFeed::framesAt(Millis now) const {
  const Millis elapsed = now > run_.startTime ? now - run_.startTime : 0;
  return std::min(total_, framesIn(static_cast<long long>(elapsed), rate_));
}

std::optional<Millis> SoundFeed::nextDue() const {
  if (!stream_) return std::nullopt;
  if (fed_ < total_) return run_.startTime + msFor(fed_ - framesIn(kRefillMs, rate_), rate_);
  if (finishing_) return run_.startTime + msFor(total_, rate_) + kDrainMs;
  return std::nullopt;  // all queued; the device says when its play ends
}

void SoundFeed::pump(Millis now) {
  if (!stream_) return;
  if (finishing_ && fed_ >= total_ && now >= run_.startTime + msFor(total_, rate_) + kDrainMs) return close();
  const long long due = framesAt(now);
  const long long played = fed_ - static_cast<long long>(stream_->queuedFrames());
  if (std::llabs(played - due) > framesIn(kDriftMs, rate_)) {
    realign(due);
    if (!stream_) return;
  }
  fill(std::min(total_, due + framesIn(kLeadMs, rate_)));
}

void SoundFeed::realign(long long frame) {
  stream_->flush();
  const long mediaMs = run_.fromMs + static_cast<long>(frame * run_.speed / rate_);
  if (source_->seek(mediaMs) != 0) return close();
  fed_ = frame;
}

void SoundFeed::fill(long long upTo) {
  while (fed_ < upTo) {
    const auto want = static_cast<std::size_t>(std::min<long long>(upTo - fed_, kPieceFrames));
    buffer_.resize(want * SoundSource::kOutputChannels);
    const std::size_t got = source_->read(buffer_.data(), want, readRate_);
    stream_->queue(std::span<const std::int16_t>(buffer_.data(), got * SoundSource::kOutputChannels));
    fed_ += static_cast<long long>(got);
    if (got < want) {  // the sound ends sooner than its stated length
      total_ = fed_;
      break;
    }
  }
}

}  // namespace win16
