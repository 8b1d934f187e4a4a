// The interactive display's sound: each stream is an SDL audio device whose callback, on SDL's
// audio thread, takes samples from the stream's queue and applies its volume. The callback
// touches nothing but the stream's queue and counters. Where SDL has no working audio driver the
// sink opens no streams, and the devices stay silent but timed.
#pragma once

#include <string>

#include "sound_sink.h"

namespace win16 {

class SdlSoundSink final : public SoundSink {
 public:
  std::unique_ptr<SoundStream> open(const SoundFormat& format) override;

  // Why the last open failed, empty after a success.
  const std::string& lastError() const { return lastError_; }

 private:
  bool noDriver_ = false;  // SDL's audio could not start: it is not tried again
  bool reported_ = false;  // the user has been told once that there is no sound
  std::string lastError_;
};

}  // namespace win16
