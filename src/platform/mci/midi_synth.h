// Sounds a standard MIDI file: renders its events from any position as interleaved signed
// 16-bit stereo, through FluidSynth with a General MIDI sound font, or as silence of the same
// length when no sound font is installed. Host-level engine under the sequencer device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "mci/midi_file.h"
#include "mci/sound_source.h"
#include "win16/mci.h"

namespace win16 {

// The first General MIDI sound font of the usual Debian places; empty when there is none.
std::string findGeneralMidiSoundFont();

class MidiSynth final : public SoundSource {
 public:
  // The rate the synthesiser sounds best at and the sequencer plays it at.
  static constexpr int kNaturalRate = 44100;

  MidiSynth();
  ~MidiSynth() override;
  MidiSynth(MidiSynth&&) noexcept;
  MidiSynth& operator=(MidiSynth&&) noexcept;

  // Takes the file's events; `soundFont` empty (or unloadable) means silent but timed.
  MCIERROR open(MidiFile file, const std::string& soundFont = findGeneralMidiSoundFont());
  void close();
  bool isOpen() const;
  bool hasSound() const override;

  long durationMs() const override;
  int naturalRate() const override { return kNaturalRate; }
  // Moves to `ms`: sounding notes stop and the controllers and programs set before that
  // point are restored. MCIERR_OUTOFRANGE past the end.
  MCIERROR seek(long ms) override;
  // Renders up to `frames` sample frames at `rate` Hz; fewer only at the end of the song.
  std::size_t read(std::int16_t* out, std::size_t frames, int rate) override;
  long positionMs() const override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace win16
