// Opening one stream of a media file for decoding, with failures as MCI error numbers.
#pragma once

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

}  // namespace win16::av
