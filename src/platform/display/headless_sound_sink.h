// The sound sink of the headless display. It holds no host device: each stream plays on the
// session clock, consuming its queued samples as (virtual) time passes, so positions stay exact
// and a run repeats. Tests can have it keep a record of every stream and what it played.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "kernel/clock.h"
#include "sound_sink.h"

namespace win16 {

// What one stream did, up to the clock's present.
struct SoundRecord {
  SoundFormat format;
  std::int64_t framesQueued = 0;
  std::int64_t framesPlayed = 0;
  std::int64_t framesFlushed = 0;  // dropped unplayed
  float volume = 1.0f;
  bool paused = false;
  bool closed = false;
  std::vector<std::byte> played;  // the samples as they sounded, volume applied

  // `played` as samples of the stream's type (std::int16_t or float).
  template <class Sample>
  std::vector<Sample> playedSamples() const {
    std::vector<Sample> out(played.size() / sizeof(Sample));
    if (!out.empty()) std::memcpy(out.data(), played.data(), out.size() * sizeof(Sample));
    return out;
  }
};

class HeadlessSoundSink final : public SoundSink {
 public:
  explicit HeadlessSoundSink(const Clock& clock) : clock_(clock) {}
  HeadlessSoundSink(const HeadlessSoundSink&) = delete;
  HeadlessSoundSink& operator=(const HeadlessSoundSink&) = delete;

  std::unique_ptr<SoundStream> open(const SoundFormat& format) override;

  // While on, every stream opened keeps its record, samples included, past its close.
  void setRecording(bool on) { recording_ = on; }
  // The records of the streams opened while recording, oldest first.
  std::vector<SoundRecord> records() const;
  // Streams opened and not yet closed, recorded or not.
  int openStreams() const { return *openCount_; }

  struct Channel;

 private:
  const Clock& clock_;
  bool recording_ = false;
  std::vector<std::shared_ptr<Channel>> recorded_;
  std::shared_ptr<int> openCount_ = std::make_shared<int>(0);  // shared with the streams
};

}  // namespace win16
