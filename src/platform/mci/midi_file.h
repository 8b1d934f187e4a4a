// Standard MIDI files (formats 0 and 1, and the same wrapped in a RIFF 'RMID' file): the
// events of every track merged in time order with their times in microseconds, the tempo map
// and the length. Host-level engine under the sequencer device.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "win16/mci.h"

namespace win16 {

struct MidiEvent {
  std::uint64_t tick = 0;         // from the start, in the file's ticks
  std::int64_t microseconds = 0;  // from the start, through the tempo map
  std::uint8_t status = 0;        // 0x80..0xEF channel message, 0xF0 or 0xF7 system exclusive
  std::uint8_t data1 = 0;
  std::uint8_t data2 = 0;
  std::uint16_t track = 0;
  std::vector<std::uint8_t> sysex;  // the bytes after the status of a system exclusive event

  long ms() const { return static_cast<long>(microseconds / 1000); }
};

struct TempoChange {
  std::uint64_t tick = 0;
  std::uint32_t microsecondsPerQuarter = 500000;
  std::int64_t microseconds = 0;  // when it takes effect
};

class MidiFile {
 public:
  // Reads a .mid or .rmi file. Answers 0, MCIERR_FILE_NOT_FOUND, or MCIERR_INVALID_FILE with
  // the reason in error().
  MCIERROR load(const std::string& path);
  MCIERROR parse(std::span<const std::uint8_t> bytes);

  int format() const { return format_; }
  int trackCount() const { return trackCount_; }
  const std::vector<MidiEvent>& events() const { return events_; }
  // Always starts with the tempo at tick 0 (120 beats a minute unless the file says otherwise).
  const std::vector<TempoChange>& tempoMap() const { return tempoMap_; }
  long lengthMs() const { return static_cast<long>(lengthMicroseconds_ / 1000); }
  std::int64_t lengthMicroseconds() const { return lengthMicroseconds_; }
  std::int64_t tickToMicroseconds(std::uint64_t tick) const;
  const std::string& error() const { return error_; }

 private:
  MCIERROR fail(std::string reason);
  void clear();

  int format_ = 0;
  int trackCount_ = 0;
  // Time code division: fixed microseconds per tick, tempo events have no effect.
  bool timeCode_ = false;
  double microsecondsPerTick_ = 0.0;
  int ticksPerQuarter_ = 0;
  std::vector<MidiEvent> events_;
  std::vector<TempoChange> tempoMap_;
  std::int64_t lengthMicroseconds_ = 0;
  std::string error_;
};

}  // namespace win16
