// Where the media devices' sound goes: the display backend offers a sink, and a device that plays
// opens a stream on it, keeps it fed with PCM and asks how far it has played. A sink that cannot
// sound (no host audio) opens no stream; the device then stays silent but keeps its time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace win16 {

enum class SampleType { S16, F32 };  // signed 16-bit or 32-bit float, native byte order

struct SoundFormat {
  int rate = 44100;  // sample frames per second
  int channels = 2;  // interleaved
  SampleType type = SampleType::S16;

  std::size_t bytesPerSample() const { return type == SampleType::S16 ? 2 : 4; }
  std::size_t bytesPerFrame() const { return bytesPerSample() * static_cast<std::size_t>(channels); }
  bool valid() const { return rate >= kMinRate && rate <= kMaxRate && channels >= 1 && channels <= kMaxChannels; }
  static constexpr int kMinRate = 1000;
  static constexpr int kMaxRate = 384000;
  static constexpr int kMaxChannels = 8;
  friend bool operator==(const SoundFormat&, const SoundFormat&) = default;
};

// Volume as a gain on every sample: 0 mute, 1 as recorded, at most kMaxSoundGain.
inline constexpr float kMaxSoundGain = 2.0f;

// One open stream. It starts running when opened; closing it (destroying it) silences it at once.
class SoundStream {
 public:
  virtual ~SoundStream() = default;

  virtual const SoundFormat& format() const = 0;

  // Appends interleaved samples of the stream's type, whole frames only; false otherwise.
  bool queue(std::span<const std::int16_t> samples) { return queueChecked(std::as_bytes(samples), SampleType::S16); }
  bool queue(std::span<const float> samples) { return queueChecked(std::as_bytes(samples), SampleType::F32); }

  virtual void setVolume(float gain) = 0;
  // Holds and continues the output; queued samples wait meanwhile.
  virtual void pause() = 0;
  virtual void resume() = 0;
  // Drops what is queued and not yet played.
  virtual void flush() = 0;
  void stop() {
    pause();
    flush();
  }

  // Frames queued and not yet played, and frames played since the stream opened.
  virtual std::size_t queuedFrames() = 0;
  virtual std::int64_t playedFrames() = 0;

 protected:
  virtual void queueBytes(std::span<const std::byte> bytes) = 0;

 private:
  bool queueChecked(std::span<const std::byte> bytes, SampleType type) {
    if (type != format().type || bytes.size() % format().bytesPerFrame() != 0) return false;
    if (!bytes.empty()) queueBytes(bytes);
    return true;
  }
};

class SoundSink {
 public:
  virtual ~SoundSink() = default;
  // A running stream of `format`; nullptr when the format is unusable or the host has no sound.
  virtual std::unique_ptr<SoundStream> open(const SoundFormat& format) = 0;
};

}  // namespace win16
