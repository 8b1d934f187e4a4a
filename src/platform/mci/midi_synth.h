// Sounds a standard MIDI file: renders its events from any position as interleaved signed
// 16-bit stereo, through FluidSynth with a General MIDI sound font, or as silence of the same
// length when no sound font is installed. Host-level engine under the sequencer device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "mci/midi_file.h"
#include "win16/mci.h"

namespace win16 {

// The first General MIDI sound font of the usual Debian places; empty when there is none.
std::string findGeneralMidiSoundFont();

class MidiSynth {
 public:
  static constexpr int kOutputChannels = 2;

  MidiSynth();
  ~MidiSynth();
  MidiSynth(MidiSynth&&) noexcept;
  MidiSynth& operator=(MidiSynth&&) noexcept;

  // Takes the file's events; `soundFont` empty (or unloadable) means silent but timed.
  MCIERROR open(MidiFile file, const std::string& soundFont = findGeneralMidiSoundFont());
  void close();
  bool isOpen() const;
  bool hasSound() const;

  long durationMs() const;
  // Moves to `ms`: sounding notes stop and the controllers and programs set before that
  // point are restored. MCIERR_OUTOFRANGE past the end.
  MCIERROR seek(long ms);
  // Renders up to `frames` sample frames at `rate` Hz; fewer only at the end of the song.
  std::size_t read(std::int16_t* out, std::size_t frames, int rate);
  long positionMs() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace win16
