// A sound that renders from any position as interleaved signed 16-bit stereo at whatever rate it
// is asked for: the decoded sound of a media file, or a synthesised MIDI song. A device plays one
// through the backend's sound sink.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win16/mci.h"

namespace win16 {

class SoundSource {
 public:
  static constexpr int kOutputChannels = 2;

  virtual ~SoundSource() = default;

  virtual long durationMs() const = 0;
  // The rate the sound is best played at.
  virtual int naturalRate() const = 0;
  // False when the source can only render silence (of the right length).
  virtual bool hasSound() const { return true; }

  // Moves to `ms` from the start; the next read begins there. MCIERR_OUTOFRANGE past the end.
  virtual MCIERROR seek(long ms) = 0;
  // Renders up to `frames` sample frames at `rate` Hz into `out`; answers how many were written,
  // fewer only at the end of the sound.
  virtual std::size_t read(std::int16_t* out, std::size_t frames, int rate) = 0;
  // Where the next read begins, in ms from the start.
  virtual long positionMs() const = 0;
};

}  // namespace win16
