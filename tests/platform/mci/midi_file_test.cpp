/*
 * Tests the MIDI parser. MidiFile::parse takes bytes and load takes a path; each either fills in
 * the format, track count, tempo map and time-stamped events, or returns MCIERR_INVALID_FILE with
 * an error text and no events. Event times follow the tempo map across tracks, under both tick and
 * time-code divisions, through running status and inside RIFF wrappers. Truncated and randomly
 * damaged bytes must be refused or parsed, never crash.
 */
#include "mci/midi_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "media_fixtures.h"
#include "temp_dir.h"

using namespace win16;
using namespace quenzar::testing;

namespace {

TEST(MidiFile, FollowsTheTempoMapAcrossTracks) {
  MidiFile midi;
  ASSERT_EQ(midi.parse(tempoChangeMidi()), 0u) << midi.error();
  EXPECT_EQ(midi.format(), 1);
  EXPECT_EQ(midi.trackCount(), 2);
  EXPECT_EQ(midi.lengthMs(), kTempoChangeMidiMs);
  ASSERT_EQ(midi.tempoMap().size(), 2u);
  // The second tempo-map entry switches tempo at tick 960.
  EXPECT_EQ(midi.tempoMap()[1].tick, 960u);
  EXPECT_EQ(midi.tempoMap()[1].microseconds, 1000000);

  // Note-ons at ticks 0, 480, 960 and 1440; each ended 480 ticks later under running status.
  std::vector<long> onTimes;
  int offs = 0;
  for (const MidiEvent& e : midi.events()) {
    // Every event is note-on status; the offs, written under running status, are the ones with
    // velocity 0.
    ASSERT_EQ(e.status, 0x90);
    EXPECT_EQ(e.track, 1);
    if (e.data2 > 0)
      onTimes.push_back(e.ms());
    else
      ++offs;
  }
  // 480 ticks take 500 ms before the tempo change at tick 960 and 250 ms after it, so the note at
  // tick 1440 sounds at 1250 ms.
  EXPECT_EQ(onTimes, (std::vector<long>{0, 500, 1000, 1250}));
  EXPECT_EQ(offs, 4);
  // The last off, 480 ticks after tick 1440, lands at 1500 ms.
  EXPECT_EQ(midi.events().back().ms(), 1500);
}

TEST(MidiFile, ReadsRmiFormatZeroTimeCodeAndSystemExclusive) {
  TempDir dir;
  const std::string rmi = dir.file("song.rmi");
  writeBytes(rmi, rmiBytes(tempoChangeMidi()));
  MidiFile midi;
  ASSERT_EQ(midi.load(rmi), 0u) << midi.error();
  EXPECT_EQ(midi.lengthMs(), kTempoChangeMidiMs);

  // No tempo event: 120 beats a minute. A system exclusive event keeps its bytes.
  MidiTrack plain;
  // At 480 ticks a beat and the default 120 beats a minute, tick 960 is 1000 ms, the song's
  // length.
  plain.raw(0, {0xF0, 0x03, 0x7E, 0x7F, 0xF7}).noteOn(0, 9, 36, 90).raw(960, {0xC0, 5});
  plain.endOfTrack(0);
  ASSERT_EQ(midi.parse(midiFileBytes(0, 480, {plain})), 0u) << midi.error();
  EXPECT_EQ(midi.lengthMs(), 1000);
  ASSERT_EQ(midi.events().size(), 3u);
  EXPECT_EQ(midi.events()[0].status, 0xF0);
  // After the length byte 3, the kept bytes include the closing 0xF7.
  EXPECT_EQ(midi.events()[0].sysex, (std::vector<std::uint8_t>{0x7E, 0x7F, 0xF7}));
  EXPECT_EQ(midi.events()[2].status, 0xC0);
  EXPECT_EQ(midi.events()[2].data1, 5);

  // Running status carries on after a meta event, as many files expect.
  MidiTrack carried;
  // The tempo meta event sits between the note-on and the running-status off; at 400000
  // microseconds and 480 ticks a beat, the off at tick 480 falls at 400 ms.
  carried.noteOn(0, 2, 60, 90).tempo(0, 400000).noteOffRunning(480, 60).endOfTrack(0);
  ASSERT_EQ(midi.parse(midiFileBytes(0, 480, {carried})), 0u) << midi.error();
  ASSERT_EQ(midi.events().size(), 2u);
  EXPECT_EQ(midi.events()[1].status, 0x92);
  EXPECT_EQ(midi.events()[1].ms(), 400);

  // 25 frames a second of 40 ticks: a tick is a millisecond, whatever the tempo says.
  MidiTrack timed;
  timed.tempo(0, 1000000).noteOn(1000, 0, 60, 1).endOfTrack(500);
  // In 0xE728 the high byte read as signed is -25, for 25 frames a second, and the low byte gives
  // 40 ticks a frame: 1000 ticks a second, so delta 1000 is 1000 ms and the end 500 ticks later
  // makes 1500.
  ASSERT_EQ(midi.parse(midiFileBytes(0, 0xE728, {timed})), 0u) << midi.error();
  EXPECT_EQ(midi.events()[0].ms(), 1000);
  EXPECT_EQ(midi.lengthMs(), 1500);
}

TEST(MidiFile, MalformedFilesGiveAClearError) {
  const std::vector<std::uint8_t> good = tempoChangeMidi();
  MidiTrack noStatus;
  noStatus.raw(0, {60, 100});
  MidiTrack longDelta;
  // Every delta byte with the top bit set continues the number, so five bytes exceed the four a
  // variable-length quantity may take.
  longDelta.raw(0, {0x81, 0x82, 0x83, 0x84, 0x05, 0x90, 60, 1});
  MidiTrack systemMessage;
  // 0xF2 is a system status other than sysex and meta, which the parser must refuse inside a
  // track.
  systemMessage.raw(0, {0xF2, 1, 2});
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"garbage", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
      {"data byte first", midiFileBytes(0, 96, {noStatus})},
      {"five-byte delta", midiFileBytes(0, 96, {longDelta})},
      {"system message", midiFileBytes(0, 96, {systemMessage})},
      {"format 2", midiFileBytes(2, 96, {MidiTrack().endOfTrack(0)})},
      {"zero division", midiFileBytes(0, 0, {MidiTrack().endOfTrack(0)})},
      {"bad time code", midiFileBytes(0, 0xE028, {MidiTrack().endOfTrack(0)})},
      {"RIFF without data", rmiBytes({})},
  };
  MidiFile midi;
  for (const Case& c : cases) {
    EXPECT_EQ(midi.parse(c.bytes), MCIERR_INVALID_FILE) << c.what;
    EXPECT_FALSE(midi.error().empty()) << c.what;
    // A failed parse also clears the events of any earlier parse on the same object.
    EXPECT_TRUE(midi.events().empty()) << c.what;
  }
  // Every truncation of a good file is refused.
  for (std::size_t keep = 0; keep < good.size(); ++keep)
    EXPECT_EQ(midi.parse(std::span(good.data(), keep)), MCIERR_INVALID_FILE) << keep;

  TempDir dir;
  EXPECT_EQ(midi.load(dir.file("missing.mid")), MCIERR_FILE_NOT_FOUND);
}

TEST(MidiFile, DamagedBytesNeverCrashOrHang) {
  const std::vector<std::uint8_t> good = tempoChangeMidi();
  std::uint32_t seed = 12345;
  // A fixed-seed linear congruential generator makes the 3000 rounds apply the same damage on
  // every run.
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  MidiFile midi;
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::uint8_t> bytes = good;
    const int flips = 1 + next() % 4;
    // Takes the top byte of the state, the part of this generator that varies most.
    for (int i = 0; i < flips; ++i) bytes[next() % bytes.size()] = static_cast<std::uint8_t>(next() >> 24);
    const MCIERROR result = midi.parse(bytes);
    // Only success or MCIERR_INVALID_FILE may come back, and a success must still give a
    // non-negative length.
    ASSERT_TRUE(result == 0 || result == MCIERR_INVALID_FILE);
    if (result == 0) {
      EXPECT_GE(midi.lengthMicroseconds(), 0);
    }
  }
}

}  // namespace
