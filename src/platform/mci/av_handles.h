// Owning handles for FFmpeg's objects, so every exit path frees what it opened.
#pragma once

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace win16::av {

// The FFmpeg free functions that take a pointer to a pointer are handed the address of the
// deleter's own copy, which they free and set to null.
struct FormatCloser {
  void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecFreer {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScaleFreer {
  // sws_freeContext takes the context itself and accepts null.
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct FilterFreer {
  void operator()(AVBSFContext* f) const { av_bsf_free(&f); }
};
struct ResampleFreer {
  void operator()(SwrContext* s) const { swr_free(&s); }
};

using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;
using ScalePtr = std::unique_ptr<SwsContext, ScaleFreer>;
using FilterPtr = std::unique_ptr<AVBSFContext, FilterFreer>;
using ResamplePtr = std::unique_ptr<SwrContext, ResampleFreer>;

// An allocation failure gives an empty handle, so callers must test it before use.
inline FramePtr makeFrame() { return FramePtr(av_frame_alloc()); }
inline PacketPtr makePacket() { return PacketPtr(av_packet_alloc()); }

}  // namespace win16::av
