// One stream of a media file opened for decoding, with failures as MCI error numbers, and the
// read and decode loops the engines share.
#pragma once

#include <functional>
#include <string>

#include "mci/av_handles.h"
#include "win16/mci.h"

namespace win16::av {

struct OpenedStream {
  FormatPtr format;
  CodecPtr codec;
  int streamIndex = -1;

  AVStream* stream() const { return format->streams[streamIndex]; }
};

// Opens `path`, finds its best stream of `type` and opens a decoder for it. Answers 0, or
// MCIERR_FILE_NOT_FOUND, MCIERR_INVALID_FILE (not a media file, no such stream, bad header),
// MCIERR_CANNOT_LOAD_DRIVER (no decoder for the codec) or MCIERR_OUT_OF_MEMORY.
MCIERROR openStream(const std::string& path, AVMediaType type, OpenedStream& out);

// Reopens the same file, for demuxers that cannot seek back to the start.
MCIERROR reopenFormat(const std::string& path, OpenedStream& stream);

// The next packet of the stream into `packet`. Empty packets are skipped unless `keepEmpty`
// (sent to a codec, one would drain it). False at the end of the file, or after read errors
// that do not stop.
bool readStreamPacket(OpenedStream& stream, AVPacket& packet, bool keepEmpty = false);

// The codec's next frame into `frame`, feeding it packets as it asks and draining it after the
// last; `draining` carries that across calls and is cleared with each codec flush.
// `beforeSend` may amend a packet before the codec sees it. False at the end of the stream.
bool decodeNextFrame(OpenedStream& stream, AVPacket& packet, AVFrame& frame, bool& draining,
                     const std::function<void(AVPacket&)>& beforeSend = nullptr);

}  // namespace win16::av
