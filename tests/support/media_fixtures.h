// Media files made by code for tests and benchmarks: video clips whose every frame shows its own
// index as a grid of bright and dark cells (large enough to survive lossy coding and scaling),
// PCM WAV tones and standard MIDI files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quenzar::testing {

struct Rgb {
  std::uint8_t red, green, blue;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The frame pattern: bit i of the frame index lights cell i of a kPatternColumns x kPatternRows
// grid, counted left to right, top to bottom.
inline constexpr int kPatternColumns = 4;
inline constexpr int kPatternRows = 3;
inline constexpr int kPatternMaxFrames = 1 << (kPatternColumns * kPatternRows);
inline constexpr Rgb kBrightCell{255, 224, 64};
inline constexpr Rgb kDarkCell{0, 32, 96};
// The palette of palettised clips: entry i is (i, i, 255 - i); cells use these two entries.
inline constexpr std::uint8_t kBrightIndex = 240;
inline constexpr std::uint8_t kDarkIndex = 16;
Rgb fixturePaletteEntry(int index);

bool patternCellLit(int frame, int x, int y, int width, int height);
// Reads the frame index back from a 32-bit B,G,R,X top-down picture of any size; -1 when a
// cell is neither clearly bright nor clearly dark.
int readFramePattern(const std::uint8_t* bgrx, int width, int height, std::ptrdiff_t stride);

struct ClipShape {
  int width = 64;
  int height = 48;
  int frames = 20;
  int framesPerSecond = 25;
};

// Uncompressed AVI of our own writing (RIFF 'AVI ' with avih, strh, strf, movi and idx1):
// bottom-up DIB frames of 24 bits, or 8 bits with the fixture palette. Frames listed in
// `emptyFrames` are stored as empty chunks, the AVI way of repeating the previous frame.
void writeRawAvi(const std::string& path, const ClipShape& shape, int bitsPerPixel,
                 const std::vector<int>& emptyFrames = {});

enum class VideoCodec { Mpeg4, Mjpeg, H264 };
struct EncodeOptions {
  int keyFrameInterval = 12;
  int bFrames = 0;  // > 0 makes decode order differ from presentation order
  // MPEG-4 in AVI only: each B picture stored in the chunk of the reference picture before it,
  // followed by a placeholder chunk (a picture not coded), and "DivX503b1393p" user data saying
  // so: the packed B-frames of DivX-era files. Needs bFrames 1.
  bool packedBFrames = false;
};
// Encodes a clip with libavcodec into the container named by the path's extension (.avi, .mp4,
// .mkv). False when this machine's libraries lack the encoder.
bool encodeClip(const std::string& path, VideoCodec codec, const ClipShape& shape, const EncodeOptions& options = {});

// An AVI of `frames` grey raw 32 x 24 frames at 25 a second with a sound track: a 440 Hz tone of
// amplitude 12000, mono 16-bit PCM at `sampleRate`.
void writeClipWithSound(const std::string& path, int frames, int sampleRate = 22050);

// PCM 16-bit WAV holding a sine tone.
void writeWav(const std::string& path, int durationMs, int sampleRate = 22050, int channels = 1, double toneHz = 440.0);

// Standard MIDI file building: one track's events with delta times in ticks.
class MidiTrack {
 public:
  MidiTrack& tempo(std::uint32_t delta, std::uint32_t microsecondsPerQuarter);
  MidiTrack& noteOn(std::uint32_t delta, int channel, int note, int velocity);
  // A note-on with velocity 0 under running status, the usual way to end a note.
  MidiTrack& noteOffRunning(std::uint32_t delta, int note);
  MidiTrack& raw(std::uint32_t delta, const std::vector<std::uint8_t>& bytes);
  MidiTrack& endOfTrack(std::uint32_t delta);
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  void putDelta(std::uint32_t delta);
  std::vector<std::uint8_t> bytes_;
};
std::vector<std::uint8_t> midiFileBytes(int format, int division, const std::vector<MidiTrack>& tracks);
// The same file wrapped as a RIFF 'RMID' file.
std::vector<std::uint8_t> rmiBytes(const std::vector<std::uint8_t>& midi);
// A format 1 file, 480 ticks per quarter: 960 ticks at 120 bpm, then a tempo change to 240 bpm
// and 960 ticks more, notes throughout: 1500 ms long.
std::vector<std::uint8_t> tempoChangeMidi();
inline constexpr long kTempoChangeMidiMs = 1500;

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> readBytes(const std::string& path);
// A file's whole contents; empty when it cannot be read.
std::string readText(const std::string& path);

}  // namespace quenzar::testing
