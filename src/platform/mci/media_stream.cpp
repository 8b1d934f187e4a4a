#include "mci/media_stream.h"

#include <filesystem>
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
  if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) return MCIERR_INVALID_FILE;
  FormatPtr format(raw);
  if (avformat_find_stream_info(format.get(), nullptr) < 0) return MCIERR_INVALID_FILE;
  out = std::move(format);
  return 0;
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
  if (avcodec_parameters_to_context(opened.codec.get(), opened.stream()->codecpar) < 0)
    return MCIERR_INVALID_FILE;
  opened.codec->pkt_timebase = opened.stream()->time_base;
  // The library's own threads (one per core) keep sequential stepping at full speed; frames
  // still come out one per request, in presentation order.
  opened.codec->thread_count = 0;
  if (avcodec_open2(opened.codec.get(), decoder, nullptr) < 0) return MCIERR_CANNOT_LOAD_DRIVER;

  // Streams other than ours are not read at all.
  for (unsigned i = 0; i < opened.format->nb_streams; ++i)
    if (static_cast<int>(i) != index) opened.format->streams[i]->discard = AVDISCARD_ALL;

  out = std::move(opened);
  return 0;
}

MCIERROR reopenFormat(const std::string& path, OpenedStream& stream) {
  FormatPtr format;
  if (const MCIERROR err = openFormat(path, format)) return err;
  if (stream.streamIndex >= static_cast<int>(format->nb_streams)) return MCIERR_INVALID_FILE;
  for (unsigned i = 0; i < format->nb_streams; ++i)
    if (static_cast<int>(i) != stream.streamIndex) format->streams[i]->discard = AVDISCARD_ALL;
  stream.format = std::move(format);
  return 0;
}

bool readStreamPacket(OpenedStream& stream, AVPacket& packet, bool keepEmpty) {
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

bool decodeNextFrame(OpenedStream& stream, AVPacket& packet, AVFrame& frame, bool& draining,
                     const std::function<void(AVPacket&)>& beforeSend) {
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
    if (beforeSend) beforeSend(packet);
    // A packet the codec rejects is damaged: it is skipped and decoding goes on.
    avcodec_send_packet(codec, &packet);
    av_packet_unref(&packet);
  }
}

}  // namespace win16::av
