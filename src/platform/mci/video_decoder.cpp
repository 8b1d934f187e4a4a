#include "mci/video_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "mci/colour_details.h"
#include "mci/decode_ahead.h"
#include "mci/display_turn.h"
#include "mci/media_stream.h"
#include "mci/picture_numbers.h"
#include "mci/picture_order.h"

namespace win16 {
namespace {

// Anything larger is a damaged header, not a picture we could show.
constexpr int kMaxDimension = 16384;
constexpr std::int64_t kMaxPixels = std::int64_t{8192} * 8192;
// Earlier key frames tried when the demuxer lands after the frame asked for.
constexpr int kMaxSeekRetries = 3;
constexpr double kFallbackFramesPerSecond = 25.0;
// Frame times are held below this (over a year), whatever damaged stamps say.
constexpr double kMaxMs = 1e11;
// Longer runs of missing time stamps are damage, not repeated frames.
constexpr std::uint64_t kMaxRepeatedFrames = 1000;

constexpr std::size_t kPaletteBytes = 1024;  // 256 native-endian ARGB words
// The stamp given to packets that are decoded for reference only, so their frames are known.
constexpr std::int64_t kHiddenTs = INT64_MIN + 1;

struct PacketEntry {
  std::int64_t seekTs;  // what the demuxer seeks by (dts, else pts)
  std::int64_t ts;      // presentation time stamp (pts, else dts; or worked out, see Stamping)
  bool key;
  bool stamped;  // the container gave a presentation stamp
  // A position of its own. Not for packets the container's edit list discards (a clip trimmed
  // by stream copy keeps the pictures its first frames refer to) nor for those before the
  // first key frame, whose pictures cannot decode whole.
  bool shown;
  // Too short for the picture it claims to hold: never given to the codec, which would allocate
  // the whole picture first.
  bool damaged;
  bool empty;  // an AVI's way of repeating the frame before

  PictureKind kind;
};

// Where the presentation stamps of frames come from.
enum class Stamping {
  Container,  // the packets' own stamps, carried through the codec
  ByPacket,   // each packet sent is stamped with its decode-order index (learning the order)
  WorkedOut,  // each packet sent is stamped with the presentation stamp the index worked out
};

enum class Outcome { Reached, Overshot, Ended };

// What positionOfFrame answers for a frame that is no position's.
constexpr long kNoPosition = -1;

VideoPalette paletteFromArgb(const std::uint8_t* data) {
  VideoPalette palette;
  for (int i = 0; i < 256; ++i) {
    std::uint32_t argb;
    std::copy_n(data + i * 4, 4, reinterpret_cast<std::uint8_t*>(&argb));
    palette[i] = {static_cast<BYTE>(argb >> 16), static_cast<BYTE>(argb >> 8), static_cast<BYTE>(argb)};
  }
  return palette;
}

}  // namespace

struct VideoDecoder::State {
  std::string path;
  av::OpenedStream media;
  std::vector<PacketEntry> packets;         // in decode order
  std::vector<std::int64_t> presentation;   // time stamp of each position, ascending
  std::vector<long> packetOfPosition;       // decode-order index of each position
  std::vector<long> positionOfPacketIndex;  // and back
  std::vector<long> msOfPosition;
  double fps = kFallbackFramesPerSecond;
  // As opened and stored; the codec's own fields may change under the decode-ahead worker.
  int width = 0;
  int height = 0;
  DisplayTurn turn;            // how the stream's pictures are shown
  TurnedPicture turned;        // the picture on show, turned
  std::vector<BYTE> unturned;  // rows converted before turning, for formats not turned as YUV
  bool palettised = false;
  bool soundTrack = false;
  VideoPalette clipPalette{};
  VideoPalette framePalette{};
  // Palettes carried by packets (demuxers attach them once, not again after a seek), by the
  // seek time stamp of the packet that brought each.
  struct PaletteChange {
    std::int64_t seekTs;
    std::vector<std::uint8_t> argb;
  };
  std::vector<PaletteChange> paletteChanges;
  bool restorePalette = false;
  Stamping stamping = Stamping::Container;
  // Some packets are not positions: frames presented before the first position are not shown.
  bool hidesPackets = false;
  std::int64_t rawBytes = 0;  // the least an uncompressed picture's packet holds; 0 if coded
  // The picture count of each packet in decode order (H.264, HEVC in AVI), while indexing.
  std::vector<std::optional<std::int64_t>> orderKeys;

  av::FramePtr current = av::makeFrame();  // the picture shown
  std::uint64_t currentSerial = 0;         // bumped by each show()
  av::FramePtr pending = av::makeFrame();  // decoded past the frame asked for, kept for later
  long pendingPosition = -1;
  av::FramePtr scratch = av::makeFrame();
  av::PacketPtr packet = av::makePacket();
  av::ScalePtr scaler;
  // What the scaler was made for. sws_getCachedContext cannot be trusted to keep a context: its
  // comparison misses for some formats and it then rebuilds the context, filters and all, on
  // every call (twice a frame, about a twelfth of a 640x480 export).
  struct ScaleKey {
    int sourceWidth, sourceHeight, sourceFormat, width, height, format;
    ColourDetails colour;
    bool operator==(const ScaleKey&) const = default;
  };
  ScaleKey scalerKey{};

  long position = -1;      // the position reported
  long decodedUpTo = -1;   // position of the last frame the codec produced
  long heldPosition = -1;  // the position whose picture `current` is
  bool decoderValid = false;
  bool draining = false;
  Counters counters;
  bool decodeAheadOn = false;
  // Last, so that it stops before anything its job uses goes.
  std::unique_ptr<DecodeAhead> ahead;

  void waitForAhead() const {
    if (ahead) ahead->wait();
  }
  void decodeNextAhead();
  MCIERROR seekNow(long frame, SeekMode mode);

  AVCodecContext* codec() const { return media.codec.get(); }
  AVFormatContext* format() const { return media.format.get(); }
  long count() const { return static_cast<long>(presentation.size()); }

  MCIERROR buildIndex();
  bool hideUndecodablePackets();
  bool needsWorkedOutOrder() const;
  bool workOutPresentationStamps();
  bool ranksFromDecoding(std::vector<long>& rank);
  bool sendsToCodec(AVPacket& p);
  long packetOfSeekTs(std::int64_t seekTs) const;
  void restamp(AVPacket& p) const;
  void buildTimes();
  long positionOfTs(std::int64_t ts) const;
  long keyPacketFor(long target) const;
  long positionOfPacket(long packetIndex) const { return positionOfPacketIndex[packetIndex]; }
  long positionOfFrame(const AVFrame& frame) const;

  void attachPaletteInEffect(AVPacket& p);
  bool receiveNext(AVFrame& frame);
  bool receiveShown(AVFrame& frame, long& framePosition);
  bool damaged(const AVPacket& p) const;
  void show(AVFrame& frame, long framePosition);
  Outcome decodeForward(long target, bool stopAtFirst, bool& tookAny);
  bool seekStream(long packetIndex);
  MCIERROR seekFromKey(long target, SeekMode mode);

  bool convert(const AVFrame& frame, BYTE* pixels, int outWidth, int outHeight, std::ptrdiff_t stride,
               FramePixels format);
  bool convertThenTurn(const AVFrame& frame, BYTE* pixels, int outWidth, int outHeight, std::ptrdiff_t stride,
                       FramePixels format);
};

MCIERROR VideoDecoder::State::buildIndex() {
  std::int64_t lastTs = AV_NOPTS_VALUE;
  std::unique_ptr<PictureCounter> counter;
  rawBytes = av::leastRawPictureBytes(*media.stream()->codecpar);
  // Empty packets count: in AVI they are frames that repeat the one before.
  while (av::readStreamPacket(media, *packet, true)) {
    // Without presentation stamps (AVI) the pictures' own count may tell the order.
    if (packets.empty() && packet->pts == AV_NOPTS_VALUE) counter = PictureCounter::create(*media.stream()->codecpar);
    std::int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    if (ts == AV_NOPTS_VALUE) ts = lastTs == AV_NOPTS_VALUE ? 0 : lastTs + (lastTs < INT64_MAX ? 1 : 0);
    const std::int64_t seekTs = packet->dts != AV_NOPTS_VALUE ? packet->dts : ts;
    packets.push_back({seekTs, ts, (packet->flags & AV_PKT_FLAG_KEY) != 0, packet->pts != AV_NOPTS_VALUE,
                       (packet->flags & AV_PKT_FLAG_DISCARD) == 0, damaged(*packet), packet->size == 0,
                       pictureKind(codec()->codec_id, packet->data, static_cast<std::size_t>(packet->size))});
    if (counter) orderKeys.push_back(counter->orderKey(packet->data, packet->size));
    lastTs = ts;
    std::size_t size = 0;
    if (const std::uint8_t* data = av_packet_get_side_data(packet.get(), AV_PKT_DATA_PALETTE, &size);
        data && size >= kPaletteBytes) {
      if (paletteChanges.empty()) clipPalette = paletteFromArgb(data);
      paletteChanges.push_back({seekTs, std::vector<std::uint8_t>(data, data + kPaletteBytes)});
    }
  }
  av_packet_unref(packet.get());
  if (packets.empty()) return MCIERR_INVALID_FILE;
  if (!hideUndecodablePackets()) return MCIERR_NO_PICTURE_DECODED;
  if (needsWorkedOutOrder() && workOutPresentationStamps()) stamping = Stamping::WorkedOut;
  orderKeys.clear();
  orderKeys.shrink_to_fit();

  // Presentation order; frames stamped alike keep their decode order.
  std::vector<long> order(packets.size());
  for (long i = 0; i < static_cast<long>(packets.size()); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](long a, long b) { return packets[a].ts < packets[b].ts; });

  // Where time stamps count frames (AVI), a skipped stamp is a frame stored empty: it repeats
  // the frame before, and keeps its place so positions stay frame numbers.
  const AVRational rate = av_guess_frame_rate(format(), media.stream(), nullptr);
  const bool countsFrames = stamping != Stamping::ByPacket && rate.num > 0 && rate.den > 0 &&
                            av_cmp_q(av_inv_q(media.stream()->time_base), rate) == 0;

  // Damaged stamps could ask for any number of repeats; a clip is at most this long.
  const std::size_t maxPositions = packets.size() * 4 + kMaxRepeatedFrames;
  positionOfPacketIndex.assign(packets.size(), 0);
  for (long i : order) {
    if (!packets[i].shown) continue;
    const std::int64_t ts = packets[i].ts;
    if (countsFrames && !presentation.empty()) {
      // Sorted, so ts >= back(); unsigned arithmetic keeps extreme stamps from overflowing.
      const std::uint64_t gap = static_cast<std::uint64_t>(ts) - static_cast<std::uint64_t>(presentation.back());
      for (std::uint64_t k = 1; gap <= kMaxRepeatedFrames && k < gap && presentation.size() < maxPositions; ++k) {
        presentation.push_back(presentation.back() + 1);
        packetOfPosition.push_back(packetOfPosition.back());
      }
    }
    positionOfPacketIndex[i] = static_cast<long>(presentation.size());
    presentation.push_back(ts);
    packetOfPosition.push_back(i);
  }
  // A packet that is no position (a key frame before the first one shown, say) stands for the
  // position shown next.
  for (std::size_t i = 0; i < packets.size(); ++i) {
    if (packets[i].shown) continue;
    const auto at = std::lower_bound(presentation.begin(), presentation.end(), packets[i].ts);
    positionOfPacketIndex[i] = std::min(static_cast<long>(at - presentation.begin()), count() - 1);
  }
  framePalette = clipPalette;
  return 0;
}

// Marks the packets that are no positions; false when no packet is left that could show.
bool VideoDecoder::State::hideUndecodablePackets() {
  // Pictures before the first key frame refer to pictures the file does not hold. A file whose
  // packets carry no key marks at all is taken as it is.
  const auto firstKey = std::find_if(packets.begin(), packets.end(), [](const PacketEntry& p) { return p.key; });
  if (firstKey != packets.end())
    for (auto p = packets.begin(); p != firstKey; ++p) p->shown = false;
  hidesPackets = std::any_of(packets.begin(), packets.end(), [](const PacketEntry& p) { return !p.shown; });
  return std::any_of(packets.begin(), packets.end(), [](const PacketEntry& p) { return p.shown && !p.damaged; });
}

// AVI stamps packets in decode order only. When the codec shows pictures in another order (B
// pictures) and the packets carry no presentation stamps of their own, the stamps that would
// place each frame are wrong by the codec's delay: the order has to be worked out.
bool VideoDecoder::State::needsWorkedOutOrder() const {
  bool unstamped = false;
  bool bidirectional = false;
  bool stampsAreDecodeStamps = true;
  for (const PacketEntry& p : packets) {
    unstamped = unstamped || !p.stamped;
    bidirectional = bidirectional || p.kind == PictureKind::Bidirectional;
    stampsAreDecodeStamps = stampsAreDecodeStamps && p.ts == p.seekTs;
  }
  // A raw elementary stream (.m4v) stamps each packet's presentation alike to its decode: with B
  // pictures such stamps cannot be right, and say nothing of the order.
  if (bidirectional && stampsAreDecodeStamps) unstamped = true;
  bool countsReorder = false;
  std::optional<std::int64_t> lastKey;
  for (const auto& key : orderKeys) {
    if (!key) continue;
    countsReorder = countsReorder || (lastKey && *key < *lastKey);
    lastKey = key;
  }
  const bool reorders =
      bidirectional || countsReorder || media.stream()->codecpar->video_delay > 0 || codec()->has_b_frames > 0;
  if (!unstamped || !reorders) return false;
  // Packets are told apart by their decode stamps, so those must rise.
  for (std::size_t i = 1; i < packets.size(); ++i)
    if (packets[i].seekTs <= packets[i - 1].seekTs) return false;
  return true;
}

// Gives every packet the stamp of its place in presentation order, taken from the decode stamps,
// so positions stay frame numbers and a gap in the stamps (frames the writer dropped) stays a
// gap. MPEG-1/2/4 part 2 pictures say the order by their types, H.264 and HEVC by the
// count in their slice headers; otherwise the stream is decoded once, each packet tagged, and
// the tags read back in the order the frames come out.
bool VideoDecoder::State::workOutPresentationStamps() {
  std::vector<long> rank;
  const bool counted = std::any_of(orderKeys.begin(), orderKeys.end(), [](const auto& key) { return key.has_value(); });
  if (orderFollowsPictureTypes(codec()->codec_id)) {
    std::vector<PictureKind> kinds;
    kinds.reserve(packets.size());
    for (const PacketEntry& p : packets) kinds.push_back(p.kind);
    rank = presentationRanks(kinds);
  } else if (counted) {
    rank = ranksFromOrderKeys(orderKeys);
  } else if (!ranksFromDecoding(rank)) {
    return false;
  }
  // A writer stamps each packet with the presentation stamp of the picture `delay` places
  // before it in presentation order, `delay` being how far the stream reorders (the most any
  // picture is decoded after its presentation rank): so the picture of rank r is shown at the
  // decode stamp of packet r + delay, and a gap in the decode stamps falls where it was made.
  const long total = static_cast<long>(packets.size());
  long delay = 0;
  for (long i = 0; i < total; ++i) delay = std::max(delay, i - rank[i]);
  const std::int64_t last = packets.back().seekTs;
  for (long i = 0; i < total; ++i) {
    const long at = rank[i] + delay;
    packets[i].ts = at < total ? packets[at].seekTs : (last <= INT64_MAX - total ? last + (at - (total - 1)) : last);
  }
  return true;
}

bool VideoDecoder::State::ranksFromDecoding(std::vector<long>& rank) {
  const long total = static_cast<long>(packets.size());
  if (!av::seekStream(media, packets.front().seekTs) && av::reopenFormat(path, media) != 0) return false;
  const Counters before = counters;
  avcodec_flush_buffers(codec());
  draining = false;
  stamping = Stamping::ByPacket;
  // Only the order matters here, not the picture.
  codec()->skip_loop_filter = AVDISCARD_ALL;
  std::vector<long> outputRank(total, -1);
  long shown = 0;
  while (receiveNext(*scratch)) {
    const std::int64_t tag = scratch->pts;
    if (tag >= 0 && tag < total && outputRank[tag] < 0) outputRank[tag] = shown++;
    av_frame_unref(scratch.get());
  }
  codec()->skip_loop_filter = AVDISCARD_DEFAULT;
  avcodec_flush_buffers(codec());
  draining = false;
  stamping = Stamping::Container;
  counters = before;
  if (shown == 0) return false;

  // A packet that gave no frame (empty, damaged) takes its own place in decode order.
  std::vector<std::optional<std::int64_t>> keys(total);
  for (long i = 0; i < total; ++i)
    if (outputRank[i] >= 0) keys[i] = outputRank[i];
  rank = ranksFromOrderKeys(keys);
  return true;
}

long VideoDecoder::State::packetOfSeekTs(std::int64_t seekTs) const {
  const auto it = std::lower_bound(packets.begin(), packets.end(), seekTs,
                                   [](const PacketEntry& p, std::int64_t t) { return p.seekTs < t; });
  return it != packets.end() && it->seekTs == seekTs ? static_cast<long>(it - packets.begin()) : -1;
}

// Stamps a packet on its way to the codec, which hands the stamp on to the packet's own frame.
void VideoDecoder::State::restamp(AVPacket& p) const {
  if (stamping == Stamping::Container) return;
  const long index = p.dts != AV_NOPTS_VALUE ? packetOfSeekTs(p.dts) : -1;
  if (index < 0)
    p.pts = AV_NOPTS_VALUE;
  else if (stamping == Stamping::ByPacket)
    p.pts = index;
  else
    p.pts = packets[index].shown ? packets[index].ts : kHiddenTs;
}

// An uncompressed picture far too short for its size: damage, or a header that lies.
bool VideoDecoder::State::damaged(const AVPacket& p) const { return p.size > 0 && p.size < rawBytes; }

// Readies a packet for the codec; false for one it must not see.
bool VideoDecoder::State::sendsToCodec(AVPacket& p) {
  if (restorePalette && !paletteChanges.empty()) attachPaletteInEffect(p);
  restorePalette = false;
  if (damaged(p)) return false;
  restamp(p);
  return true;
}

void VideoDecoder::State::buildTimes() {
  AVStream* stream = media.stream();
  const AVRational guessed = av_guess_frame_rate(format(), stream, nullptr);
  const double tb = av_q2d(stream->time_base);
  if (guessed.num > 0 && guessed.den > 0) {
    fps = av_q2d(guessed);
  } else if (count() > 1 && presentation.back() > presentation.front()) {
    fps = (count() - 1) / (tb * (static_cast<double>(presentation.back()) - static_cast<double>(presentation.front())));
  }
  if (!(fps > 0.0) || !std::isfinite(fps)) fps = kFallbackFramesPerSecond;
  msOfPosition.resize(presentation.size());
  for (std::size_t i = 0; i < presentation.size(); ++i) {
    const double ms =
        tb > 0 ? (static_cast<double>(presentation[i]) - static_cast<double>(presentation.front())) * tb * 1000.0
               : static_cast<double>(i) * 1000.0 / fps;
    msOfPosition[i] = std::lround(std::clamp(ms, 0.0, kMaxMs));
  }
}

// The position of a time stamp: exact when it is in the index, else the frame showing then.
long VideoDecoder::State::positionOfTs(std::int64_t ts) const {
  auto it = std::upper_bound(presentation.begin(), presentation.end(), ts);
  if (it == presentation.begin()) return 0;
  return static_cast<long>(it - presentation.begin()) - 1;
}

long VideoDecoder::State::positionOfFrame(const AVFrame& frame) const {
  // Worked-out stamps are exact; the codec's guess would mix in the decode stamps.
  const std::int64_t ts = stamping == Stamping::WorkedOut ? frame.pts : frame.best_effort_timestamp;
  const long next = decodedUpTo + 1;
  if (ts == AV_NOPTS_VALUE) return std::min(next, count() - 1);
  // A picture decoded for reference only.
  if (ts == kHiddenTs || (hidesPackets && ts < presentation.front())) return kNoPosition;
  // Damaged files may stamp several frames alike: such a frame is the next one.
  if (next < count() && presentation[next] == ts) return next;
  return positionOfTs(ts);
}

// The key packet to decode from so that the frame at `target` comes out: the last key frame
// before it in decode order that is not presented after it (open groups of pictures).
long VideoDecoder::State::keyPacketFor(long target) const {
  const std::int64_t ts = presentation[target];
  for (long i = packetOfPosition[target]; i >= 0; --i)
    if (packets[i].key && packets[i].ts <= ts) return i;
  return 0;
}

// After a seek the codec has lost the palette: give it the one in effect at that packet.
void VideoDecoder::State::attachPaletteInEffect(AVPacket& p) {
  if (av_packet_get_side_data(&p, AV_PKT_DATA_PALETTE, nullptr)) return;
  const std::int64_t at = p.dts != AV_NOPTS_VALUE ? p.dts : p.pts;
  const PaletteChange* inEffect = &paletteChanges.front();
  for (const PaletteChange& change : paletteChanges)
    if (at != AV_NOPTS_VALUE && change.seekTs <= at) inEffect = &change;
  if (std::uint8_t* data = av_packet_new_side_data(&p, AV_PKT_DATA_PALETTE, kPaletteBytes))
    std::copy(inEffect->argb.begin(), inEffect->argb.end(), data);
}

bool VideoDecoder::State::receiveNext(AVFrame& frame) {
  const bool decoded =
      av::decodeNextFrame(media, *packet, frame, draining, [this](AVPacket& p) { return sendsToCodec(p); });
  if (decoded) ++counters.framesDecoded;
  return decoded;
}

// The next frame the codec gives that is a position's, and that position; false at the end.
bool VideoDecoder::State::receiveShown(AVFrame& frame, long& framePosition) {
  while (receiveNext(frame)) {
    framePosition = positionOfFrame(frame);
    if (framePosition != kNoPosition) return true;
    av_frame_unref(&frame);
  }
  return false;
}

void VideoDecoder::State::show(AVFrame& frame, long framePosition) {
  av_frame_unref(current.get());
  av_frame_move_ref(current.get(), &frame);
  ++currentSerial;
  decodedUpTo = framePosition;
  heldPosition = framePosition;
  if (current->format == AV_PIX_FMT_PAL8 && current->data[1]) framePalette = paletteFromArgb(current->data[1]);
}

// Decodes until the frame at `target` is shown. A frame past the target is kept as pending, so
// a frame that cannot be decoded leaves the last good one on show.
Outcome VideoDecoder::State::decodeForward(long target, bool stopAtFirst, bool& tookAny) {
  tookAny = false;
  for (;;) {
    long framePosition;
    AVFrame* frame;
    if (pendingPosition >= 0) {
      frame = pending.get();
      framePosition = pendingPosition;
      pendingPosition = -1;
    } else {
      if (!receiveShown(*scratch, framePosition)) return Outcome::Ended;
      frame = scratch.get();
    }
    if (framePosition > target && !stopAtFirst) {
      if (frame != pending.get()) {
        av_frame_unref(pending.get());
        av_frame_move_ref(pending.get(), frame);
      }
      pendingPosition = framePosition;
      return Outcome::Overshot;
    }
    show(*frame, framePosition);
    tookAny = true;
    if (stopAtFirst || framePosition >= target) return Outcome::Reached;
  }
}

bool VideoDecoder::State::seekStream(long packetIndex) {
  ++counters.streamSeeks;
  avcodec_flush_buffers(codec());
  draining = false;
  av_frame_unref(pending.get());
  pendingPosition = -1;
  decodedUpTo = positionOfPacket(packetIndex) - 1;
  restorePalette = true;
  if (av::seekStream(media, packets[packetIndex].seekTs)) return true;
  // A demuxer that cannot seek is read again from the start.
  decodedUpTo = -1;
  return av::reopenFormat(path, media) == 0;
}

MCIERROR VideoDecoder::State::seekFromKey(long target, SeekMode mode) {
  long key = keyPacketFor(target);
  for (int attempt = 0;; ++attempt) {
    if (!seekStream(key)) {
      decoderValid = false;
      return MCIERR_HARDWARE;
    }
    decoderValid = true;
    bool tookAny = false;
    const Outcome outcome = decodeForward(target, mode == SeekMode::KeyFrame, tookAny);
    if (tookAny) {
      position = mode == SeekMode::KeyFrame ? decodedUpTo : target;
      return 0;
    }
    if (outcome == Outcome::Overshot && key > 0 && attempt < kMaxSeekRetries) {
      // The demuxer landed after the frame: start from the key frame before.
      key = keyPacketFor(std::max(0L, positionOfPacket(key) - 1));
      if (attempt + 1 == kMaxSeekRetries) key = 0;
      continue;
    }
    // Nothing at or before the target decodes: show the first frame after it, if any.
    if (outcome == Outcome::Overshot) {
      show(*pending, pendingPosition);
      pendingPosition = -1;
    }
    position = target;
    return 0;
  }
}

// The decode-ahead job: the frame after the one shown, kept as pending for the next seek.
void VideoDecoder::State::decodeNextAhead() {
  if (!decoderValid || pendingPosition >= 0) return;
  long framePosition = 0;
  if (!receiveShown(*scratch, framePosition)) return;
  av_frame_unref(pending.get());
  av_frame_move_ref(pending.get(), scratch.get());
  pendingPosition = framePosition;
}

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;
VideoDecoder::VideoDecoder(VideoDecoder&&) noexcept = default;
VideoDecoder& VideoDecoder::operator=(VideoDecoder&&) noexcept = default;

MCIERROR VideoDecoder::open(const std::string& path) {
  close();
  auto state = std::make_unique<State>();
  if (!state->current || !state->pending || !state->scratch || !state->packet) return MCIERR_OUT_OF_MEMORY;
  state->path = path;
  if (const MCIERROR err = av::openStream(path, AVMEDIA_TYPE_VIDEO, state->media)) return err;
  const AVCodecContext* codec = state->codec();
  if (codec->width <= 0 || codec->height <= 0 || codec->width > kMaxDimension || codec->height > kMaxDimension ||
      std::int64_t{codec->width} * codec->height > kMaxPixels)
    return MCIERR_INVALID_FILE;
  state->width = codec->width;
  state->height = codec->height;
  if (const MCIERROR err = state->buildIndex()) return err;
  state->buildTimes();
  state->turn = displayTurnOf(*state->media.stream());
  state->palettised = codec->pix_fmt == AV_PIX_FMT_PAL8;
  state->soundTrack = av_find_best_stream(state->format(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
  state_ = std::move(state);
  return 0;
}

void VideoDecoder::close() { state_.reset(); }
bool VideoDecoder::isOpen() const { return state_ != nullptr; }

long VideoDecoder::frameCount() const { return state_ ? state_->count() : 0; }
int VideoDecoder::width() const { return state_ ? state_->turn.turnedWidth(state_->width, state_->height) : 0; }
int VideoDecoder::height() const { return state_ ? state_->turn.turnedHeight(state_->width, state_->height) : 0; }
double VideoDecoder::framesPerSecond() const { return state_ ? state_->fps : 0.0; }

long VideoDecoder::durationMs() const {
  if (!state_) return 0;
  return state_->msOfPosition.back() + std::lround(1000.0 / state_->fps);
}

long VideoDecoder::frameToMs(long frame) const {
  if (!state_) return 0;
  return state_->msOfPosition[std::clamp(frame, 0L, lastFrame())];
}

long VideoDecoder::msToFrame(long ms) const {
  if (!state_) return 0;
  const auto& times = state_->msOfPosition;
  const auto it = std::upper_bound(times.begin(), times.end(), ms);
  return it == times.begin() ? 0 : static_cast<long>(it - times.begin()) - 1;
}

bool VideoDecoder::hasSoundTrack() const { return state_ && state_->soundTrack; }
bool VideoDecoder::isPalettised() const { return state_ && state_->palettised; }

const VideoPalette& VideoDecoder::palette() const {
  static constexpr VideoPalette kNone{};
  return state_ ? state_->framePalette : kNone;
}

long VideoDecoder::position() const { return state_ ? state_->position : -1; }
bool VideoDecoder::hasPicture() const { return state_ && state_->current->data[0]; }

bool VideoDecoder::pictureIsOwn() const {
  if (!hasPicture() || state_->position < 0 || state_->heldPosition < 0) return false;
  const State& s = *state_;
  if (s.heldPosition > s.position) return false;
  // Positions after the held one may repeat it: a gap in the stamps shares its packet, an
  // empty packet repeats the picture before.
  const long held = s.packetOfPosition[s.heldPosition];
  for (long p = s.position; p > s.heldPosition; --p)
    if (s.packetOfPosition[p] != held && !s.packets[s.packetOfPosition[p]].empty) return false;
  return true;
}
std::uint64_t VideoDecoder::pictureSerial() const { return state_ ? state_->currentSerial : 0; }

MCIERROR VideoDecoder::seek(long frame, SeekMode mode) {
  if (!state_) return MCIERR_DEVICE_NOT_READY;
  State& s = *state_;
  // The frame on show needs nothing the worker touches: asking for it again (an export seeks to
  // each frame twice) does not wait for the next frame's decoding.
  if (frame == s.position && s.current->data[0]) return 0;
  s.waitForAhead();
  const long from = s.position;
  const MCIERROR err = s.seekNow(frame, mode);
  // A step forward is likely followed by the next one (an export, playing): its frame is
  // decoded while the caller draws this one.
  if (!err && s.decodeAheadOn && from >= 0 && frame == from + 1 && frame < s.count() - 1) {
    if (!s.ahead) s.ahead = std::make_unique<DecodeAhead>([&s] { s.decodeNextAhead(); });
    s.ahead->start();
  }
  return err;
}

MCIERROR VideoDecoder::State::seekNow(long frame, SeekMode mode) {
  if (frame < 0 || frame >= count()) return MCIERR_OUTOFRANGE;

  // Forward within reach of the codec's state: decoding on is cheaper than seeking.
  const long keyPosition = positionOfPacket(keyPacketFor(frame));
  if (decoderValid && frame > decodedUpTo && decodedUpTo >= keyPosition - 1) {
    bool tookAny = false;
    decodeForward(frame, false, tookAny);
    position = frame;
    return 0;
  }
  return seekFromKey(frame, mode);
}

void VideoDecoder::setDecodeAhead(bool on) {
  if (!state_) return;
  state_->waitForAhead();
  state_->decodeAheadOn = on;
}

namespace {

bool renderIndices(const AVFrame& frame, BYTE* pixels, int width, int height, std::ptrdiff_t stride) {
  if (frame.format != AV_PIX_FMT_PAL8 || stride < width) return false;
  if (width == frame.width && height == frame.height) {
    for (int y = 0; y < height; ++y)
      std::memcpy(pixels + y * stride, frame.data[0] + std::ptrdiff_t{y} * frame.linesize[0],
                  static_cast<std::size_t>(width));
    return true;
  }
  // Indices cannot be interpolated: nearest neighbour.
  std::vector<int> sourceColumn(width);
  for (int x = 0; x < width; ++x) sourceColumn[x] = static_cast<int>(std::int64_t{x} * frame.width / width);
  for (int y = 0; y < height; ++y) {
    const int sy = static_cast<int>(std::int64_t{y} * frame.height / height);
    const std::uint8_t* src = frame.data[0] + std::ptrdiff_t{sy} * frame.linesize[0];
    BYTE* dst = pixels + y * stride;
    for (int x = 0; x < width; ++x) dst[x] = src[sourceColumn[x]];
  }
  return true;
}

}  // namespace

bool VideoDecoder::State::convert(const AVFrame& frame, BYTE* pixels, int outWidth, int outHeight,
                                  std::ptrdiff_t stride, FramePixels format) {
  const bool packed24 = format == FramePixels::Bgr24;
  if (stride < std::ptrdiff_t{outWidth} * (packed24 ? 3 : 4) || stride > INT32_MAX) return false;
  const AVPixelFormat target = packed24 ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_BGR0;
  const ScaleKey key{frame.width, frame.height, frame.format, outWidth, outHeight, target, colourDetailsOf(frame)};
  if (!scaler || !(scalerKey == key)) {
    // ffmpeg's filter: at the same size a 4:2:0 picture takes swscale's unscaled conversion
    // whatever the filter, but deeper and 4:2:2 pictures widen their chroma with it.
    scaler.reset(sws_getContext(frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), outWidth,
                                outHeight, target, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (scaler) applyColourDetails(*scaler, key.colour);
    scalerKey = key;
  }
  if (!scaler) return false;
  std::uint8_t* planes[4] = {pixels, nullptr, nullptr, nullptr};
  const int strides[4] = {static_cast<int>(stride), 0, 0, 0};
  return sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, planes, strides) > 0;
}

// For pictures whose planes cannot be turned as they are: converted at the stored size first.
bool VideoDecoder::State::convertThenTurn(const AVFrame& frame, BYTE* pixels, int outWidth, int outHeight,
                                          std::ptrdiff_t stride, FramePixels format) {
  if (format == FramePixels::Indexed8) return false;
  const int bytes = format == FramePixels::Bgr24 ? 3 : 4;
  if (stride < std::ptrdiff_t{outWidth} * bytes) return false;
  const int storedWidth = turn.swapsAxes() ? outHeight : outWidth;
  const int storedHeight = turn.swapsAxes() ? outWidth : outHeight;
  const std::ptrdiff_t storedStride = std::ptrdiff_t{storedWidth} * bytes;
  unturned.resize(static_cast<std::size_t>(storedStride) * static_cast<std::size_t>(storedHeight) +
                  kRenderOverrunBytes);
  if (!convert(frame, unturned.data(), storedWidth, storedHeight, storedStride, format)) return false;
  turnElements(unturned.data(), storedStride, storedWidth, storedHeight, bytes, pixels, stride, turn);
  return true;
}

bool VideoDecoder::render(BYTE* pixels, int width, int height, std::ptrdiff_t stride, FramePixels format) {
  if (!hasPicture() || !pixels || width <= 0 || height <= 0) return false;
  State& s = *state_;
  const AVFrame* frame = s.current.get();
  if (!s.turn.isNone()) {
    // The stored planes are turned before the conversion, as ffmpeg's frame export turns them.
    frame = s.turned.of(*frame, s.currentSerial, s.turn);
    if (!frame) return s.convertThenTurn(*s.current, pixels, width, height, stride, format);
  }
  if (format == FramePixels::Indexed8) return renderIndices(*frame, pixels, width, height, stride);
  return s.convert(*frame, pixels, width, height, stride, format);
}

const VideoDecoder::Counters& VideoDecoder::counters() const {
  static constexpr Counters kNone{};
  if (!state_) return kNone;
  state_->waitForAhead();
  return state_->counters;
}

}  // namespace win16
