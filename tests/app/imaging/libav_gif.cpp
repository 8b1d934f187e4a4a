/*
 * Decodes a whole GIF file as one packet with FFmpeg's GIF decoder and returns the first frame as
 * r, g, b bytes per pixel, top row first. Any setup, send, receive or pixel-format failure leaves
 * a message in error and returns what was filled so far. The three deleters let unique_ptr release
 * the context, packet and frame on every return path.
 */
#include "libav_gif.h"

#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace quenzar::testing {
namespace {

// The libav free functions take a pointer to the pointer, so each deleter passes the address of
// its local copy.
struct CodecContextFree {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};

}  // namespace

LibavImage DecodeGifWithLibav(const std::vector<std::uint8_t>& file) {
  LibavImage image;
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_GIF);
  std::unique_ptr<AVCodecContext, CodecContextFree> context(avcodec_alloc_context3(codec));
  std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
  std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
  if (!codec || !context || !packet || !frame || avcodec_open2(context.get(), codec, nullptr) < 0 ||
      av_new_packet(packet.get(), static_cast<int>(file.size())) < 0) {
    image.error = "cannot set up the decoder";
    return image;
  }
  std::memcpy(packet->data, file.data(), file.size());
  if (avcodec_send_packet(context.get(), packet.get()) < 0) {
    image.error = "packet refused";
    return image;
  }
  // A null packet puts the decoder into draining, so a frame it holds back is still returned by
  // receive.
  avcodec_send_packet(context.get(), nullptr);
  if (avcodec_receive_frame(context.get(), frame.get()) < 0) {
    image.error = "no frame decoded";
    return image;
  }
  image.width = frame->width;
  image.height = frame->height;
  for (int y = 0; y < frame->height; ++y) {
    const std::uint8_t* row = frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0];
    for (int x = 0; x < frame->width; ++x) {
      std::uint32_t argb = 0;
      // In PAL8, data[1] holds the palette as 4-byte native-endian ARGB words. The memcpy reads a
      // whole word without alignment concerns, and the shifts then pick out red, green and blue.
      if (frame->format == AV_PIX_FMT_PAL8) {
        std::memcpy(&argb, frame->data[1] + 4 * row[x], 4);
      } else if (frame->format == AV_PIX_FMT_RGB32) {
        std::memcpy(&argb, row + 4 * x, 4);
      } else {
        image.error = "unexpected pixel format";
        return image;
      }
      image.rgb.push_back(static_cast<std::uint8_t>(argb >> 16));
      image.rgb.push_back(static_cast<std::uint8_t>(argb >> 8));
      image.rgb.push_back(static_cast<std::uint8_t>(argb));
    }
  }
  return image;
}

}  // namespace quenzar::testing
