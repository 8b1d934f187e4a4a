/*
 * Builds test media files. Raw AVI, WAV, MIDI and RMI files are laid out byte by byte with
 * ByteWriter; compressed clips and a clip with sound go through libavcodec and libavformat. Each
 * pattern frame shows its own frame number as a grid of bright and dark cells (patternCellLit),
 * which readFramePattern reads back from decoded pixels so a test can tell which frame it got.
 * Failures throw std::runtime_error through check. The one exception is encodeClip, which answers
 * false when its encoder is missing.
 */
#include "media_fixtures.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <stdexcept>

#include "mci/av_handles.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace quenzar::testing {
namespace {

// Little-endian byte building with RIFF chunks whose sizes are filled in when they close.
class ByteWriter {
 public:
  void u8(std::uint8_t v) { bytes.push_back(v); }
  void le16(std::uint32_t v) {
    u8(v & 0xFF);
    u8((v >> 8) & 0xFF);
  }
  void le32(std::uint32_t v) {
    le16(v & 0xFFFF);
    le16(v >> 16);
  }
  // The big-endian writers serve only the MIDI headers, which are big-endian unlike RIFF.
  void be16(std::uint32_t v) {
    u8((v >> 8) & 0xFF);
    u8(v & 0xFF);
  }
  void be32(std::uint32_t v) {
    be16(v >> 16);
    be16(v & 0xFFFF);
  }
  void fourcc(const char* f) { bytes.insert(bytes.end(), f, f + 4); }
  void append(const std::vector<std::uint8_t>& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
  // Starts a chunk (or a LIST/RIFF with its type); answers where its size goes.
  std::size_t open(const char* id, const char* type = nullptr) {
    fourcc(id);
    const std::size_t at = bytes.size();
    le32(0);
    if (type) fourcc(type);
    return at;
  }
  void close(std::size_t at) {
    // The size counts everything after the size field, a type fourcc included. For example, a
    // chunk whose size sits at offset 20 and that got 56 bytes ends at 80, giving 80 - 20 - 4 =
    // 56. An odd size gets one pad byte after the chunk that is not counted in it, as RIFF
    // requires.
    const std::uint32_t size = static_cast<std::uint32_t>(bytes.size() - at - 4);
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(size >> (8 * i));
    if (size & 1) u8(0);
  }
  std::vector<std::uint8_t> bytes;
};

struct CellGeometry {
  int column, row;
};

// Maps a pixel to its grid cell by x * kPatternColumns / width; the clamp keeps the result inside
// the grid.
CellGeometry cellAt(int x, int y, int width, int height) {
  return {std::min(x * kPatternColumns / width, kPatternColumns - 1),
          std::min(y * kPatternRows / height, kPatternRows - 1)};
}

// Top-down rows of 3 bytes per pixel (B, G, R) of a frame, stride width * 3.
std::vector<std::uint8_t> patternBgr(int frame, int width, int height) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Rgb c = patternCellLit(frame, x, y, width, height) ? kBrightCell : kDarkCell;
      std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
      p[0] = c.blue;
      p[1] = c.green;
      p[2] = c.red;
    }
  return pixels;
}

// An output file's context: closed and freed, unlike a demuxer's.
struct OutputFormatFreer {
  // Closing pb only when it is set lets the same deleter free a context whose file was never
  // opened.
  void operator()(AVFormatContext* c) const {
    if (c->pb) avio_closep(&c->pb);
    avformat_free_context(c);
  }
};

// Every fixture failure ends here as a runtime_error carrying the step's name.
void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("media fixture: ") + what);
}

// Gives an empty name for a value outside the three cases.
const char* encoderName(VideoCodec codec) {
  switch (codec) {
    case VideoCodec::Mpeg4: return "mpeg4";
    case VideoCodec::Mjpeg: return "mjpeg";
    case VideoCodec::H264: return "libx264";
  }
  return "";
}

constexpr std::uint8_t kStartCode[] = {0, 0, 1};
constexpr std::uint8_t kVopStartCode = 0xB6;

// Where the first picture (VOP) header of an MPEG-4 packet starts, or its size.
std::size_t firstVop(const std::vector<std::uint8_t>& data) {
  // Scans for 00 00 01 B6; the bound i + 3 < size keeps all four bytes inside the data.
  for (std::size_t i = 0; i + 3 < data.size(); ++i)
    if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1 && data[i + 3] == kVopStartCode) return i;
  return data.size();
}

// The first picture's coding type: 0 I, 1 P, 2 B, 3 S; -1 when there is none.
int vopType(const std::vector<std::uint8_t>& data) {
  const std::size_t at = firstVop(data);
  // The coding type is the top two bits of the byte after the start code. The check at + 4 < size
  // also covers the not-found case, where at equals the size.
  return at + 4 < data.size() ? data[at + 4] >> 6 : -1;
}

bool isBidirectionalVop(const std::vector<std::uint8_t>& data) { return vopType(data) == 2; }

// A P picture that is not coded: coding type 01, modulo_time_base 0, marker, a time increment
// of 0 in 5 bits (the encoder's resolution is the frame rate, 25 here), marker, vop_coded 0,
// then stuffing to the byte.
std::vector<std::uint8_t> notCodedVop() { return {0, 0, 1, kVopStartCode, 0x50, 0x4F}; }

// Repacks MPEG-4 packets in decode order (I P B P B ...) the DivX way: P+B in one chunk, then a
// placeholder; key pictures carry the user data that says the stream is packed.
std::vector<std::vector<std::uint8_t>> packBFrames(std::vector<std::vector<std::uint8_t>> packets) {
  static const std::string kPackedUserData = "DivX503b1393p";
  std::vector<std::vector<std::uint8_t>> chunks;
  // Worked through for decode order I0 P2 B1 P4 B3, the chunks are: I0 with the user data, P2+B1,
  // a placeholder, P4+B3, a placeholder. That is five chunks for five packets, so each chunk fills
  // one frame slot.
  for (std::size_t i = 0; i < packets.size(); ++i) {
    std::vector<std::uint8_t> chunk = std::move(packets[i]);
    // Only the first chunk gets the user data, inserted just before its first VOP so any headers
    // ahead of it stay first.
    if (chunks.empty()) {
      std::vector<std::uint8_t> userData(std::begin(kStartCode), std::end(kStartCode));
      userData.push_back(0xB2);
      userData.insert(userData.end(), kPackedUserData.begin(), kPackedUserData.end());
      chunk.insert(chunk.begin() + static_cast<std::ptrdiff_t>(firstVop(chunk)), userData.begin(), userData.end());
    }
    // A B packet is appended to the packet before it and then skipped by ++i, so it is never
    // emitted on its own.
    const bool bFollows = i + 1 < packets.size() && isBidirectionalVop(packets[i + 1]);
    if (bFollows) chunk.insert(chunk.end(), packets[i + 1].begin(), packets[i + 1].end());
    chunks.push_back(std::move(chunk));
    if (bFollows) {
      chunks.push_back(notCodedVop());
      ++i;
    }
  }
  return chunks;
}

}  // namespace

// The first two members equal the index and the third is 255 minus it, so all 256 entries differ;
// the 8-bit raw AVI palette is built from these.
Rgb fixturePaletteEntry(int index) {
  const auto i = static_cast<std::uint8_t>(index);
  return {i, i, static_cast<std::uint8_t>(255 - i)};
}

// Bit row * kPatternColumns + column of the frame number decides each cell, so the grid spells the
// frame number in binary in row-major order. Frame 5 lights cells 0 and 2 and leaves the rest
// dark.
bool patternCellLit(int frame, int x, int y, int width, int height) {
  const CellGeometry cell = cellAt(x, y, width, height);
  return (frame >> (cell.row * kPatternColumns + cell.column)) & 1;
}

// Samples one pixel per cell from a 4-bytes-per-pixel image and computes luma as (3R + 6G + B) /
// 10. Above 150 the cell is lit and 90 or less it is dark; anything in between makes the whole
// read -1 rather than a guess. Grey 128 gives 128 and fails, while white gives 255.
int readFramePattern(const std::uint8_t* bgrx, int width, int height, std::ptrdiff_t stride) {
  int frame = 0;
  for (int row = 0; row < kPatternRows; ++row)
    for (int column = 0; column < kPatternColumns; ++column) {
      // Column c is sampled at (2c + 1) * width / (2 * kPatternColumns), the cell centre, which
      // keeps samples away from cell borders.
      const int x = (2 * column + 1) * width / (2 * kPatternColumns);
      const int y = (2 * row + 1) * height / (2 * kPatternRows);
      const std::uint8_t* p = bgrx + y * stride + x * 4;
      const int luma = (p[2] * 3 + p[1] * 6 + p[0]) / 10;
      if (luma > 150)
        frame |= 1 << (row * kPatternColumns + column);
      else if (luma > 90)
        return -1;
    }
  return frame;
}

// Writes one uncompressed video stream: header list, frames as 00db chunks, and an idx1 index that
// marks every frame as key. Frames listed in emptyFrames become zero-length chunks with size 0 in
// the index.
void writeRawAvi(const std::string& path, const ClipShape& shape, int bitsPerPixel,
                 const std::vector<int>& emptyFrames) {
  check(bitsPerPixel == 24 || bitsPerPixel == 8, "raw AVI is 24 or 8 bits");
  const int bytesPerPixel = bitsPerPixel / 8;
  // Rows are padded to 4 bytes. Width 10 gives 30 -> 32 bytes at 24 bits, and 10 -> 12 bytes at 8
  // bits.
  const std::uint32_t rowBytes = (shape.width * bytesPerPixel + 3) & ~3u;
  const std::uint32_t frameBytes = rowBytes * shape.height;
  const bool palettised = bitsPerPixel == 8;

  ByteWriter w;
  const std::size_t riff = w.open("RIFF", "AVI ");
  const std::size_t hdrl = w.open("LIST", "hdrl");
  const std::size_t avih = w.open("avih");
  // Microseconds per frame, so 25 fps gives 40000; the next field is the data rate in bytes per
  // second.
  w.le32(1000000 / shape.framesPerSecond);
  w.le32(frameBytes * shape.framesPerSecond);
  w.le32(0);
  w.le32(0x10);  // AVIF_HASINDEX
  w.le32(shape.frames);
  w.le32(0);
  w.le32(1);
  w.le32(frameBytes);
  w.le32(shape.width);
  w.le32(shape.height);
  for (int i = 0; i < 4; ++i) w.le32(0);
  w.close(avih);
  const std::size_t strl = w.open("LIST", "strl");
  const std::size_t strh = w.open("strh");
  w.fourcc("vids");
  w.fourcc("DIB ");
  w.le32(0);
  w.le16(0);
  w.le16(0);
  w.le32(0);
  w.le32(1);                      // scale
  w.le32(shape.framesPerSecond);  // rate
  w.le32(0);
  w.le32(shape.frames);
  w.le32(frameBytes);
  // Quality -1, then sample size 0 and the frame rectangle 0, 0, width, height.
  w.le32(0xFFFFFFFF);
  w.le32(0);
  w.le16(0);
  w.le16(0);
  w.le16(shape.width);
  w.le16(shape.height);
  w.close(strh);
  const std::size_t strf = w.open("strf");
  w.le32(40);
  w.le32(shape.width);
  w.le32(shape.height);  // positive: bottom-up rows
  w.le16(1);
  w.le16(bitsPerPixel);
  w.le32(0);  // BI_RGB
  w.le32(frameBytes);
  w.le32(0);
  w.le32(0);
  w.le32(palettised ? 256 : 0);
  w.le32(0);
  // 256 palette entries, each blue, green, red and a zero byte, taken from fixturePaletteEntry.
  if (palettised)
    for (int i = 0; i < 256; ++i) {
      const Rgb c = fixturePaletteEntry(i);
      w.u8(c.blue);
      w.u8(c.green);
      w.u8(c.red);
      w.u8(0);
    }
  w.close(strf);
  w.close(strl);
  w.close(hdrl);

  const std::size_t movi = w.open("LIST", "movi");
  // idx1 offsets count from the movi list's type fourcc, 4 bytes after its size field, and point
  // at each chunk's id.
  const std::size_t moviType = movi + 4;
  std::vector<std::uint32_t> offsets;
  std::vector<std::uint32_t> sizes;
  for (int f = 0; f < shape.frames; ++f) {
    offsets.push_back(static_cast<std::uint32_t>(w.bytes.size() - moviType));
    const bool empty = std::find(emptyFrames.begin(), emptyFrames.end(), f) != emptyFrames.end();
    sizes.push_back(empty ? 0 : frameBytes);
    const std::size_t chunk = w.open("00db");
    // Rows are stored bottom-up, so the last image row is written first; an empty frame starts at
    // -1 and writes no rows.
    for (int y = empty ? -1 : shape.height - 1; y >= 0; --y) {
      std::uint32_t written = 0;
      for (int x = 0; x < shape.width; ++x) {
        const bool lit = patternCellLit(f, x, y, shape.width, shape.height);
        if (palettised) {
          w.u8(lit ? kBrightIndex : kDarkIndex);
        } else {
          const Rgb c = lit ? kBrightCell : kDarkCell;
          w.u8(c.blue);
          w.u8(c.green);
          w.u8(c.red);
        }
        written += bytesPerPixel;
      }
      for (; written < rowBytes; ++written) w.u8(0);
    }
    w.close(chunk);
  }
  w.close(movi);
  const std::size_t idx1 = w.open("idx1");
  for (int f = 0; f < shape.frames; ++f) {
    w.fourcc("00db");
    w.le32(0x10);  // AVIIF_KEYFRAME
    w.le32(offsets[f]);
    w.le32(sizes[f]);
  }
  w.close(idx1);
  w.close(riff);
  writeBytes(path, w.bytes);
}

// Returns false only when the encoder isn't found; any later failure throws, and the owning
// pointers release the context, file and codec on the way out.
bool encodeClip(const std::string& path, VideoCodec codec, const ClipShape& shape, const EncodeOptions& options) {
  const AVCodec* encoder = avcodec_find_encoder_by_name(encoderName(codec));
  if (!encoder) return false;

  AVFormatContext* rawFormat = nullptr;
  check(avformat_alloc_output_context2(&rawFormat, nullptr, nullptr, path.c_str()) >= 0,
        "no container for this file name");
  std::unique_ptr<AVFormatContext, OutputFormatFreer> format(rawFormat);
  win16::av::CodecPtr context(avcodec_alloc_context3(encoder));
  check(context != nullptr, "codec context");

  // MJPEG gets the full-range 4:2:0 format and the other codecs the limited-range one.
  const AVPixelFormat pixelFormat = codec == VideoCodec::Mjpeg ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
  context->width = shape.width;
  context->height = shape.height;
  context->pix_fmt = pixelFormat;
  // Frame f gets pts f in this time base, so one tick is one frame.
  context->time_base = AVRational{1, shape.framesPerSecond};
  context->framerate = AVRational{shape.framesPerSecond, 1};
  context->gop_size = options.keyFrameInterval;
  context->max_b_frames = options.bFrames;
  context->thread_count = 1;
  if (codec == VideoCodec::H264) {
    av_opt_set(context->priv_data, "preset", "veryfast", 0);
    av_opt_set(context->priv_data, "crf", "18", 0);
    // For libx264 the B-frame count is also passed through its own option.
    av_opt_set_int(context->priv_data, "bf", options.bFrames, 0);
  } else {
    // A fine fixed quantiser keeps the cells clear of coding noise.
    context->flags |= AV_CODEC_FLAG_QSCALE;
    context->global_quality = FF_QP2LAMBDA * 3;
  }
  // This flag has to be set before avcodec_open2, so that the codec puts its headers in extradata
  // for containers that ask for them there.
  if (format->oformat->flags & AVFMT_GLOBALHEADER) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  check(avcodec_open2(context.get(), encoder, nullptr) >= 0, "open encoder");

  AVStream* stream = avformat_new_stream(format.get(), nullptr);
  check(stream != nullptr, "new stream");
  stream->time_base = context->time_base;
  stream->avg_frame_rate = context->framerate;
  check(avcodec_parameters_from_context(stream->codecpar, context.get()) >= 0, "parameters");
  check(avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0, "open output file");
  check(avformat_write_header(format.get(), nullptr) >= 0, "write header");

  win16::av::FramePtr frame = win16::av::makeFrame();
  win16::av::PacketPtr packet = win16::av::makePacket();
  frame->format = pixelFormat;
  frame->width = shape.width;
  frame->height = shape.height;
  check(av_frame_get_buffer(frame.get(), 0) >= 0, "frame buffer");
  // Both sides have the same size and use point sampling, so the scaler only converts BGR to the
  // encoder's YUV format.
  win16::av::ScalePtr scaler(sws_getContext(shape.width, shape.height, AV_PIX_FMT_BGR24, shape.width, shape.height,
                                            pixelFormat, SWS_POINT, nullptr, nullptr, nullptr));
  check(scaler != nullptr, "scaler");

  std::vector<std::vector<std::uint8_t>> held;  // packets to repack, in decode order
  // Sends one frame, or nullptr to flush, then writes every packet the encoder has ready. EAGAIN
  // means it wants more input and EOF that flushing is done. In packed mode the packets are only
  // copied out, in decode order, for repacking.
  auto drain = [&](const AVFrame* input) {
    check(avcodec_send_frame(context.get(), input) >= 0, "encode");
    for (;;) {
      const int r = avcodec_receive_packet(context.get(), packet.get());
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
      check(r >= 0, "encode");
      if (options.packedBFrames) {
        held.emplace_back(packet->data, packet->data + packet->size);
        continue;
      }
      av_packet_rescale_ts(packet.get(), context->time_base, stream->time_base);
      packet->stream_index = stream->index;
      check(av_interleaved_write_frame(format.get(), packet.get()) >= 0, "write packet");
    }
  };
  for (int f = 0; f < shape.frames; ++f) {
    check(av_frame_make_writable(frame.get()) >= 0, "writable frame");
    const std::vector<std::uint8_t> bgr = patternBgr(f, shape.width, shape.height);
    const std::uint8_t* source[1] = {bgr.data()};
    const int sourceStride[1] = {shape.width * 3};
    sws_scale(scaler.get(), source, sourceStride, 0, shape.height, frame->data, frame->linesize);
    frame->pts = f;
    drain(frame.get());
  }
  // Flushing releases the packets the encoder still holds back for B-frames.
  drain(nullptr);
  if (options.packedBFrames) {
    // The repacking handles MPEG-4 with one B picture between references, and anything else is
    // refused here.
    check(codec == VideoCodec::Mpeg4 && options.bFrames == 1, "packed B-frames need MPEG-4 and 1");
    const std::vector<std::vector<std::uint8_t>> chunks = packBFrames(std::move(held));
    for (std::size_t i = 0; i < chunks.size(); ++i) {
      check(av_new_packet(packet.get(), static_cast<int>(chunks[i].size())) >= 0, "packet");
      std::copy(chunks[i].begin(), chunks[i].end(), packet->data);
      packet->pts = packet->dts = static_cast<std::int64_t>(i);
      if (vopType(chunks[i]) == 0) packet->flags |= AV_PKT_FLAG_KEY;
      av_packet_rescale_ts(packet.get(), context->time_base, stream->time_base);
      packet->stream_index = stream->index;
      check(av_interleaved_write_frame(format.get(), packet.get()) >= 0, "write packet");
    }
  }
  check(av_write_trailer(format.get()) >= 0, "write trailer");
  return true;
}

namespace {
long long soundFramesIn(long ms, int rate) { return static_cast<long long>(ms) * rate / 1000; }
}  // namespace

// Writes a 32x24 raw AVI of grey frames (every byte 128) with a mono 16-bit 440 Hz tone; each
// frame is followed by its 40 ms of sound.
void writeClipWithSound(const std::string& path, int frames, int sampleRate) {
  constexpr int kWidth = 32, kHeight = 24, kFps = 25;
  AVFormatContext* rawOut = nullptr;
  check(avformat_alloc_output_context2(&rawOut, nullptr, "avi", path.c_str()) >= 0, "clip with sound");
  std::unique_ptr<AVFormatContext, OutputFormatFreer> format(rawOut);
  AVFormatContext* out = format.get();
  AVStream* video = avformat_new_stream(out, nullptr);
  video->time_base = {1, kFps};
  video->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
  video->codecpar->codec_id = AV_CODEC_ID_RAWVIDEO;
  video->codecpar->format = AV_PIX_FMT_BGR24;
  video->codecpar->width = kWidth;
  video->codecpar->height = kHeight;
  video->codecpar->bits_per_coded_sample = 24;  // what tells a raw AVI frame's layout
  AVStream* audio = avformat_new_stream(out, nullptr);
  audio->time_base = {1, sampleRate};
  audio->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
  audio->codecpar->codec_id = AV_CODEC_ID_PCM_S16LE;
  audio->codecpar->format = AV_SAMPLE_FMT_S16;
  audio->codecpar->sample_rate = sampleRate;
  av_channel_layout_default(&audio->codecpar->ch_layout, 1);
  audio->codecpar->bits_per_coded_sample = 16;
  audio->codecpar->block_align = 2;
  // Mono 16-bit samples, so the bit rate is 16 bits times the sample rate.
  audio->codecpar->bit_rate = sampleRate * 16;
  check(avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0, "clip with sound");
  check(avformat_write_header(out, nullptr) >= 0, "clip with sound");

  win16::av::PacketPtr owned = win16::av::makePacket();
  AVPacket* packet = owned.get();
  for (int i = 0; i < frames; ++i) {
    check(av_new_packet(packet, kWidth * kHeight * 3) >= 0, "clip with sound");
    std::fill_n(packet->data, packet->size, std::uint8_t{128});
    packet->stream_index = video->index;
    packet->pts = packet->dts = i;
    packet->duration = 1;
    packet->flags |= AV_PKT_FLAG_KEY;
    // Rescaling matters only if the muxer changed the stream's time base when writing the header.
    av_packet_rescale_ts(packet, {1, kFps}, video->time_base);
    check(av_interleaved_write_frame(out, packet) >= 0, "clip with sound");

    // Each span is cut from the frame's start and end milliseconds, so consecutive spans meet with
    // no gap. At 44100 Hz frame 0 covers samples 0 to 1764, and frame 1 starts at 1764.
    const long long first = soundFramesIn(i * 1000 / kFps, sampleRate);
    const long long end = soundFramesIn((i + 1) * 1000 / kFps, sampleRate);
    check(av_new_packet(packet, static_cast<int>(end - first) * 2) >= 0, "clip with sound");
    auto* samples = reinterpret_cast<std::int16_t*>(packet->data);
    for (long long s = first; s < end; ++s) {
      // Phase comes from the absolute sample index, so the tone carries on smoothly from packet to
      // packet.
      const double phase = 2.0 * std::numbers::pi * 440.0 * static_cast<double>(s) / sampleRate;
      samples[s - first] = static_cast<std::int16_t>(std::lround(12000.0 * std::sin(phase)));
    }
    packet->stream_index = audio->index;
    packet->pts = packet->dts = first;
    packet->duration = end - first;
    packet->flags |= AV_PKT_FLAG_KEY;
    av_packet_rescale_ts(packet, {1, sampleRate}, audio->time_base);
    check(av_interleaved_write_frame(out, packet) >= 0, "clip with sound");
  }
  check(av_write_trailer(out) >= 0, "clip with sound");
}

// Computes frames = rate * ms / 1000 in 64 bits; for example, 8000 Hz for 250 ms gives 2000. Every
// channel gets the same sample, at amplitude 12000.
void writeWav(const std::string& path, int durationMs, int sampleRate, int channels, double toneHz) {
  const std::int64_t frames = std::int64_t{sampleRate} * durationMs / 1000;
  ByteWriter w;
  const std::size_t riff = w.open("RIFF", "WAVE");
  const std::size_t fmt = w.open("fmt ");
  w.le16(1);  // PCM
  w.le16(channels);
  w.le32(sampleRate);
  // Byte rate and block align for 16-bit samples across all channels.
  w.le32(sampleRate * channels * 2);
  w.le16(channels * 2);
  w.le16(16);
  w.close(fmt);
  const std::size_t data = w.open("data");
  for (std::int64_t i = 0; i < frames; ++i) {
    const double phase = 2.0 * std::numbers::pi * toneHz * static_cast<double>(i) / sampleRate;
    const auto sample = static_cast<std::int16_t>(std::lround(12000.0 * std::sin(phase)));
    for (int c = 0; c < channels; ++c) w.le16(static_cast<std::uint16_t>(sample));
  }
  w.close(data);
  w.close(riff);
  writeBytes(path, w.bytes);
}

// Writes a MIDI variable-length quantity: 7-bit groups, most significant first, with the top bit
// set on all but the last. 480 splits into groups 3 and 96 and is written 0x83 0x60, while 0 is
// one zero byte. Five groups cover any 32-bit value.
void MidiTrack::putDelta(std::uint32_t delta) {
  std::uint8_t groups[5];
  int n = 0;
  do {
    groups[n++] = delta & 0x7F;
    delta >>= 7;
  } while (delta);
  while (n > 1) bytes_.push_back(groups[--n] | 0x80);
  bytes_.push_back(groups[0]);
}

// Set-tempo meta event carrying a 3-byte big-endian microseconds-per-quarter value; 500000 is 120
// beats per minute, and bits above 24 are dropped.
MidiTrack& MidiTrack::tempo(std::uint32_t delta, std::uint32_t microsecondsPerQuarter) {
  return raw(delta, {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(microsecondsPerQuarter >> 16),
                     static_cast<std::uint8_t>(microsecondsPerQuarter >> 8),
                     static_cast<std::uint8_t>(microsecondsPerQuarter)});
}

MidiTrack& MidiTrack::noteOn(std::uint32_t delta, int channel, int note, int velocity) {
  return raw(delta, {static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(note),
                     static_cast<std::uint8_t>(velocity)});
}

// Running status: with no status byte, the last one written (a note-on) applies, and velocity 0
// makes it end the note. It must follow a channel event in the same track.
MidiTrack& MidiTrack::noteOffRunning(std::uint32_t delta, int note) {
  return raw(delta, {static_cast<std::uint8_t>(note), 0});
}

MidiTrack& MidiTrack::raw(std::uint32_t delta, const std::vector<std::uint8_t>& bytes) {
  putDelta(delta);
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

MidiTrack& MidiTrack::endOfTrack(std::uint32_t delta) { return raw(delta, {0xFF, 0x2F, 0x00}); }

// Writes an MThd of length 6 holding format, track count and division, then each track as MTrk
// with its big-endian length. There is no padding, unlike RIFF.
std::vector<std::uint8_t> midiFileBytes(int format, int division, const std::vector<MidiTrack>& tracks) {
  ByteWriter w;
  w.fourcc("MThd");
  w.be32(6);
  w.be16(format);
  w.be16(static_cast<std::uint32_t>(tracks.size()));
  w.be16(static_cast<std::uint16_t>(division));
  for (const MidiTrack& track : tracks) {
    w.fourcc("MTrk");
    w.be32(static_cast<std::uint32_t>(track.bytes().size()));
    w.append(track.bytes());
  }
  return w.bytes;
}

// Wraps a MIDI file in a RIFF RMID form with one data chunk; an odd-length file gets the RIFF pad
// byte.
std::vector<std::uint8_t> rmiBytes(const std::vector<std::uint8_t>& midi) {
  ByteWriter w;
  const std::size_t riff = w.open("RIFF", "RMID");
  const std::size_t data = w.open("data");
  w.append(midi);
  w.close(data);
  w.close(riff);
  return w.bytes;
}

// Four quarter notes at 480 ticks per quarter. The first two play at 120 bpm (0.5 s each); after
// the tempo change at tick 960, the last two play at 240 bpm (0.25 s each), 1.5 s in all. The
// conductor track ends at tick 1920, together with the notes.
std::vector<std::uint8_t> tempoChangeMidi() {
  MidiTrack conductor;
  conductor.tempo(0, 500000).tempo(960, 250000).endOfTrack(960);
  MidiTrack notes;
  notes.noteOn(0, 0, 60, 100).noteOffRunning(480, 60);
  notes.noteOn(0, 0, 64, 100).noteOffRunning(480, 64);
  notes.noteOn(0, 0, 67, 100).noteOffRunning(480, 67);
  notes.noteOn(0, 0, 72, 100).noteOffRunning(480, 72);
  notes.endOfTrack(0);
  return midiFileBytes(1, 480, {conductor, notes});
}

// Truncates any existing file and throws when the write fails.
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  check(out.good(), "write file");
}

// No error is reported: a file that can't be opened reads as empty.
std::vector<std::uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace quenzar::testing
