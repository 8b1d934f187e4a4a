// The standard MIDI file reader on mutated .mid and .rmi files. A file it accepts keeps the
// reader's promises: events merged in time order, a tempo map from tick 0, a length that
// covers every event.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_support.h"
#include "mci/midi_file.h"
#include "media_fixtures.h"

namespace {

using quenzar::fuzz::expect;
using namespace quenzar::testing;

std::vector<quenzar::fuzz::Seed> seeds() {
  MidiTrack format0;
  format0.tempo(0, 400000)
      .noteOn(0, 0, 60, 100)
      .raw(10, {0xC0, 5})
      .raw(0, {0xF0, 3, 1, 2, 0xF7})
      .noteOffRunning(240, 60)
      .raw(0, {0xFF, 0x01, 3, 'a', 'b', 'c'})
      .endOfTrack(0);
  MidiTrack smpte;
  smpte.noteOn(0, 9, 36, 90).noteOffRunning(100, 36).endOfTrack(0);
  const std::vector<std::uint8_t> tempo = tempoChangeMidi();
  return {
      {"format1.mid", tempo},
      {"format1.rmi", rmiBytes(tempo)},
      {"format0.mid", midiFileBytes(0, 96, {format0})},
      // A negative division is a time code: -25 frames a second, 40 ticks a frame.
      {"timecode.mid", midiFileBytes(0, (0xE7 << 8) | 40, {smpte})},
  };
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  quenzar::fuzz::writeSeeds(*argc, *argv, seeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  win16::MidiFile midi;
  if (midi.parse(std::span(data, size)) != 0) return 0;
  const auto& tempos = midi.tempoMap();
  expect(!tempos.empty() && tempos.front().tick == 0, "the tempo map starts at tick 0");
  const auto& events = midi.events();
  for (std::size_t i = 1; i < events.size(); ++i)
    expect(events[i - 1].microseconds <= events[i].microseconds, "events are in time order");
  if (!events.empty()) expect(events.back().microseconds <= midi.lengthMicroseconds(), "the length covers every event");
  return 0;
}
