#include "sdl_sound_sink.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "display/quiet_stderr.h"
#include "sample_fifo.h"
#include "sdl_resources.h"
#include "sound_gain.h"

namespace win16 {
namespace {

// Frames SDL asks the callback for at a time: about 23 ms at 44.1 kHz, short enough to follow
// pause and stop closely, long enough not to wake the audio thread needlessly.
constexpr Uint16 kCallbackFrames = 1024;

SDL_AudioFormat sdlFormatOf(SampleType type) { return type == SampleType::S16 ? AUDIO_S16SYS : AUDIO_F32SYS; }

class SdlSoundStream final : public SoundStream {
 public:
  explicit SdlSoundStream(const SoundFormat& format) : format_(format) {}
  ~SdlSoundStream() override = default;
  SdlSoundStream(const SdlSoundStream&) = delete;
  SdlSoundStream& operator=(const SdlSoundStream&) = delete;

  // Opens the host's default output and starts it; false with the reason in `whyNot`.
  bool start(std::string& whyNot) {
    if (!audio_.started()) {
      whyNot = std::string("cannot start SDL audio: ") + SDL_GetError();
      return false;
    }
    SDL_AudioSpec want;
    std::memset(&want, 0, sizeof want);
    want.freq = format_.rate;
    want.format = sdlFormatOf(format_.type);
    want.channels = static_cast<Uint8>(format_.channels);
    want.samples = kCallbackFrames;
    want.callback = &SdlSoundStream::fill;
    want.userdata = this;
    SDL_AudioSpec have;
    // No changes allowed: SDL converts to whatever the host device takes.
    device_.reset(SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0));
    if (!device_) {
      whyNot = std::string("cannot open an audio device: ") + SDL_GetError();
      return false;
    }
    SDL_PauseAudioDevice(device_.id(), 0);
    return true;
  }

  const SoundFormat& format() const override { return format_; }
  void setVolume(float gain) override { gain_ = gain; }
  void pause() override { SDL_PauseAudioDevice(device_.id(), 1); }
  void resume() override { SDL_PauseAudioDevice(device_.id(), 0); }
  void flush() override {
    const std::lock_guard lock(mutex_);
    fifo_.clear();
  }
  std::size_t queuedFrames() override {
    const std::lock_guard lock(mutex_);
    return fifo_.size() / format_.bytesPerFrame();
  }
  std::int64_t playedFrames() override { return played_; }

 protected:
  void queueBytes(std::span<const std::byte> bytes) override {
    const std::lock_guard lock(mutex_);
    fifo_.push(bytes);
  }

 private:
  // SDL's audio thread: the queue's front, at the stream's volume, then silence.
  static void SDLCALL fill(void* self, Uint8* data, int length) {
    auto& s = *static_cast<SdlSoundStream*>(self);
    const std::span<std::byte> out(reinterpret_cast<std::byte*>(data), static_cast<std::size_t>(length));
    std::size_t got = 0;
    {
      const std::lock_guard lock(s.mutex_);
      got = s.fifo_.pop(out);
    }
    applyGain(out.first(got), s.format_.type, s.gain_);
    std::memset(out.data() + got, 0, out.size() - got);  // zero is silence for signed and float
    s.played_ += static_cast<std::int64_t>(got / s.format_.bytesPerFrame());
  }

  // Declared first so that it is released last, after the device.
  SdlSubsystem audio_{SDL_INIT_AUDIO};
  const SoundFormat format_;
  std::mutex mutex_;
  SampleFifo fifo_;  // guarded by mutex_
  std::atomic<float> gain_{1.0f};
  std::atomic<std::int64_t> played_{0};
  // Declared last so that it closes first: the callback has returned before the rest goes.
  SdlAudioDevice device_;
};

}  // namespace

std::unique_ptr<SoundStream> SdlSoundSink::open(const SoundFormat& format) {
  if (!format.valid()) {
    lastError_ = "unusable sound format";
    return nullptr;
  }
  if (noDriver_) return nullptr;
  bool started = false;
  std::unique_ptr<SdlSoundStream> stream;
  {
    // Our own one line below says it when there is no sound.
    const QuietStderr quiet;
    stream = std::make_unique<SdlSoundStream>(format);
    started = stream->start(lastError_);
  }
  if (started) {
    lastError_.clear();
    return stream;
  }
  noDriver_ = SDL_WasInit(SDL_INIT_AUDIO) == 0;
  if (!reported_) {
    std::fprintf(stderr, "quenzar: playing without sound (%s)\n", lastError_.c_str());
    reported_ = true;
  }
  return nullptr;
}

}  // namespace win16
