/*
 * Decides which kind of device plays a file. A known extension settles it alone; otherwise the
 * content decides. MIDI header bytes mean sequencer, and FFmpeg's stream probe gives video for any
 * real picture stream and wave for sound only. videoFrameSizeOf opens the file's best video stream
 * to report its size as shown.
 */
#include "mci/media_probe.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "mci/av_handles.h"
#include "mci/display_turn.h"
#include "mci/library_log.h"
#include "mci/media_stream.h"

namespace win16 {
namespace {

std::string lowerExtension(std::string_view path) {
  // The extension counts only when the last dot follows the last slash or backslash: "clip.AVI"
  // gives "avi", "a.dir/file" gives nothing.
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string ext(path.substr(dot + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

bool looksLikeMidi(const std::string& path) {
  std::array<char, 12> head{};
  std::ifstream in(path, std::ios::binary);
  in.read(head.data(), head.size());
  // gcount is the number of bytes really read, so a short or unreadable file is judged only on
  // what was read and fails both tests.
  const std::string_view h(head.data(), static_cast<std::size_t>(in.gcount()));
  // A RIFF file counts as MIDI only when bytes 8 to 11 name the RMID form.
  return h.starts_with("MThd") || (h.size() == 12 && h.starts_with("RIFF") && h.substr(8) == "RMID");
}

MediaKind kindOfStreams(const std::string& path) {
  setUpLibraryLog();
  AVFormatContext* raw = nullptr;
  if (avformat_open_input(&raw, av::fileUrl(path).c_str(), nullptr, nullptr) < 0) return MediaKind::None;
  av::FormatPtr format(raw);
  if (avformat_find_stream_info(format.get(), nullptr) < 0) return MediaKind::None;
  bool sound = false;
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVStream* s = format->streams[i];
    // Cover art of a sound file is a picture stream, not a video.
    if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(s->disposition & AV_DISPOSITION_ATTACHED_PIC))
      return MediaKind::Video;
    if (s->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) sound = true;
  }
  // The first real video stream has already returned above; audio alone makes the file wave, and a
  // file with neither is unknown.
  return sound ? MediaKind::Wave : MediaKind::None;
}

}  // namespace

MediaKind mediaKindOfExtension(std::string_view path) {
  const std::string ext = lowerExtension(path);
  if (ext == "avi") return MediaKind::Video;
  if (ext == "wav") return MediaKind::Wave;
  if (ext == "mid" || ext == "rmi") return MediaKind::Sequencer;
  return MediaKind::None;
}

MediaKind mediaKindOf(const std::string& path) {
  // A known extension is trusted without opening the file.
  if (const MediaKind byName = mediaKindOfExtension(path); byName != MediaKind::None) return byName;
  return mediaKindOfContent(path);
}

MediaKind mediaKindOfContent(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return MediaKind::None;
  if (looksLikeMidi(path)) return MediaKind::Sequencer;
  return kindOfStreams(path);
}

std::optional<VideoFrameSize> videoFrameSizeOf(const std::string& path) {
  setUpLibraryLog();
  av::OpenedStream stream;
  if (av::openStream(path, AVMEDIA_TYPE_VIDEO, stream) != 0) return std::nullopt;
  const AVCodecParameters* p = stream.stream()->codecpar;
  if (p->width <= 0 || p->height <= 0) return std::nullopt;
  // An uncompressed picture far smaller than its header says is no size to make a screen for.
  if (const std::int64_t bytes = av::leastRawPictureBytes(*p); bytes > 0) {
    av::PacketPtr first = av::makePacket();
    // For raw video, the first packet must hold a whole picture. At 320x240 and 24 bits that is
    // (320*24+7)/8*240 = 230400 bytes; a shorter packet means no size is answered.
    if (!first || !av::readStreamPacket(stream, *first) || first->size < bytes) return std::nullopt;
  }
  const DisplayTurn turn = displayTurnOf(*stream.stream());
  return VideoFrameSize{turn.turnedWidth(p->width, p->height), turn.turnedHeight(p->width, p->height)};
}

}  // namespace win16
