/*
 * Decodes a file's audio stream into interleaved signed 16-bit stereo at whatever rate the reader
 * asks for. open finds the audio stream and measures its length. read decodes frames one at a time
 * and converts each through a resampler, which is rebuilt whenever the rate, sample format or
 * layout changes, then serves the converted samples from buffered. seek repositions the demuxer
 * backward and records how many source samples to drop, so output starts exactly at the time asked
 * for. positionMs is that start time plus the frames read since, and a change of read rate reseeks
 * to that position so no samples converted at the old rate are served.
 */
#include "mci/wave_decoder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "mci/media_stream.h"

namespace win16 {
struct WaveDecoder::State {
  std::string path;
  av::OpenedStream media;
  long durationMs = 0;
  std::int64_t startTs = 0;

  av::FramePtr frame = av::makeFrame();
  av::PacketPtr packet = av::makePacket();
  av::ResamplePtr resampler;
  int resamplerRate = 0;
  int resamplerInputRate = 0;
  int resamplerInputFormat = -1;
  // This layout is owned here: it is uninitialised before each copy and in the destructor.
  AVChannelLayout resamplerInputLayout{};

  // Holds kOutputChannels interleaved samples per frame; bufferedAt counts samples, not frames.
  std::vector<std::int16_t> buffered;  // converted samples not yet read
  std::size_t bufferedAt = 0;
  std::int64_t skipSourceSamples = 0;  // still to drop after a seek, at the source rate
  std::int64_t nextSourceSample = 0;   // where the next decoded frame is expected to start
  long startMs = 0;                    // position of the first sample after the last seek
  std::int64_t framesRead = 0;         // output frames read since then
  // Zero until the first read, which is when positionMs starts counting read frames.
  int readRate = 0;
  bool draining = false;
  bool ended = false;

  ~State() { av_channel_layout_uninit(&resamplerInputLayout); }

  AVStream* stream() const { return media.stream(); }
  int rate() const { return media.codec->sample_rate; }

  void measureDuration();
  bool prepareResampler(int outputRate);
  void convertFrame(int outputRate);
  void flushResampler(int outputRate);
};

void WaveDecoder::State::measureDuration() {
  AVStream* s = stream();
  // Stream timestamps are measured from startTs, so positions count from the clip's start.
  startTs = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
  if (s->duration != AV_NOPTS_VALUE && s->duration > 0) {
    durationMs = static_cast<long>(av_rescale_q(s->duration, s->time_base, AVRational{1, 1000}));
  } else if (media.format->duration != AV_NOPTS_VALUE && media.format->duration > 0) {
    // Container durations are in AV_TIME_BASE units (microseconds); for example, 2,500,000 becomes
    // 2500 ms.
    durationMs = static_cast<long>(media.format->duration / (AV_TIME_BASE / 1000));
  } else {
    // No header gives it: add up the packets once.
    std::int64_t total = 0;
    while (av::readStreamPacket(media, *packet)) total += packet->duration;
    av_packet_unref(packet.get());
    durationMs = static_cast<long>(av_rescale_q(total, s->time_base, AVRational{1, 1000}));
    // The packet scan read to the end, so the stream is rewound to its start for decoding.
    av_seek_frame(media.format.get(), media.streamIndex, startTs, AVSEEK_FLAG_BACKWARD);
  }
}

bool WaveDecoder::State::prepareResampler(int outputRate) {
  // The resampler is kept while the output rate and the frame's input rate, format and layout all
  // match. Any change rebuilds it, losing its history.
  if (resampler && resamplerRate == outputRate && resamplerInputRate == frame->sample_rate &&
      resamplerInputFormat == frame->format && av_channel_layout_compare(&resamplerInputLayout, &frame->ch_layout) == 0)
    return true;
  resampler.reset();
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  SwrContext* made = nullptr;
  // Output is always S16 stereo at outputRate, whatever the source.
  if (swr_alloc_set_opts2(&made, &stereo, AV_SAMPLE_FMT_S16, outputRate, &frame->ch_layout,
                          static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr) < 0)
    return false;
  resampler.reset(made);
  // A mono sound plays at full level on both sides, not 3 dB down as a centre channel would.
  if (frame->ch_layout.nb_channels == 1) {
    const double bothSides[kOutputChannels] = {1.0, 1.0};
    swr_set_matrix(made, bothSides, 1);
  }
  // When init fails the resampler is left null, so the frame is dropped and the next frame tries
  // again.
  if (swr_init(made) < 0) {
    resampler.reset();
    return false;
  }
  resamplerRate = outputRate;
  resamplerInputRate = frame->sample_rate;
  resamplerInputFormat = frame->format;
  av_channel_layout_uninit(&resamplerInputLayout);
  av_channel_layout_copy(&resamplerInputLayout, &frame->ch_layout);
  return true;
}

// Converts the decoded frame, less any samples before the seek target, into `buffered`.
void WaveDecoder::State::convertFrame(int outputRate) {
  // The frame's start in source samples from the clip's start; for example, 0.5 s past startTs at
  // 44100 Hz gives 22050. Without a timestamp it follows on from the previous frame's end.
  const std::int64_t frameStart = frame->best_effort_timestamp != AV_NOPTS_VALUE
                                      ? av_rescale_q(frame->best_effort_timestamp - startTs, stream()->time_base,
                                                     AVRational{1, std::max(1, frame->sample_rate)})
                                      : nextSourceSample;
  nextSourceSample = frameStart + frame->nb_samples;
  std::int64_t drop = 0;
  // Example: a skip target of 22100 with a 1024-sample frame starting at 22050 drops 50. A frame
  // lying wholly before the target returns before touching the resampler.
  if (skipSourceSamples > frameStart) drop = std::min<std::int64_t>(skipSourceSamples - frameStart, frame->nb_samples);
  if (drop == frame->nb_samples) return;
  if (!prepareResampler(outputRate)) return;

  // Skipped samples still pass through the resampler (it keeps history); their output goes.
  const int capacity = swr_get_out_samples(resampler.get(), frame->nb_samples);
  if (capacity <= 0) return;
  std::vector<std::int16_t> converted(static_cast<std::size_t>(capacity) * kOutputChannels);
  std::uint8_t* outPlanes[1] = {reinterpret_cast<std::uint8_t*>(converted.data())};
  const int made = swr_convert(resampler.get(), outPlanes, capacity,
                               const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
  if (made <= 0) return;
  // Dropped samples are rescaled to the output rate, so 50 at 44100 Hz becomes 25 at 22050 Hz, and
  // never more than were made.
  const auto dropOut = static_cast<std::size_t>(
      std::min<std::int64_t>(made, av_rescale(drop, outputRate, std::max(1, frame->sample_rate))));
  buffered.insert(buffered.end(), converted.begin() + dropOut * kOutputChannels,
                  converted.begin() + static_cast<std::size_t>(made) * kOutputChannels);
}

void WaveDecoder::State::flushResampler(int outputRate) {
  // Only a resampler already running at this rate is drained; it releases the samples it still
  // holds at the stream's end.
  if (!resampler || resamplerRate != outputRate) return;
  const int capacity = swr_get_out_samples(resampler.get(), 0);
  if (capacity <= 0) return;
  std::vector<std::int16_t> converted(static_cast<std::size_t>(capacity) * kOutputChannels);
  std::uint8_t* outPlanes[1] = {reinterpret_cast<std::uint8_t*>(converted.data())};
  const int made = swr_convert(resampler.get(), outPlanes, capacity, nullptr, 0);
  if (made > 0)
    buffered.insert(buffered.end(), converted.begin(),
                    converted.begin() + static_cast<std::size_t>(made) * kOutputChannels);
}

WaveDecoder::WaveDecoder() = default;
WaveDecoder::~WaveDecoder() = default;
WaveDecoder::WaveDecoder(WaveDecoder&&) noexcept = default;
WaveDecoder& WaveDecoder::operator=(WaveDecoder&&) noexcept = default;

MCIERROR WaveDecoder::open(const std::string& path) {
  close();
  auto state = std::make_unique<State>();
  if (!state->frame || !state->packet) return MCIERR_OUT_OF_MEMORY;
  state->path = path;
  if (const MCIERROR err = av::openStream(path, AVMEDIA_TYPE_AUDIO, state->media)) return err;
  if (state->rate() <= 0 || state->media.codec->ch_layout.nb_channels <= 0) return MCIERR_INVALID_FILE;
  state->measureDuration();
  // state_ is set only after every step succeeds, so a failed open leaves the decoder closed by
  // the close() above.
  state_ = std::move(state);
  return 0;
}

void WaveDecoder::close() { state_.reset(); }
bool WaveDecoder::isOpen() const { return state_ != nullptr; }
long WaveDecoder::durationMs() const { return state_ ? state_->durationMs : 0; }
int WaveDecoder::sourceRate() const { return state_ ? state_->rate() : 0; }
int WaveDecoder::sourceChannels() const { return state_ ? state_->media.codec->ch_layout.nb_channels : 0; }

long WaveDecoder::positionMs() const {
  if (!state_) return 0;
  if (state_->readRate <= 0) return state_->startMs;
  // Example: startMs 1000 with 22050 frames read at 44100 Hz gives 1500.
  return state_->startMs + static_cast<long>(state_->framesRead * 1000 / state_->readRate);
}

MCIERROR WaveDecoder::seek(long ms) {
  if (!state_) return MCIERR_DEVICE_NOT_READY;
  State& s = *state_;
  if (ms < 0 || ms > s.durationMs) return MCIERR_OUTOFRANGE;
  const std::int64_t ts = s.startTs + av_rescale_q(ms, AVRational{1, 1000}, s.stream()->time_base);
  avcodec_flush_buffers(s.media.codec.get());
  // When the demuxer seek fails, reopening the file is tried; the seek is an error only if that
  // fails too.
  if (av_seek_frame(s.media.format.get(), s.media.streamIndex, ts, AVSEEK_FLAG_BACKWARD) < 0 &&
      av::reopenFormat(s.path, s.media) != 0)
    return MCIERR_HARDWARE;
  // The old resampler's history is from before the seek and must not reach the new output.
  s.resampler.reset();
  s.buffered.clear();
  s.bufferedAt = 0;
  // The skip counts source samples from the clip's start: 1500 ms at 44100 Hz is 66150, and
  // convertFrame drops everything before that.
  s.skipSourceSamples = av_rescale(ms, s.rate(), 1000);
  s.nextSourceSample = 0;
  s.startMs = ms;
  s.framesRead = 0;
  s.draining = false;
  s.ended = false;
  return 0;
}

std::size_t WaveDecoder::read(std::int16_t* out, std::size_t frames, int rate) {
  if (!state_ || !out || rate <= 0) return 0;
  State& s = *state_;
  if (s.readRate != rate) {
    // Samples already converted are at the old rate: convert again from where reading stands.
    if (s.readRate > 0) seek(std::min(positionMs(), s.durationMs));
    s.readRate = rate;
  }
  std::size_t written = 0;
  while (written < frames) {
    const std::size_t available = (s.buffered.size() - s.bufferedAt) / kOutputChannels;
    if (available > 0) {
      const std::size_t take = std::min(available, frames - written);
      std::copy_n(s.buffered.begin() + static_cast<std::ptrdiff_t>(s.bufferedAt), take * kOutputChannels,
                  out + written * kOutputChannels);
      s.bufferedAt += take * kOutputChannels;
      written += take;
      continue;
    }
    // Emptied before more decoding, so the vector holds only one frame's output at a time.
    s.buffered.clear();
    s.bufferedAt = 0;
    if (s.ended) break;
    if (av::decodeNextFrame(s.media, *s.packet, *s.frame, s.draining)) {
      s.convertFrame(rate);
    } else {
      // When no more frames come, the resampler's remaining output is flushed once. ended then
      // stops decoding, and the loop serves that output before breaking.
      s.flushResampler(rate);
      s.ended = true;
    }
  }
  // Only frames actually delivered count toward positionMs.
  s.framesRead += static_cast<std::int64_t>(written);
  return written;
}

}  // namespace win16
