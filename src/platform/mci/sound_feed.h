// Plays a device's SoundSource through the backend's sound sink while the device plays: it keeps
// the sink's stream a little ahead of the session clock, and when what the sink has played drifts
// from the clock (a starved or a fast host device) it starts again from where the clock stands,
// so sound and position stay together. Everything here runs on the loop's thread; the sink's own
// audio thread, if any, sees only the samples queued.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "display/sound_sink.h"
#include "kernel/clock.h"
#include "mci/playback_clock.h"
#include "mci/sound_source.h"

namespace win16 {

class SoundFeed {
 public:
  // Speeds (1000 normal) sound by reading the source faster or slower, as a tape would, while
  // the rate that takes stays within what the sources render well; outside it play is silent.
  static constexpr int kMinSourceRate = 8000;
  static constexpr int kMaxSourceRate = 96000;

  SoundFeed(SoundSink& sink, std::unique_ptr<SoundSource> source);
  ~SoundFeed();
  SoundFeed(const SoundFeed&) = delete;
  SoundFeed& operator=(const SoundFeed&) = delete;

  SoundSource& source() { return *source_; }
  const SoundSource& source() const { return *source_; }

  // Sounds `run` (forward) from its start time; whatever sounded before stops. A run at a speed
  // that cannot be honoured, or a sink without sound, stays silent.
  void start(const PlaybackRun& run);
  // Silences at once, dropping what is queued.
  void stop();
  // Lets the run sound to its end on its own (the device's play has ended a little earlier).
  void finish();
  // "setaudio volume" units: 1000 normal, 0 silent, up to 2000.
  void setVolume(long volume);

  bool sounding() const { return stream_ != nullptr; }
  // When the feed next needs pump(), if ever.
  std::optional<Millis> nextDue() const;
  // Tops the stream up to the lead ahead of `now`, realigns it if it has drifted, and closes it
  // once a finished run has played out.
  void pump(Millis now);

 private:
  long long framesAt(Millis now) const;  // frames the run should have played by `now`
  void fill(long long upTo);
  void realign(long long frame);
  void close();

  SoundSink& sink_;
  std::unique_ptr<SoundSource> source_;
  std::unique_ptr<SoundStream> stream_;
  PlaybackRun run_;
  float gain_ = 1.0f;
  int rate_ = 0;         // the stream's rate
  int readRate_ = 0;     // the rate the source is read at: rate_ scaled by the speed
  long long fed_ = 0;    // frames queued since the run started
  long long total_ = 0;  // frames of the whole run
  bool finishing_ = false;
  std::vector<std::int16_t> buffer_;
};

}  // namespace win16
