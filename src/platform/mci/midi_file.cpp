/*
 * Parses a standard MIDI file, bare or inside a RIFF RMID wrapper, into one tick-ordered list of
 * channel and system exclusive events, a tempo map and a length. Reader gives bounds-checked reads
 * over each span. parse clears all state first and again through fail, so a rejected file leaves
 * nothing behind. The tempo map is built in tick order before any event is timed, because
 * tickToMicroseconds reads each entry's start time from it.
 */
#include "mci/midi_file.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

namespace win16 {
namespace {

// Larger files are not music; refusing them keeps a wrong file from filling memory.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
// Microseconds a quarter note until the file sets a tempo.
constexpr std::uint32_t kDefaultTempo = 500000;  // 120 beats a minute
// Times are held below this (about 31 years), so damaged delta times cannot overflow them.
constexpr double kMaxMicroseconds = 1e15;

// Bounds-checked big-endian reading over one span.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t left() const { return bytes_.size() - at_; }
  std::size_t offset() const { return at_; }
  bool atEnd() const { return at_ >= bytes_.size(); }

  std::optional<std::uint8_t> byte() {
    if (atEnd()) return std::nullopt;
    return bytes_[at_++];
  }
  std::optional<std::uint8_t> peek() const {
    if (atEnd()) return std::nullopt;
    return bytes_[at_];
  }
  // Most significant byte first: 00 00 01 E0 reads as 480. A short span fails without moving.
  std::optional<std::uint32_t> big(int count) {
    if (left() < static_cast<std::size_t>(count)) return std::nullopt;
    std::uint32_t v = 0;
    for (int i = 0; i < count; ++i) v = (v << 8) | bytes_[at_++];
    return v;
  }
  std::optional<std::uint32_t> little32() {
    if (left() < 4) return std::nullopt;
    std::uint32_t v = 0;
    // Least significant byte first, as RIFF sizes are stored: the byte at at_+3 ends up highest.
    for (int i = 3; i >= 0; --i) v = (v << 8) | bytes_[at_ + i];
    at_ += 4;
    return v;
  }
  // A variable-length quantity: at most four bytes of seven bits.
  std::optional<std::uint32_t> quantity() {
    std::uint32_t v = 0;
    // Example: 81 48 gives (1 << 7) | 0x48 = 200. A fourth byte that still has the high bit set
    // fails, so values stay within 28 bits.
    for (int i = 0; i < 4; ++i) {
      const auto b = byte();
      if (!b) return std::nullopt;
      v = (v << 7) | (*b & 0x7F);
      if (!(*b & 0x80)) return v;
    }
    return std::nullopt;
  }
  bool tag(const char* id) {
    // A mismatch leaves the position where it was, so the caller can read those bytes as something
    // else.
    if (left() < 4 || !std::equal(id, id + 4, bytes_.begin() + at_)) return false;
    at_ += 4;
    return true;
  }
  std::optional<std::span<const std::uint8_t>> take(std::size_t count) {
    if (left() < count) return std::nullopt;
    const auto piece = bytes_.subspan(at_, count);
    at_ += count;
    return piece;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

int dataBytesOf(std::uint8_t status) {
  // Program change (0xC0) and channel pressure (0xD0) carry one data byte, every other channel
  // message two.
  const std::uint8_t kind = status & 0xF0;
  return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// The standard MIDI file inside a RIFF 'RMID' file: its "data" chunk.
std::optional<std::span<const std::uint8_t>> unwrapRmi(std::span<const std::uint8_t> bytes) {
  Reader r(bytes);
  // The RIFF size is read but unused. A file that is not RIFF RMID answers none, and parse then
  // tries the bytes as a plain MIDI file.
  if (!r.tag("RIFF") || !r.little32() || !r.tag("RMID")) return std::nullopt;
  while (!r.atEnd()) {
    const bool isData = r.tag("data");
    if (!isData && !r.take(4)) return std::nullopt;
    const auto size = r.little32();
    if (!size) return std::nullopt;
    // A chunk claiming more than remains is cut to what is left; odd sizes are followed by one pad
    // byte.
    const auto body = r.take(std::min<std::size_t>(*size, r.left()));
    if (isData) return body;
    if (*size & 1) r.take(1);
  }
  return std::nullopt;
}

}  // namespace

void MidiFile::clear() {
  format_ = 0;
  trackCount_ = 0;
  timeCode_ = false;
  microsecondsPerTick_ = 0.0;
  ticksPerQuarter_ = 0;
  events_.clear();
  tempoMap_.clear();
  lengthMicroseconds_ = 0;
  error_.clear();
}

MCIERROR MidiFile::fail(std::string reason) {
  clear();
  error_ = std::move(reason);
  return MCIERR_INVALID_FILE;
}

MCIERROR MidiFile::load(const std::string& path) {
  clear();
  std::error_code ec;
  // A missing file sets its reason directly, because fail would answer MCIERR_INVALID_FILE.
  if (!std::filesystem::is_regular_file(path, ec)) {
    error_ = "no such file";
    return MCIERR_FILE_NOT_FOUND;
  }
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxFileBytes) return fail("file too large for a MIDI file");
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  if (!in.good() && !in.eof()) return fail("cannot read the file");
  return parse(bytes);
}

MCIERROR MidiFile::parse(std::span<const std::uint8_t> bytes) {
  clear();
  if (const auto inner = unwrapRmi(bytes)) {
    bytes = *inner;
  } else if (bytes.size() >= 4 && std::equal(bytes.begin(), bytes.begin() + 4, "RIFF")) {
    return fail("RIFF file without MIDI data");
  }

  Reader file(bytes);
  if (!file.tag("MThd")) return fail("not a standard MIDI file");
  const auto headerSize = file.big(4);
  // The header gets its own Reader, so bytes past its three fields are ignored, and the size check
  // makes the three reads below succeed.
  if (!headerSize || *headerSize < 6 || *headerSize > file.left()) return fail("bad header");
  Reader header(*file.take(*headerSize));
  const int format = static_cast<int>(*header.big(2));
  const int declaredTracks = static_cast<int>(*header.big(2));
  const std::uint32_t division = *header.big(2);
  if (format > 1) return fail("only formats 0 and 1 are played");
  if (division & 0x8000) {
    // Time code: frames a second (29 means 29.97) and ticks a frame.
    const int frames = -static_cast<std::int8_t>(division >> 8);
    const int ticksPerFrame = static_cast<int>(division & 0xFF);
    if ((frames != 24 && frames != 25 && frames != 29 && frames != 30) || ticksPerFrame == 0)
      return fail("bad time code division");
    const double framesPerSecond = frames == 29 ? 30000.0 / 1001.0 : frames;
    timeCode_ = true;
    microsecondsPerTick_ = 1e6 / (framesPerSecond * ticksPerFrame);
  } else {
    if (division == 0) return fail("zero ticks a quarter note");
    ticksPerQuarter_ = static_cast<int>(division);
  }

  std::vector<MidiEvent> events;
  std::vector<TempoChange> tempos;
  std::uint64_t lastTick = 0;
  int track = 0;
  // Only MTrk chunks count toward the declared number; other chunks do not advance `track`, and
  // anything after the last declared track is ignored.
  while (track < declaredTracks) {
    if (file.atEnd()) return fail("file ends before its last track");
    const bool isTrack = file.tag("MTrk");
    if (!isTrack && !file.take(4)) return fail("truncated chunk");
    const auto size = file.big(4);
    if (!size || *size > file.left()) return fail("file ends inside a chunk");
    const auto body = *file.take(*size);
    if (!isTrack) continue;  // chunks of other kinds are skipped, as the format asks

    Reader r(body);
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    while (!r.atEnd()) {
      const auto delta = r.quantity();
      if (!delta) return fail("bad delta time in track " + std::to_string(track));
      tick += *delta;
      const auto first = r.peek();
      if (!first) return fail("track " + std::to_string(track) + " ends after a delta time");
      if (*first == 0xFF) {
        r.byte();
        const auto type = r.byte();
        const auto length = r.quantity();
        if (!type || !length) return fail("bad meta event");
        const auto data = r.take(*length);
        if (!data) return fail("meta event runs past its track");
        // The format says meta and system exclusive events cancel running status; files that
        // go on using it after them are common, so it is kept.
        if (*type == 0x2F) break;  // end of track
        // Set Tempo holds three big-endian bytes of microseconds a quarter: 07 A1 20 is 500000. A
        // zero tempo is dropped; the time field is filled when the map is built.
        if (*type == 0x51 && data->size() >= 3) {
          const std::uint32_t tempo = ((*data)[0] << 16) | ((*data)[1] << 8) | (*data)[2];
          if (tempo > 0) tempos.push_back({tick, tempo, 0});
        }
        continue;
      }
      if (*first == 0xF0 || *first == 0xF7) {
        r.byte();
        const auto length = r.quantity();
        if (!length) return fail("bad system exclusive length");
        const auto data = r.take(*length);
        if (!data) return fail("system exclusive event runs past its track");
        MidiEvent e;
        e.tick = tick;
        e.status = *first;
        e.track = static_cast<std::uint16_t>(track);
        e.sysex.assign(data->begin(), data->end());
        events.push_back(std::move(e));
        continue;
      }
      std::uint8_t status;
      if (*first & 0x80) {
        // 0xF0, 0xF7 and 0xFF were handled above, so any other byte from 0xF0 up is refused here.
        if (*first >= 0xF0) return fail("system message inside a track");
        status = *r.byte();
        running = status;
      } else {
        if (!running) return fail("data byte without a status");
        status = running;
      }
      MidiEvent e;
      e.tick = tick;
      e.status = status;
      e.track = static_cast<std::uint16_t>(track);
      const auto d1 = r.byte();
      if (!d1 || (*d1 & 0x80)) return fail("bad channel message");
      e.data1 = *d1;
      if (dataBytesOf(status) == 2) {
        const auto d2 = r.byte();
        if (!d2 || (*d2 & 0x80)) return fail("bad channel message");
        e.data2 = *d2;
      }
      events.push_back(std::move(e));
    }
    // The length runs to the final tick of the longest track.
    lastTick = std::max(lastTick, tick);
    ++track;
  }

  format_ = format;
  trackCount_ = declaredTracks;

  // The tempo map: tick 0 always has an entry, and changes at the same tick keep the last.
  std::stable_sort(tempos.begin(), tempos.end(),
                   [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
  // The stable sort keeps same-tick tempos in the order they were read, so the last one read
  // overwrites the entry, including the default at tick 0.
  tempoMap_.push_back({0, kDefaultTempo, 0});
  for (const TempoChange& change : tempos) {
    if (change.tick == tempoMap_.back().tick) {
      tempoMap_.back().microsecondsPerQuarter = change.microsecondsPerQuarter;
      continue;
    }
    TempoChange next = change;
    // Each start time comes from the map built so far, which already covers every tick up to this
    // change.
    next.microseconds = tickToMicroseconds(change.tick);
    tempoMap_.push_back(next);
  }

  std::stable_sort(events.begin(), events.end(),
                   [](const MidiEvent& a, const MidiEvent& b) { return a.tick < b.tick; });
  for (MidiEvent& e : events) e.microseconds = tickToMicroseconds(e.tick);
  events_ = std::move(events);
  lengthMicroseconds_ = tickToMicroseconds(lastTick);
  return 0;
}

std::int64_t MidiFile::tickToMicroseconds(std::uint64_t tick) const {
  double total = 0.0;
  if (timeCode_) {
    total = static_cast<double>(tick) * microsecondsPerTick_;
  } else if (ticksPerQuarter_ > 0 && !tempoMap_.empty()) {
    // upper_bound finds the first change after `tick`, and the entry before it is in effect. At
    // 480 ticks a quarter and the default tempo, tick 960 is 960 * 500000 / 480 = 1000000 µs. If
    // the tempo becomes 250000 at tick 480 (start 500000), tick 960 is 750000.
    auto it = std::upper_bound(tempoMap_.begin(), tempoMap_.end(), tick,
                               [](std::uint64_t t, const TempoChange& c) { return t < c.tick; });
    const TempoChange& in = *(it == tempoMap_.begin() ? it : std::prev(it));
    total = static_cast<double>(in.microseconds) +
            static_cast<double>(tick - in.tick) * in.microsecondsPerQuarter / ticksPerQuarter_;
  }
  return std::llround(std::min(total, kMaxMicroseconds));
}

}  // namespace win16
