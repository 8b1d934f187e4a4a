// One stream of a media file opened for decoding, with failures as MCI error numbers, and the
// read and decode loops the engines share.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "mci/av_handles.h"
#include "win16/mci.h"

namespace win16::av {

struct OpenedStream {
  FormatPtr format;
  CodecPtr codec;
  int streamIndex = -1;
  // Rewrites packets on their way out of the demuxer: MPEG-4 with packed B-frames (a B picture
  // stored with the picture before it, then a placeholder) is unpacked into one picture a
  // packet, so every packet carries the picture it is stamped for. Null when not needed.
  FilterPtr filter;

  AVStream* stream() const { return format->streams[streamIndex]; }
};

// Opens `path`, finds its best stream of `type` and opens a decoder for it. Answers 0, or
// MCIERR_FILE_NOT_FOUND, MCIERR_INVALID_FILE (not a media file, no such stream, bad header),
// MCIERR_CANNOT_LOAD_DRIVER (no decoder for the codec) or MCIERR_OUT_OF_MEMORY.
MCIERROR openStream(const std::string& path, AVMediaType type, OpenedStream& out);

// The fewest bytes an uncompressed picture of these parameters holds (rows unpadded, at the
// stream's bits a pixel, palette aside); 0 for coded streams.
std::int64_t leastRawPictureBytes(const AVCodecParameters& parameters);

// Moves the demuxer to the frame at or before `timestamp` (in the stream's time base) and
// forgets what the packet filter held. False when the demuxer cannot seek.
bool seekStream(OpenedStream& stream, std::int64_t timestamp);

// Reopens the same file, for demuxers that cannot seek back to the start.
MCIERROR reopenFormat(const std::string& path, OpenedStream& stream);

// The next packet of the stream into `packet`. Empty packets are skipped unless `keepEmpty`
// (sent to a codec, one would drain it). False at the end of the file, or after read errors
// that do not stop.
bool readStreamPacket(OpenedStream& stream, AVPacket& packet, bool keepEmpty = false);

// The codec's next frame into `frame`, feeding it packets as it asks and draining it after the
// last; `draining` carries that across calls and is cleared with each codec flush.
// `beforeSend` may amend a packet before the codec sees it, or answer false to keep it from the
// codec (a packet known to be damaged). False at the end of the stream.
bool decodeNextFrame(OpenedStream& stream, AVPacket& packet, AVFrame& frame, bool& draining,
                     const std::function<bool(AVPacket&)>& beforeSend = nullptr);

}  // namespace win16::av
