/*
 * Tests MidiSynth playback of a parsed song. open takes the song and a sound font path, read fills
 * interleaved frames at the requested rate and returns how many it wrote, and seek moves the
 * position in milliseconds. Without a font that loads, the synth still keeps the song's time but
 * renders zeros.
 */
#include "mci/midi_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "media_fixtures.h"

using namespace win16;
using namespace quenzar::testing;

namespace {

MidiFile tempoChangeSong() {
  MidiFile file;
  EXPECT_EQ(file.parse(tempoChangeMidi()), 0u);
  return file;
}

std::vector<std::int16_t> render(MidiSynth& synth, std::size_t frames, int rate) {
  // Filled with 1 so silent() proves the synth wrote zeros, then trimmed to the frame count that
  // read returns.
  std::vector<std::int16_t> out(frames * MidiSynth::kOutputChannels, 1);
  out.resize(synth.read(out.data(), frames, rate) * MidiSynth::kOutputChannels);
  return out;
}

bool silent(const std::vector<std::int16_t>& samples) {
  return std::all_of(samples.begin(), samples.end(), [](std::int16_t v) { return v == 0; });
}

TEST(MidiSynth, WithoutASoundFontIsSilentButKeepsTime) {
  MidiSynth synth;
  ASSERT_EQ(synth.open(tempoChangeSong(), ""), 0u);
  EXPECT_FALSE(synth.hasSound());
  EXPECT_EQ(synth.durationMs(), kTempoChangeMidiMs);
  const std::vector<std::int16_t> all = render(synth, 100000, 8000);
  // 1500 ms at 8000 Hz is 12000 frames of two samples, however many frames were asked for.
  EXPECT_EQ(all.size(), 12000u * 2);
  EXPECT_TRUE(silent(all));
  EXPECT_EQ(synth.positionMs(), kTempoChangeMidiMs);

  ASSERT_EQ(synth.seek(1000), 0u);
  // From 1000 ms, 500 ms remain: 4000 frames.
  EXPECT_EQ(render(synth, 100000, 8000).size(), 4000u * 2);
  // The song is 1500 ms long, so 1501 and -1 both fall outside it.
  EXPECT_EQ(synth.seek(1501), MCIERR_OUTOFRANGE);
  EXPECT_EQ(synth.seek(-1), MCIERR_OUTOFRANGE);
}

TEST(MidiSynth, SoundsTheNotesWithTheInstalledSoundFont) {
  const std::string font = findGeneralMidiSoundFont();
  if (font.empty()) GTEST_SKIP() << "no General MIDI sound font installed";
  MidiSynth synth;
  ASSERT_EQ(synth.open(tempoChangeSong(), font), 0u);
  ASSERT_TRUE(synth.hasSound());
  EXPECT_FALSE(silent(render(synth, 4410, 22050))) << "the first note sounds";
  // From the last note on (1250 ms) to the end.
  ASSERT_EQ(synth.seek(1250), 0u);
  const std::vector<std::int16_t> tail = render(synth, 100000, 22050);
  // At 22050 Hz, 1250 ms truncates to frame 27562 and the 1500 ms end is frame 33075.
  EXPECT_EQ(tail.size(), (33075u - 27562u) * 2);
  EXPECT_FALSE(silent(tail));
  EXPECT_EQ(render(synth, 10, 22050).size(), 0u) << "nothing after the end";

  EXPECT_EQ(synth.open(tempoChangeSong(), "/nonexistent/font.sf2"), 0u);
  EXPECT_FALSE(synth.hasSound()) << "a font that cannot load leaves the song silent";
}

}  // namespace
