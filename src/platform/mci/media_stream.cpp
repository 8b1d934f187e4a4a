#include "mci/media_stream.h"

#include <algorithm>
#include <filesystem>
#include <thread>

extern "C" {
#include <libavutil/pixdesc.h>
}
#include <system_error>

namespace win16::av {
namespace {

// Read or decode errors in a row after which a damaged file counts as ended.
constexpr int kMaxErrorsInARow = 16;

// The libraries report damaged input on stderr; damaged input is expected here and answered
// with an error code, so only their fatal messages are let through.
void quietLibraryLogging() {
  if (av_log_get_level() > AV_LOG_FATAL) av_log_set_level(AV_LOG_FATAL);
}

MCIERROR openFormat(const std::string& path, FormatPtr& out) {
  AVFormatContext* raw = nullptr;
  if (avformat_open_input(&raw, fileUrl(path).c_str(), nullptr, nullptr) < 0) return MCIERR_INVALID_FILE;
  FormatPtr format(raw);
  if (avformat_find_stream_info(format.get(), nullptr) < 0) return MCIERR_INVALID_FILE;
  out = std::move(format);
  return 0;
}

// Packed B-frames are unpacked by FFmpeg's own filter, which leaves other streams alone.
FilterPtr packetFilterFor(const AVStream& stream) {
  if (stream.codecpar->codec_id != AV_CODEC_ID_MPEG4) return nullptr;
  const AVBitStreamFilter* unpack = av_bsf_get_by_name("mpeg4_unpack_bframes");
  AVBSFContext* raw = nullptr;
  if (!unpack || av_bsf_alloc(unpack, &raw) < 0) return nullptr;
  FilterPtr filter(raw);
  if (avcodec_parameters_copy(filter->par_in, stream.codecpar) < 0) return nullptr;
  filter->time_base_in = stream.time_base;
  if (av_bsf_init(filter.get()) < 0) return nullptr;
  return filter;
}

// The demuxer's next packet of the stream, as readStreamPacket answers it but unfiltered.
bool readDemuxedPacket(OpenedStream& stream, AVPacket& packet, bool keepEmpty) {
  AVFormatContext* format = stream.format.get();
  int errorsInARow = 0;
  for (;;) {
    av_packet_unref(&packet);
    const int r = av_read_frame(format, &packet);
    if (r < 0) {
      if (r == AVERROR_EOF || (format->pb && avio_feof(format->pb))) return false;
      if (++errorsInARow > kMaxErrorsInARow) return false;
      continue;
    }
    errorsInARow = 0;
    if (packet.stream_index == stream.streamIndex && (keepEmpty || packet.size > 0)) return true;
  }
}

}  // namespace

MCIERROR openStream(const std::string& path, AVMediaType type, OpenedStream& out) {
  quietLibraryLogging();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return MCIERR_FILE_NOT_FOUND;

  OpenedStream opened;
  if (const MCIERROR err = openFormat(path, opened.format)) return err;

  const AVCodec* decoder = nullptr;
  const int index = av_find_best_stream(opened.format.get(), type, -1, -1, &decoder, 0);
  if (index == AVERROR_DECODER_NOT_FOUND) return MCIERR_CANNOT_LOAD_DRIVER;
  if (index < 0 || !decoder) return MCIERR_INVALID_FILE;
  opened.streamIndex = index;

  opened.codec.reset(avcodec_alloc_context3(decoder));
  if (!opened.codec) return MCIERR_OUT_OF_MEMORY;
  if (avcodec_parameters_to_context(opened.codec.get(), opened.stream()->codecpar) < 0) return MCIERR_INVALID_FILE;
  opened.codec->pkt_timebase = opened.stream()->time_base;
  // A video decoder runs the library's frame threads, one per core up to four (each holds a
  // frame of its own), beside the video device's own decode-ahead worker. Where the export writes
  // cheap files the decoding is what it waits for: BMP from a 720x405 MPEG-4 clip took 14 % less
  // time, from 1920x1080 a third less, for 3 MB more at most; where the writers are the load (GIF)
  // the time stays the same within 1 %, for 1-3 % more CPU.
  opened.codec->thread_count =
      type == AVMEDIA_TYPE_VIDEO ? static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u)) : 1;
  if (avcodec_open2(opened.codec.get(), decoder, nullptr) < 0) return MCIERR_CANNOT_LOAD_DRIVER;

  // Streams other than ours are not read at all.
  for (unsigned i = 0; i < opened.format->nb_streams; ++i)
    if (static_cast<int>(i) != index) opened.format->streams[i]->discard = AVDISCARD_ALL;

  if (type == AVMEDIA_TYPE_VIDEO) opened.filter = packetFilterFor(*opened.stream());
  out = std::move(opened);
  return 0;
}

std::int64_t leastRawPictureBytes(const AVCodecParameters& parameters) {
  if (parameters.codec_id != AV_CODEC_ID_RAWVIDEO || parameters.width <= 0 || parameters.height <= 0) return 0;
  int bits = parameters.bits_per_coded_sample;
  if (bits <= 0) {
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(parameters.format));
    bits = format ? av_get_bits_per_pixel(format) : 0;
  }
  return (std::int64_t{parameters.width} * bits + 7) / 8 * parameters.height;
}

bool seekStream(OpenedStream& stream, std::int64_t timestamp) {
  if (stream.filter) av_bsf_flush(stream.filter.get());
  return av_seek_frame(stream.format.get(), stream.streamIndex, timestamp, AVSEEK_FLAG_BACKWARD) >= 0;
}

MCIERROR reopenFormat(const std::string& path, OpenedStream& stream) {
  FormatPtr format;
  if (const MCIERROR err = openFormat(path, format)) return err;
  if (stream.streamIndex >= static_cast<int>(format->nb_streams)) return MCIERR_INVALID_FILE;
  for (unsigned i = 0; i < format->nb_streams; ++i)
    if (static_cast<int>(i) != stream.streamIndex) format->streams[i]->discard = AVDISCARD_ALL;
  stream.format = std::move(format);
  if (stream.filter) av_bsf_flush(stream.filter.get());
  return 0;
}

bool readStreamPacket(OpenedStream& stream, AVPacket& packet, bool keepEmpty) {
  AVBSFContext* filter = stream.filter.get();
  if (!filter) return readDemuxedPacket(stream, packet, keepEmpty);
  for (;;) {
    const int r = av_bsf_receive_packet(filter, &packet);
    if (r == 0) {
      if (keepEmpty || packet.size > 0) return true;
      av_packet_unref(&packet);
      continue;
    }
    if (r != AVERROR(EAGAIN)) return false;  // the end, or a filter that failed for good
    if (!readDemuxedPacket(stream, packet, keepEmpty)) {
      av_bsf_send_packet(filter, nullptr);
      continue;
    }
    // Empty packets (repeated frames) go round the filter, which has no use for them.
    if (packet.size == 0) return true;
    // A packet the filter rejects is damaged: it is skipped.
    if (av_bsf_send_packet(filter, &packet) < 0) av_packet_unref(&packet);
  }
}

bool decodeNextFrame(OpenedStream& stream, AVPacket& packet, AVFrame& frame, bool& draining,
                     const std::function<bool(AVPacket&)>& beforeSend) {
  AVCodecContext* codec = stream.codec.get();
  int errorsInARow = 0;
  for (;;) {
    const int r = avcodec_receive_frame(codec, &frame);
    if (r == 0) return true;
    if (r == AVERROR_EOF) return false;
    if (r != AVERROR(EAGAIN)) {
      if (++errorsInARow > kMaxErrorsInARow) return false;
      continue;
    }
    if (draining) return false;
    if (!readStreamPacket(stream, packet)) {
      avcodec_send_packet(codec, nullptr);
      draining = true;
      continue;
    }
    // A packet the codec rejects is damaged: it is skipped and decoding goes on.
    if (!beforeSend || beforeSend(packet)) avcodec_send_packet(codec, &packet);
    av_packet_unref(&packet);
  }
}

}  // namespace win16::av
