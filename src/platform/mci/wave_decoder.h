// The sound of a media file, decoded to interleaved signed 16-bit stereo at the rate a sound
// sink asks for, in pieces from any position. Host-level engine under the wave device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "mci/sound_source.h"
#include "win16/mci.h"

namespace win16 {

class WaveDecoder final : public SoundSource {
 public:
  WaveDecoder();
  ~WaveDecoder() override;
  WaveDecoder(WaveDecoder&&) noexcept;
  WaveDecoder& operator=(WaveDecoder&&) noexcept;

  // Opens the first sound stream of the file. Answers 0 or an MCI error:
  // MCIERR_FILE_NOT_FOUND, MCIERR_INVALID_FILE, MCIERR_CANNOT_LOAD_DRIVER, MCIERR_OUT_OF_MEMORY.
  MCIERROR open(const std::string& path);
  void close();
  bool isOpen() const;

  long durationMs() const override;
  int naturalRate() const override { return sourceRate(); }
  int sourceRate() const;
  int sourceChannels() const;

  // Moves to `ms` from the start; the next read begins there. MCIERR_OUTOFRANGE past the end.
  MCIERROR seek(long ms) override;
  // Decodes up to `frames` sample frames (2 samples each) at `rate` Hz into `out`; answers how
  // many were written, fewer only at the end of the sound.
  std::size_t read(std::int16_t* out, std::size_t frames, int rate) override;
  // Where the next read begins, in ms from the start.
  long positionMs() const override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace win16
