// The devices' sound through the headless sink on virtual time: the wave device plays the samples
// of the span it plays, at its volume and speed, and stops feeding with stop, pause and seek; the
// sequencer sounds through the synthesiser; a video sounds its own track while it plays forward.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

#include "display/display.h"
#include "display/headless_display.h"
#include "harness.h"
#include "mci/midi_synth.h"
#include "media_fixtures.h"
#include "temp_dir.h"
#include "win16/mci.h"

using namespace win16;
using namespace quenzar::testing;

namespace {

// Sample rate of the written fixtures and of the streams the tests expect; tone and framesIn
// default to it.
constexpr int kRate = 22050;

// The fixtures' tone: 440 Hz at amplitude 12000.
double tone(long long sample, int rate = kRate) {
  // The sample index divided by the rate gives seconds, so at 22050 Hz one 440 Hz cycle spans
  // about 50 frames.
  return 12000.0 * std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(sample) / rate);
}

// Widens before multiplying and truncates after dividing: 300 ms gives 6615 frames, and 150 ms
// gives 3307 rather than 3307.5.
long long framesIn(long ms, int rate = kRate) { return static_cast<long long>(ms) * rate / 1000; }

class MciSoundTest : public HarnessTest {
 protected:
  // Recording is switched on before any test opens a device, so every stream the devices open
  // lands in records().
  void SetUp() override {
    HarnessTest::SetUp();
    sink().setRecording(true);
  }
  // The cast holds only while the harness runs on the headless backend; the sink is shared, so
  // records() lists the streams of every device.
  static HeadlessSoundSink& sink() { return static_cast<HeadlessDisplay&>(display().backend()).sound(); }

  // Sends a command whose reply is not needed; the buffer only gives the call somewhere to write.
  MCIERROR send(const std::string& command) {
    char reply[64];
    return mciSendString(command.c_str(), reply, sizeof reply, HWND{});
  }
  // Records a failure if the command errs; an empty or non-numeric reply reads as 0 through atol.
  long number(const std::string& command) {
    char reply[64] = "";
    EXPECT_EQ(mciSendString(command.c_str(), reply, sizeof reply, HWND{}), 0u) << command;
    return std::atol(reply);
  }
  // Writes a mono tone of `ms` milliseconds at kRate and opens it as alias w; a failed ASSERT
  // returns only from this helper.
  void openWave(int ms = 1000) {
    const std::string path = dir.file("tone.wav");
    writeWav(path, ms, kRate, 1);
    ASSERT_EQ(send("open " + path + " alias w"), 0u);
  }
  std::vector<SoundRecord> records() { return sink().records(); }

  // Checks that `r` played the tone's samples from `firstSample` on, scaled by `gain`, on both
  // sides.
  static void expectTone(const SoundRecord& r, long long firstSample, double gain = 1.0) {
    // Samples are interleaved left and right, so frame i sits at 2*i and 2*i+1; the mono fixture
    // is expected on both sides alike.
    const std::vector<std::int16_t> s = r.playedSamples<std::int16_t>();
    ASSERT_GE(s.size(), 2u);
    const std::size_t frames = s.size() / 2;
    // Only the first two frames, the middle one and the last are compared, enough to catch a wrong
    // start offset or a short span.
    for (std::size_t i : {std::size_t{0}, std::size_t{1}, frames / 2, frames - 1}) {
      // The tolerance of 2 + gain covers int16 rounding grown by the scaling, 4.0 at gain 2.
      EXPECT_NEAR(s[2 * i], gain * tone(firstSample + static_cast<long long>(i)), 2.0 + gain) << "frame " << i;
      EXPECT_EQ(s[2 * i], s[2 * i + 1]) << "frame " << i;
    }
  }

  TempDir dir;
};

TEST_F(MciSoundTest, TheWaveDevicePlaysTheSamplesOfTheSpanItPlays) {
  openWave();
  ASSERT_EQ(send("play w"), 0u);
  // On virtual time, 300 ms of play is 6615 frames at 22050 Hz.
  harness.advance(300);
  ASSERT_EQ(send("stop w"), 0u);
  ASSERT_EQ(records().size(), 1u);
  SoundRecord r = records()[0];
  EXPECT_EQ(r.format, (SoundFormat{kRate, 2, SampleType::S16}));
  EXPECT_EQ(r.framesPlayed, framesIn(300));
  EXPECT_TRUE(r.closed) << "stop closes the stream";
  expectTone(r, 0);

  // From a position to the end: every remaining sample, then the stream closes on its own.
  ASSERT_EQ(send("play w from 400"), 0u);
  // From 400 ms, 600 ms reaches the 1000 ms end, so the device reports stopped at position 1000
  // without a stop command.
  harness.advance(600);
  EXPECT_EQ(number("status w mode"), static_cast<long>(MCI_MODE_STOP));
  EXPECT_EQ(number("status w position"), 1000);
  harness.advance(500);
  ASSERT_EQ(records().size(), 2u);
  r = records()[1];
  // The second stream holds exactly the 600 ms span, 13230 frames, with nothing flushed.
  EXPECT_EQ(r.framesPlayed, framesIn(600));
  EXPECT_EQ(r.framesFlushed, 0);
  EXPECT_TRUE(r.closed);
  // The span starts at frame 8820, the 400 ms mark.
  expectTone(r, framesIn(400));
  EXPECT_EQ(sink().openStreams(), 0);
}

TEST_F(MciSoundTest, StopPauseAndSeekStopTheFeeding) {
  openWave();
  // Each command interrupts a play from 0 after 200 ms; a play of another span counts too, since
  // it ends the first stream.
  for (const char* command : {"stop w", "pause w", "seek w to 100", "play w from 700 to 800"}) {
    const std::size_t before = records().size();
    ASSERT_EQ(send("play w from 0"), 0u);
    harness.advance(200);
    ASSERT_EQ(send(std::string(command)), 0u);
    harness.advance(500);
    ASSERT_GT(records().size(), before) << command;
    // records()[before] is this round's interrupted stream, whatever streams the command itself
    // opened.
    const SoundRecord r = records()[before];
    // 200 ms is 4410 frames, and the following 500 ms adds none.
    EXPECT_EQ(r.framesPlayed, framesIn(200)) << command;
    EXPECT_TRUE(r.closed) << command;
    ASSERT_EQ(send("stop w"), 0u);
  }
  EXPECT_EQ(sink().openStreams(), 0);

  // Resume goes on from where pause held it.
  ASSERT_EQ(send("play w from 0"), 0u);
  harness.advance(300);
  ASSERT_EQ(send("pause w"), 0u);
  harness.advance(1000);
  ASSERT_EQ(send("resume w"), 0u);
  harness.advance(100);
  // Resume opens a new stream, the last record, which starts at frame 6615, where the pause held.
  const SoundRecord resumed = records().back();
  EXPECT_EQ(resumed.framesPlayed, framesIn(100));
  expectTone(resumed, framesIn(300));
}

TEST_F(MciSoundTest, VolumeScalesTheSamplesAndSpeedReadsTheSoundFaster) {
  openWave();
  // Volume is in thousandths of the unchanged level: 500 halves, 0 silences, 2000 doubles, and
  // 5000 gives the same doubling as 2000.
  const struct {
    long volume;
    double gain;
  } cases[] = {{500, 0.5}, {0, 0.0}, {2000, 2.0}, {5000, 2.0}};
  for (const auto& c : cases) {
    ASSERT_EQ(send("setaudio w volume to " + std::to_string(c.volume)), 0u);
    ASSERT_EQ(send("play w from 0 to 100"), 0u);
    harness.advance(200);
    expectTone(records().back(), 0, c.gain);
  }

  // A change while playing applies to what plays from then on.
  ASSERT_EQ(send("setaudio w volume to 1000"), 0u);
  ASSERT_EQ(send("play w from 0"), 0u);
  harness.advance(100);
  // The change comes at 100 ms; the check at 150 ms, frame 3307, stays clear of where the switch
  // lands.
  ASSERT_EQ(send("setaudio w volume to 250"), 0u);
  harness.advance(100);
  ASSERT_EQ(send("stop w"), 0u);
  const std::vector<std::int16_t> s = records().back().playedSamples<std::int16_t>();
  // Stopping after 200 ms leaves exactly 4410 stereo frames.
  ASSERT_EQ(s.size(), 2u * static_cast<std::size_t>(framesIn(200)));
  const long long at = framesIn(150);
  EXPECT_NEAR(s[2 * at], 0.25 * tone(at), 2.0);
  // Restores the unchanged level so the speed checks measure the unscaled tone.
  ASSERT_EQ(send("setaudio w volume to 1000"), 0u);

  // Twice the speed: the whole second in half a second, an octave up (twice the zero
  // crossings); a tenth of it cannot be sounded.
  ASSERT_EQ(send("set w speed 2000"), 0u);
  ASSERT_EQ(send("play w from 0"), 0u);
  harness.advance(600);
  // At speed 2000 the 1000 ms file lasts 500 ms, 11025 frames.
  EXPECT_EQ(records().back().framesPlayed, framesIn(500));
  const std::vector<std::int16_t> fast = records().back().playedSamples<std::int16_t>();
  int crossings = 0;
  // Counts sign changes between consecutive left samples; the tone becomes 880 Hz over half a
  // second, 440 cycles with two crossings each.
  for (std::size_t i = 2; i < fast.size(); i += 2) crossings += (fast[i - 2] < 0) != (fast[i] < 0);
  EXPECT_NEAR(crossings, 880, 4);
  const std::size_t before = records().size();
  // Speed 100 is a tenth of normal: the 100 ms span takes 1000 ms of virtual time but opens no
  // stream.
  ASSERT_EQ(send("set w speed 100"), 0u);
  ASSERT_EQ(send("play w from 0 to 100"), 0u);
  harness.advance(1000);
  EXPECT_EQ(number("status w mode"), static_cast<long>(MCI_MODE_STOP)) << "silent but timed";
  EXPECT_EQ(records().size(), before);
}

TEST_F(MciSoundTest, ASoundCutShortPlaysWhatItHasAndKeepsItsTime) {
  const std::string path = dir.file("cut.wav");
  writeWav(path, 1000, kRate, 1);
  std::vector<std::uint8_t> bytes = readBytes(path);
  // Keeps the 44-byte header and 400 ms of 16-bit mono frames, 2 bytes each, while the header
  // still claims 1000 ms.
  bytes.resize(44 + static_cast<std::size_t>(framesIn(400)) * 2);  // the header claims 1000 ms
  writeBytes(path, bytes);
  ASSERT_EQ(send("open " + path + " alias cut"), 0u);
  ASSERT_EQ(send("play cut"), 0u);
  harness.advance(2000);
  EXPECT_EQ(number("status cut mode"), static_cast<long>(MCI_MODE_STOP));
  ASSERT_EQ(records().size(), 1u);
  // Only the 8820 frames the file holds are played, and the stream still closes.
  EXPECT_EQ(records()[0].framesPlayed, framesIn(400));
  EXPECT_TRUE(records()[0].closed);
}

TEST_F(MciSoundTest, TheSequencerSoundsThroughTheSynthesiser) {
  const std::string font = findGeneralMidiSoundFont();
  // As the skip message says, without a font the sequencer is silent, so there is no stream to
  // check.
  if (font.empty()) GTEST_SKIP() << "no General MIDI sound font installed; the sequencer is silent";
  const std::string path = dir.file("song.mid");
  writeBytes(path, tempoChangeMidi());
  ASSERT_EQ(send("open " + path + " alias s"), 0u);
  ASSERT_EQ(send("play s"), 0u);
  harness.advance(kTempoChangeMidiMs + 500);
  EXPECT_EQ(number("status s mode"), static_cast<long>(MCI_MODE_STOP));
  ASSERT_EQ(records().size(), 1u);
  const SoundRecord r = records()[0];
  EXPECT_EQ(r.format.rate, MidiSynth::kNaturalRate);
  // The stream runs at the synthesiser's own rate, and its frame count is the song length at that
  // rate.
  EXPECT_EQ(r.framesPlayed, framesIn(kTempoChangeMidiMs, MidiSynth::kNaturalRate));
  const std::vector<std::int16_t> s = r.playedSamples<std::int16_t>();
  // A magnitude above 100 tells played notes from silence or near-silence.
  EXPECT_TRUE(std::any_of(s.begin(), s.end(), [](std::int16_t v) { return std::abs(v) > 100; })) << "the notes sound";
}

TEST_F(MciSoundTest, AVideoSoundsItsTrackWhilePlayingForwardAtNormalSpeed) {
  const std::string path = dir.file("clip.avi");
  writeClipWithSound(path, 20, kRate);  // 800 ms
  ASSERT_EQ(send("open " + path + " alias v"), 0u);
  // Milliseconds, so that from, to and position below are not in frames.
  ASSERT_EQ(send("set v time format ms"), 0u);
  ASSERT_EQ(send("play v"), 0u);
  harness.advance(400);
  ASSERT_EQ(records().size(), 1u);
  EXPECT_EQ(records()[0].framesPlayed, framesIn(400));
  expectTone(records()[0], 0);
  // Pause closes the sound stream at once.
  ASSERT_EQ(send("pause v"), 0u);
  EXPECT_TRUE(records()[0].closed);

  // Backward, or at another speed, it plays silent.
  ASSERT_EQ(send("play v from 400 to 0"), 0u);
  harness.advance(500);
  ASSERT_EQ(send("set v speed 500"), 0u);
  ASSERT_EQ(send("play v from 0 to 200"), 0u);
  harness.advance(500);
  EXPECT_EQ(records().size(), 1u);

  // To the end, the last frame's share of the sound included.
  ASSERT_EQ(send("set v speed 1000"), 0u);
  // Volume 500 gives the track a gain of 0.5, the same scaling as the wave device.
  ASSERT_EQ(send("setaudio v volume to 500"), 0u);
  EXPECT_EQ(number("status v volume"), 500);
  ASSERT_EQ(send("play v from 200"), 0u);
  harness.advance(1000);
  EXPECT_EQ(number("status v mode"), static_cast<long>(MCI_MODE_STOP));
  ASSERT_EQ(records().size(), 2u);
  // From 200 ms to the 800 ms end is 600 ms, 13230 frames starting at frame 4410.
  EXPECT_EQ(records()[1].framesPlayed, framesIn(600));
  expectTone(records()[1], framesIn(200), 0.5);
  EXPECT_TRUE(records()[1].closed);
}

TEST_F(MciSoundTest, AVideoWithoutSoundPlaysSilent) {
  const std::string path = dir.file("silent.avi");
  writeRawAvi(path, {32, 24, 10, 25}, 24);
  ASSERT_EQ(send("open " + path + " alias v"), 0u);
  ASSERT_EQ(send("play v"), 0u);
  harness.advance(1000);
  EXPECT_EQ(number("status v mode"), static_cast<long>(MCI_MODE_STOP));
  // The clip plays to its end without ever opening a stream.
  EXPECT_TRUE(records().empty());
}

}  // namespace
