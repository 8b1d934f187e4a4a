#include "mci/midi_synth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace win16 {
namespace {

// Frames rendered by one call of the library.
constexpr std::int64_t kMaxPiece = 4096;

constexpr const char* kSoundFontPlaces[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
};

struct SettingsFreer {
  void operator()(fluid_settings_t* s) const { delete_fluid_settings(s); }
};
struct SynthFreer {
  void operator()(fluid_synth_t* s) const { delete_fluid_synth(s); }
};

// The library reports missing instruments and the like on stderr; the device stays quiet.
void quietSynthLogging() {
  for (int level : {FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) fluid_set_log_function(level, nullptr, nullptr);
}

}  // namespace

std::string findGeneralMidiSoundFont() {
  std::error_code ec;
  for (const char* place : kSoundFontPlaces)
    if (std::filesystem::is_regular_file(place, ec)) return place;
  return {};
}

struct MidiSynth::State {
  MidiFile file;
  std::string soundFont;
  std::unique_ptr<fluid_settings_t, SettingsFreer> settings;
  std::unique_ptr<fluid_synth_t, SynthFreer> synth;
  int rate = 0;               // the synthesiser's sample rate
  std::size_t nextEvent = 0;  // first event not yet played
  long startMs = 0;           // position of the last seek
  std::int64_t framesRendered = 0;

  // Split so that long songs cannot overflow the product.
  std::int64_t frameAt(std::int64_t microseconds) const {
    return microseconds / 1000000 * rate + microseconds % 1000000 * rate / 1000000;
  }
  std::int64_t endFrame() const { return frameAt(file.lengthMicroseconds()); }
  std::int64_t nowFrame() const { return frameAt(std::int64_t{startMs} * 1000) + framesRendered; }
  std::int64_t frameOf(const MidiEvent& e) const { return frameAt(e.microseconds); }

  bool makeSynth(int sampleRate);
  void play(const MidiEvent& e, bool chasing);
  void moveTo(long ms);
};

bool MidiSynth::State::makeSynth(int sampleRate) {
  synth.reset();
  settings.reset(new_fluid_settings());
  if (!settings) return false;
  fluid_settings_setnum(settings.get(), "synth.sample-rate", sampleRate);
  fluid_settings_setint(settings.get(), "synth.threadsafe-api", 0);
  synth.reset(new_fluid_synth(settings.get()));
  if (!synth || fluid_synth_sfload(synth.get(), soundFont.c_str(), 1) == FLUID_FAILED) {
    synth.reset();
    return false;
  }
  return true;
}

// Sends one event to the synthesiser; while chasing to a position only the state that
// outlasts a note (programs, controllers, bends, system exclusive) is sent.
void MidiSynth::State::play(const MidiEvent& e, bool chasing) {
  if (!synth) return;
  fluid_synth_t* s = synth.get();
  const int channel = e.status & 0x0F;
  switch (e.status & 0xF0) {
    case 0x80:
      if (!chasing) fluid_synth_noteoff(s, channel, e.data1);
      break;
    case 0x90:
      if (chasing) break;
      if (e.data2 == 0)
        fluid_synth_noteoff(s, channel, e.data1);
      else
        fluid_synth_noteon(s, channel, e.data1, e.data2);
      break;
    case 0xA0:
      if (!chasing) fluid_synth_key_pressure(s, channel, e.data1, e.data2);
      break;
    case 0xB0: fluid_synth_cc(s, channel, e.data1, e.data2); break;
    case 0xC0: fluid_synth_program_change(s, channel, e.data1); break;
    case 0xD0: fluid_synth_channel_pressure(s, channel, e.data1); break;
    case 0xE0: fluid_synth_pitch_bend(s, channel, e.data1 | (e.data2 << 7)); break;
    case 0xF0:
      if (e.status == 0xF0 && !e.sysex.empty()) {
        std::size_t length = e.sysex.size();
        if (e.sysex.back() == 0xF7) --length;  // the library takes the message unframed
        fluid_synth_sysex(s, reinterpret_cast<const char*>(e.sysex.data()), static_cast<int>(length), nullptr, nullptr,
                          nullptr, 0);
      }
      break;
    default: break;
  }
}

void MidiSynth::State::moveTo(long ms) {
  startMs = ms;
  framesRendered = 0;
  const std::int64_t target = std::int64_t{ms} * 1000;
  if (synth) fluid_synth_system_reset(synth.get());
  nextEvent = 0;
  const auto& events = file.events();
  while (nextEvent < events.size() && events[nextEvent].microseconds < target) play(events[nextEvent++], true);
}

MidiSynth::MidiSynth() = default;
MidiSynth::~MidiSynth() = default;
MidiSynth::MidiSynth(MidiSynth&&) noexcept = default;
MidiSynth& MidiSynth::operator=(MidiSynth&&) noexcept = default;

MCIERROR MidiSynth::open(MidiFile file, const std::string& soundFont) {
  close();
  quietSynthLogging();
  auto state = std::make_unique<State>();
  state->file = std::move(file);
  state->soundFont = soundFont;
  // The synthesiser is made at the first read, at the rate asked for; here only the font's
  // header is checked.
  if (!soundFont.empty() && !fluid_is_soundfont(soundFont.c_str())) state->soundFont.clear();
  state->moveTo(0);
  state_ = std::move(state);
  return 0;
}

void MidiSynth::close() { state_.reset(); }
bool MidiSynth::isOpen() const { return state_ != nullptr; }

bool MidiSynth::hasSound() const { return state_ && !state_->soundFont.empty(); }

long MidiSynth::durationMs() const { return state_ ? state_->file.lengthMs() : 0; }

long MidiSynth::positionMs() const {
  if (!state_) return 0;
  if (state_->rate <= 0) return state_->startMs;
  return state_->startMs + static_cast<long>(state_->framesRendered * 1000 / state_->rate);
}

MCIERROR MidiSynth::seek(long ms) {
  if (!state_) return MCIERR_DEVICE_NOT_READY;
  if (ms < 0 || ms > durationMs()) return MCIERR_OUTOFRANGE;
  state_->moveTo(ms);
  return 0;
}

std::size_t MidiSynth::read(std::int16_t* out, std::size_t frames, int rate) {
  if (!state_ || !out || rate <= 0) return 0;
  State& s = *state_;
  if (s.rate != rate) {
    // The synthesiser runs at one rate: make it anew and chase to where reading stands.
    const long at = std::min(positionMs(), durationMs());
    s.rate = rate;
    if (!s.soundFont.empty() && !s.makeSynth(rate)) s.soundFont.clear();
    s.moveTo(at);
  }
  const auto& events = s.file.events();
  std::size_t written = 0;
  while (written < frames) {
    const std::int64_t now = s.nowFrame();
    const std::int64_t end = s.endFrame();
    if (now >= end) break;
    while (s.nextEvent < events.size() && s.frameOf(events[s.nextEvent]) <= now) s.play(events[s.nextEvent++], false);
    // Render up to the next event, the end of the song or of the buffer.
    std::int64_t until = end;
    if (s.nextEvent < events.size()) until = std::min(until, s.frameOf(events[s.nextEvent]));
    const std::size_t piece =
        static_cast<std::size_t>(std::min({until - now, static_cast<std::int64_t>(frames - written), kMaxPiece}));
    std::int16_t* at = out + written * kOutputChannels;
    if (s.synth) {
      fluid_synth_write_s16(s.synth.get(), static_cast<int>(piece), at, 0, 2, at, 1, 2);
    } else {
      std::fill_n(at, piece * kOutputChannels, std::int16_t{0});
    }
    written += piece;
    s.framesRendered += static_cast<std::int64_t>(piece);
  }
  return written;
}

}  // namespace win16
