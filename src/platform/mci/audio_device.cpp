/*
 * Opens a wave file or a MIDI file into a sound source, then answers MCI commands against a
 * millisecond position. While a PlaybackRun exists, that position advances on the window system's
 * clock; otherwise positionMs_ holds it. startRun begins a run, and endPlay freezes the position,
 * finishes or silences the sound and posts any pending play notification. After a successful open
 * the device is added as an event source. nextDue then gives the earlier of the play's end and the
 * sound feed's own due time, and dispatchDue ends play successfully once that end has passed.
 */
#include "mci/audio_device.h"

#include <algorithm>

#include "display/display.h"
#include "mci/midi_file.h"
#include "mci/midi_synth.h"
#include "mci/wave_decoder.h"
#include "user/window_system.h"

namespace win16 {

AudioDevice::~AudioDevice() {
  // Only a successful open added the device as a source, so only then is it removed.
  if (registered_) windowSystem().removeEventSource(this);
  // A device destroyed mid-play reports its pending play as aborted.
  endPlay(MCI_MODE_STOP, MCI_NOTIFY_ABORTED);
}

// Returns the first failing step's error before any member changes, so a failed open leaves the
// device as it was.
MCIERROR AudioDevice::open(const std::string& hostFile) {
  std::unique_ptr<SoundSource> source;
  if (kind_ == Kind::Wave) {
    auto wave = std::make_unique<WaveDecoder>();
    if (const MCIERROR err = wave->open(hostFile)) return err;
    source = std::move(wave);
  } else {
    MidiFile midi;
    if (const MCIERROR err = midi.load(hostFile)) return err;
    auto synth = std::make_unique<MidiSynth>();
    if (const MCIERROR err = synth->open(std::move(midi))) return err;
    source = std::move(synth);
  }
  // A negative duration is clamped to 0, so the range checks in seek and play always have a
  // non-negative upper bound.
  lengthMs_ = std::max(source->durationMs(), 0L);
  sound_.emplace(display().backend().soundSink(), std::move(source));
  windowSystem().addEventSource(this);
  registered_ = true;
  return 0;
}

// Reads the run only while playing; a pause drops the run and freezes positionMs_, so a paused
// device answers that value.
long AudioDevice::positionNow() const {
  return run_ && mode_ == MCI_MODE_PLAY ? run_->mediaMsAt(windowSystem().now()) : positionMs_;
}

void AudioDevice::holdPosition() { positionMs_ = positionNow(); }

void AudioDevice::startRun(long fromMs) {
  // The run fixes its start time, start position, end and speed, so any change to these means
  // starting a new run.
  run_ = PlaybackRun{windowSystem().now(), fromMs, playToMs_, speed_};
  mode_ = MCI_MODE_PLAY;
  if (sound_) sound_->start(*run_);
}

void AudioDevice::endPlay(DWORD mode, WPARAM result) {
  // Must come before the run is dropped, since positionNow reads the run.
  holdPosition();
  run_.reset();
  if (sound_) {
    // Play that reaches its end lets the last samples sound; any other end silences at once.
    if (result == MCI_NOTIFY_SUCCESSFUL)
      sound_->finish();
    else
      sound_->stop();
  }
  mode_ = mode;
  // The target is cleared before posting, so a later endPlay finds none and cannot post this
  // play's result twice.
  const MciNotifyTarget notify = playNotify_;
  playNotify_ = {};
  postMciNotify(notify, result);
}

MCIERROR AudioDevice::execute(const MciCommand& c, MciAnswer& answer, MciNotifyTarget notify, bool& deferred) {
  switch (c.message) {
    case MCI_PLAY: return play(c, notify, deferred);
    case MCI_SEEK: {
      // To-end is checked first, then MCI_TO, then to-start (which gives 0); with none of the
      // three the command lacks its target.
      long to = 0;
      if (c.flags & MCI_SEEK_TO_END)
        to = lengthMs_;
      else if (c.flags & MCI_TO)
        to = c.to;
      else if (!(c.flags & MCI_SEEK_TO_START))
        return MCIERR_MISSING_PARAMETER;
      if (to < 0 || to > lengthMs_) return MCIERR_OUTOFRANGE;
      // Seeking stops any play and reports it as aborted.
      endPlay(MCI_MODE_STOP, MCI_NOTIFY_ABORTED);
      positionMs_ = to;
      return 0;
    }
    case MCI_STOP:
      // A pause has no run, so its mode is checked too; stopping a paused device still posts the
      // aborted notification that the pause kept.
      if (run_ || mode_ == MCI_MODE_PAUSE) endPlay(MCI_MODE_STOP, MCI_NOTIFY_ABORTED);
      return 0;
    case MCI_PAUSE:
      // Unlike endPlay, pausing keeps playNotify_ and playToMs_, so a resumed play still reports
      // to the same target and stops at the same end.
      if (mode_ == MCI_MODE_PLAY) {
        holdPosition();
        run_.reset();
        if (sound_) sound_->stop();
        mode_ = MCI_MODE_PAUSE;
      }
      return 0;
    case MCI_RESUME:
      if (mode_ == MCI_MODE_PAUSE) startRun(positionMs_);
      return 0;
    case MCI_STATUS: return status(c, answer);
    case MCI_GETDEVCAPS: return answerCapability(c, {true, false}, answer);
    case MCI_SET: return set(c);
    case MCI_SETAUDIO: {
      // The sound feed takes the new volume only when the command gave no error.
      const MCIERROR err = applyAudioVolume(c, volume_);
      if (!err && sound_) sound_->setVolume(volume_);
      return err;
    }
    default: return MCIERR_UNSUPPORTED_FUNCTION;
  }
}

MCIERROR AudioDevice::play(const MciCommand& c, MciNotifyTarget notify, bool& deferred) {
  // Unset bounds default to where play stands and to the end. For example, with length 5000 and
  // play at 1200, "play to 3000" runs from 1200 to 3000.
  long from = positionNow();
  if (c.flags & MCI_FROM) from = c.from;
  long to = lengthMs_;
  if (c.flags & MCI_TO) to = c.to;
  if (from < 0 || from > lengthMs_ || to < 0 || to > lengthMs_) return MCIERR_OUTOFRANGE;
  // Sound plays forward only.
  if (to < from || (c.flags & MCI_DGV_PLAY_REVERSE)) return MCIERR_UNSUPPORTED_FUNCTION;
  endPlay(MCI_MODE_STOP, MCI_NOTIFY_SUPERSEDED);
  positionMs_ = from;
  // An empty range only moves the position; no run starts and no notification is kept, so deferred
  // stays as the caller set it.
  if (from == to) return 0;
  playToMs_ = to;
  startRun(from);
  playNotify_ = notify;
  // Deferred only when a target will get the result later from endPlay.
  deferred = static_cast<bool>(notify);
  return 0;
}

std::optional<Millis> AudioDevice::endDue() const {
  // There is no end time unless play is running at a positive speed.
  if (!run_ || mode_ != MCI_MODE_PLAY || run_->speed <= 0) return std::nullopt;
  return run_->dueTimeOf(run_->toMs);
}

std::optional<Millis> AudioDevice::nextDue() const {
  std::optional<Millis> due = endDue();
  if (const std::optional<Millis> sound = sound_ ? sound_->nextDue() : std::nullopt)
    if (!due || *sound < *due) due = sound;
  return due;
}

bool AudioDevice::dispatchDue(Millis now) {
  const std::optional<Millis> end = endDue();
  // The end is handled before the pump, so a finished play lets its last samples sound instead of
  // being cut off.
  const bool ended = end && *end <= now;
  if (ended) endPlay(MCI_MODE_STOP, MCI_NOTIFY_SUCCESSFUL);
  if (sound_) sound_->pump(now);
  return ended;
}

MCIERROR AudioDevice::set(const MciCommand& c) {
  if ((c.flags & MCI_SET_TIME_FORMAT) && c.timeFormat != MCI_FORMAT_MILLISECONDS) return MCIERR_BAD_TIME_FORMAT;
  if (c.flags & MCI_DGV_SET_SPEED) {
    if (c.speed <= 0) return MCIERR_OUTOFRANGE;
    // Taken at the old speed, so the new run starts where play stands. For example, at 1500 ms
    // going from 1000 to 2000, the run restarts from 1500.
    const long at = positionNow();
    speed_ = c.speed;
    if (mode_ == MCI_MODE_PLAY && run_) startRun(at);  // on from here at the new speed
  }
  if (c.flags & MCI_DGV_SET_SEEK_EXACTLY) return MCIERR_UNSUPPORTED_FUNCTION;
  return 0;
}

MCIERROR AudioDevice::status(const MciCommand& c, MciAnswer& answer) const {
  if (!(c.flags & MCI_STATUS_ITEM)) return MCIERR_MISSING_PARAMETER;
  switch (c.item) {
    case MCI_STATUS_POSITION:
      // MCI_STATUS_START asks for the start of the media, which is always 0 here.
      answer.integer(static_cast<DWORD>((c.flags & MCI_STATUS_START) ? 0 : positionNow()));
      return 0;
    case MCI_STATUS_LENGTH: answer.integer(static_cast<DWORD>(lengthMs_)); return 0;
    case MCI_STATUS_MODE: answer.integer(mode_); return 0;
    case MCI_STATUS_READY:
    // A device that opened successfully always reports itself ready with media present, and as a
    // single track.
    case MCI_STATUS_MEDIA_PRESENT: answer.integer(TRUE); return 0;
    case MCI_STATUS_NUMBER_OF_TRACKS:
    case MCI_STATUS_CURRENT_TRACK: answer.integer(1); return 0;
    case MCI_STATUS_TIME_FORMAT: answer.integer(MCI_FORMAT_MILLISECONDS); return 0;
    case MCI_DGV_STATUS_SPEED: answer.integer(static_cast<DWORD>(speed_)); return 0;
    case MCI_DGV_STATUS_VOLUME: answer.integer(static_cast<DWORD>(volume_)); return 0;
    default: return MCIERR_UNSUPPORTED_FUNCTION;
  }
}

}  // namespace win16
