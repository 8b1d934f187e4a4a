/*
 * Runs the MCI video device over a VideoDecoder. open checks that the clip has frames and a first
 * picture, then registers the device as an event source so the window system asks nextDue and
 * calls dispatchDue. execute routes each MCI message to a handler. Seek, step and play each end
 * any running play before moving through showFrame, which seeks the decoder and draws into the
 * window. A play keeps a PlaybackRun and its target frame in play_, and dispatchDue jumps to
 * whatever frame that run's clock says is showing. endPlay clears play_, settles the sound feed
 * and hands the pending notification its result, while toUnits and frameAt convert positions
 * between frames and the current time format.
 */
#include "mci/video_device.h"

#include <algorithm>

#include "display/display.h"
#include "mci/wave_decoder.h"
#include "user/window_system.h"
#include "win16/user.h"

namespace win16 {

// Only a device that got through open is registered. endPlay stops any sound and reports aborted
// to a play still waiting on its notification.
VideoDevice::~VideoDevice() {
  if (registered_) windowSystem().removeEventSource(this);
  endPlay(MCI_MODE_STOP, MCI_NOTIFY_ABORTED);
}

MCIERROR VideoDevice::open(const std::string& hostFile) {
  if (const MCIERROR err = video_.open(hostFile)) return err;
  // With no frames, lastFrame() would be -1 and there would be no valid position to seek to.
  if (video_.frameCount() <= 0) return MCIERR_INVALID_FILE;
  // Play mostly advances one frame per dispatch, which decode-ahead turns into taking over a frame
  // already decoded on the worker.
  video_.setDecodeAhead(true);
  file_ = hostFile;
  // The first frame is there to draw from the start; a clip that gives none is no video.
  if (const MCIERROR err = video_.seek(0)) return err;
  if (!video_.hasPicture()) return MCIERR_NO_PICTURE_DECODED;
  // Both rectangles start as the whole picture, using the decoder's width and height as shown.
  source_ = {0, 0, video_.width(), video_.height()};
  destination_ = source_;
  painter_.prepare(video_);
  // Registration comes last, so a failed open leaves registered_ false and the destructor removes
  // nothing.
  windowSystem().addEventSource(this);
  registered_ = true;
  return 0;
}

long VideoDevice::toUnits(long frame) const {
  // lengthUnits uses this on lastFrame(), so in millisecond format the length is the last frame's
  // start time, not the full duration.
  return timeFormat_ == MCI_FORMAT_FRAMES ? frame : video_.frameToMs(frame);
}

bool VideoDevice::frameAt(long units, long& frame) const {
  // The range check is done in the caller's units. In ms format any time up to the last frame's
  // start is accepted, and the min keeps msToFrame from naming a frame past the last.
  if (units < 0 || units > lengthUnits()) return false;
  frame = timeFormat_ == MCI_FORMAT_FRAMES ? units : std::min(video_.msToFrame(units), video_.lastFrame());
  return true;
}

MCIERROR VideoDevice::execute(const MciCommand& c, MciAnswer& answer, MciNotifyTarget notify, bool& deferred) {
  switch (c.message) {
    case MCI_PLAY: return play(c, notify, deferred);
    case MCI_SEEK: return seek(c);
    case MCI_STEP: return step(c);
    case MCI_STOP:
      // Only a playing or paused device is stopped; otherwise mode_ is left as it is.
      if (play_ || mode_ == MCI_MODE_PAUSE) endPlay(MCI_MODE_STOP, MCI_NOTIFY_ABORTED);
      return 0;
    case MCI_PAUSE:
      if (mode_ == MCI_MODE_PLAY) {
        // play_ is kept so RESUME can go on toward the same target frame, and frameDue yields
        // nothing while paused.
        mode_ = MCI_MODE_PAUSE;
        if (sound_) sound_->stop();
      }
      return 0;
    case MCI_RESUME:
      // startPlay builds a new run from the current frame and the present time, so the time spent
      // paused is not skipped over.
      if (mode_ == MCI_MODE_PAUSE && play_) startPlay(play_->toFrame);
      return 0;
    case MCI_STATUS: return status(c, answer);
    case MCI_GETDEVCAPS: return answerCapability(c, {video_.hasSoundTrack(), true}, answer);
    case MCI_SET: return set(c);
    case MCI_SETAUDIO: {
      // A clip without sound has no volume to set.
      if (!video_.hasSoundTrack()) return MCIERR_UNSUPPORTED_FUNCTION;
      // volume_ is stored even before a sound feed exists; startSound gives it to the feed when it
      // is created.
      const MCIERROR err = applyAudioVolume(c, volume_);
      if (!err && sound_) sound_->setVolume(volume_);
      return err;
    }
    case MCI_WINDOW: return window(c);
    case MCI_PUT: return put(c);
    case MCI_WHERE:
      // When both flags are given, the source rectangle is the one answered.
      if (c.flags & MCI_DGV_WHERE_SOURCE)
        answer.rectangle(source_);
      else if (c.flags & MCI_DGV_WHERE_DESTINATION)
        answer.rectangle(destination_);
      else
        return MCIERR_MISSING_PARAMETER;
      return 0;
    case MCI_UPDATE: return update(c);
    case MCI_REALIZE: return realize(c);
    default: return MCIERR_UNSUPPORTED_FUNCTION;
  }
}

// ---- moving -----------------------------------------------------------------------------------

MCIERROR VideoDevice::showFrame(long frame, VideoDecoder::SeekMode mode) {
  // On a failed seek nothing is drawn and the error is returned to the caller.
  if (const MCIERROR err = video_.seek(frame, mode)) return err;
  drawInWindow();
  return 0;
}

MCIERROR VideoDevice::seek(const MciCommand& c) {
  long frame = 0;
  if (c.flags & MCI_SEEK_TO_START)
    frame = 0;
  else if (c.flags & MCI_SEEK_TO_END)
    frame = video_.lastFrame();
  else if (c.flags & MCI_TO) {
    if (!frameAt(c.to, frame)) return MCIERR_OUTOFRANGE;
  } else {
    return MCIERR_MISSING_PARAMETER;
  }
  // A seek ends any play first, reporting it aborted. With seek-exactly off, KeyFrame mode may
  // stop at the first frame decoded after a restart.
  endPlay(MCI_MODE_STOP, MCI_NOTIFY_ABORTED);
  return showFrame(frame, seekExactly_ ? VideoDecoder::SeekMode::Exact : VideoDecoder::SeekMode::KeyFrame);
}

MCIERROR VideoDevice::step(const MciCommand& c) {
  // Example: a reverse step of 5 from frame 3 targets -2, which the clamp turns into frame 0.
  long by = (c.flags & MCI_DGV_STEP_FRAMES) ? c.frames : 1;
  if (c.flags & MCI_DGV_STEP_REVERSE) by = -by;
  endPlay(MCI_MODE_STOP, MCI_NOTIFY_ABORTED);
  // A step past either end stops there.
  const long long target = static_cast<long long>(video_.position()) + by;
  return showFrame(static_cast<long>(std::clamp<long long>(target, 0, video_.lastFrame())),
                   VideoDecoder::SeekMode::Exact);
}

MCIERROR VideoDevice::play(const MciCommand& c, MciNotifyTarget notify, bool& deferred) {
  long from = video_.position();
  if ((c.flags & MCI_FROM) && !frameAt(c.from, from)) return MCIERR_OUTOFRANGE;
  const bool reverse = (c.flags & MCI_DGV_PLAY_REVERSE) != 0;
  long to = reverse ? 0 : video_.lastFrame();
  if ((c.flags & MCI_TO) && !frameAt(c.to, to)) return MCIERR_OUTOFRANGE;
  // A reverse play must head toward lower frames.
  if (reverse && to > from) return MCIERR_FLAGS_NOT_COMPATIBLE;

  // A play already running is reported superseded before the new one takes over.
  endPlay(MCI_MODE_STOP, MCI_NOTIFY_SUPERSEDED);
  if (from != video_.position())
    if (const MCIERROR err = showFrame(from, VideoDecoder::SeekMode::Exact)) return err;
  // When already at the target, play returns at once without starting a run or keeping the
  // notification.
  if (video_.position() == to) return 0;  // nothing to play: done at once
  startPlay(to);
  playNotify_ = notify;
  // deferred tells the caller the notification will be posted later, by endPlay.
  deferred = static_cast<bool>(notify);
  return 0;
}

void VideoDevice::startPlay(long toFrame) {
  const long at = video_.position();
  // The run spans media time from the current frame's start to the target frame's start at speed_,
  // measured from the window system's clock.
  play_ = Play{{windowSystem().now(), video_.frameToMs(at), video_.frameToMs(toFrame), speed_}, toFrame};
  mode_ = MCI_MODE_PLAY;
  startSound();
}

void VideoDevice::startSound() {
  const PlaybackRun& run = play_->run;
  // Sound plays only on forward runs at speed 1000; any other run silences a feed already made.
  if (run.direction() < 0 || run.speed != 1000) {
    if (sound_) sound_->stop();
    return;
  }
  // The sound track is looked for once per device; if it fails to open, later plays stay silent
  // without trying again.
  if (!soundLookedFor_) {
    soundLookedFor_ = true;
    auto wave = std::make_unique<WaveDecoder>();
    if (wave->open(file_) != 0) return;  // no sound track, or none that decodes: play silent
    sound_.emplace(display().backend().soundSink(), std::move(wave));
    sound_->setVolume(volume_);
  }
  if (!sound_) return;
  // Play to the end sounds the last frame's share of the sound too.
  PlaybackRun soundRun = run;
  // A run to the last frame ends at that frame's start, so the sound is stretched to the clip's
  // full length and then capped at the sound's own length.
  if (play_->toFrame == video_.lastFrame()) soundRun.toMs = video_.durationMs();
  soundRun.toMs = std::min(soundRun.toMs, sound_->source().durationMs());
  sound_->start(soundRun);
}

void VideoDevice::endPlay(DWORD mode, WPARAM result) {
  play_.reset();
  if (sound_) {
    // A play that reached its target lets the sound finish what it was given; any other end cuts
    // the sound off.
    if (result == MCI_NOTIFY_SUCCESSFUL)
      sound_->finish();
    else
      sound_->stop();
  }
  mode_ = mode;
  const MciNotifyTarget notify = playNotify_;
  // playNotify_ is cleared before posting, so each notification is used once.
  playNotify_ = {};
  postMciNotify(notify, result);
}

std::optional<Millis> VideoDevice::frameDue() const {
  // A paused play still holds play_ but has no due time.
  if (!play_ || mode_ != MCI_MODE_PLAY) return std::nullopt;
  const long next = video_.position() + play_->run.direction();
  // A frame is due when the next frame in the run's direction starts, by the run's clock.
  return play_->run.dueTimeOf(video_.frameToMs(next));
}

std::optional<Millis> VideoDevice::nextDue() const {
  std::optional<Millis> due = frameDue();
  // The earlier of the two due times is chosen, so the sound feed is pumped even between frames.
  if (const std::optional<Millis> sound = sound_ ? sound_->nextDue() : std::nullopt)
    if (!due || *sound < *due) due = sound;
  return due;
}

bool VideoDevice::dispatchDue(Millis now) {
  // The sound is pumped on every dispatch, whether or not a frame is due.
  if (sound_) sound_->pump(now);
  const std::optional<Millis> due = frameDue();
  if (!due || *due > now) return false;
  const int direction = play_->run.direction();
  const long toFrame = play_->toFrame;
  // The frame showing now; frames the clock has already passed are dropped.
  long frame = video_.msToFrame(play_->run.mediaMsAt(now));
  // Example: at frame 10 playing toward frame 50, a clock reading of frame 14 shows 14 and drops
  // 11 to 13. A reading still at 10 is forced to 11, so each due dispatch advances, and nothing
  // goes past 50.
  frame = direction > 0 ? std::min(std::max(frame, video_.position() + 1), toFrame)
                        : std::max(std::min(frame, video_.position() - 1), toFrame);
  // A seek error ends play just as reaching the target does.
  if (showFrame(frame, VideoDecoder::SeekMode::Exact) != 0 || video_.position() == toFrame)
    endPlay(MCI_MODE_STOP, MCI_NOTIFY_SUCCESSFUL);
  return true;
}

// ---- settings and status ----------------------------------------------------------------------

MCIERROR VideoDevice::set(const MciCommand& c) {
  // Flags are applied in order, so an error in a later one leaves the earlier ones already
  // applied.
  if (c.flags & MCI_SET_TIME_FORMAT) {
    if (c.timeFormat != MCI_FORMAT_FRAMES && c.timeFormat != MCI_FORMAT_MILLISECONDS) return MCIERR_BAD_TIME_FORMAT;
    timeFormat_ = c.timeFormat;
  }
  if (c.flags & MCI_DGV_SET_SPEED) {
    if (c.speed < 0) return MCIERR_OUTOFRANGE;
    speed_ = c.speed;
    // Play restarts from the current frame so the new speed counts from now, and startSound
    // decides again whether sound can play.
    if (mode_ == MCI_MODE_PLAY && play_) startPlay(play_->toFrame);  // on from here at the new speed
  }
  if (c.flags & MCI_DGV_SET_SEEK_EXACTLY) {
    if (!(c.flags & (MCI_SET_ON | MCI_SET_OFF))) return MCIERR_MISSING_PARAMETER;
    seekExactly_ = (c.flags & MCI_SET_ON) != 0;
  }
  return 0;
}

MCIERROR VideoDevice::status(const MciCommand& c, MciAnswer& answer) {
  if (!(c.flags & MCI_STATUS_ITEM)) return MCIERR_MISSING_PARAMETER;
  switch (c.item) {
    case MCI_STATUS_POSITION:
      // With MCI_STATUS_START the answer is 0, the clip's start in either format.
      answer.integer(static_cast<DWORD>((c.flags & MCI_STATUS_START) ? 0 : toUnits(video_.position())));
      return 0;
    case MCI_STATUS_LENGTH: answer.integer(static_cast<DWORD>(lengthUnits())); return 0;
    case MCI_STATUS_MODE: answer.integer(mode_); return 0;
    case MCI_STATUS_READY:
    case MCI_STATUS_MEDIA_PRESENT: answer.integer(TRUE); return 0;
    case MCI_STATUS_NUMBER_OF_TRACKS:
    case MCI_STATUS_CURRENT_TRACK: answer.integer(1); return 0;
    case MCI_STATUS_TIME_FORMAT: answer.integer(timeFormat_); return 0;
    case MCI_DGV_STATUS_SPEED: answer.integer(static_cast<DWORD>(speed_)); return 0;
    case MCI_DGV_STATUS_VOLUME:
      if (!video_.hasSoundTrack()) return MCIERR_UNSUPPORTED_FUNCTION;
      answer.integer(static_cast<DWORD>(volume_));
      return 0;
    case MCI_DGV_STATUS_SEEK_EXACTLY: answer.integer(seekExactly_ ? TRUE : FALSE); return 0;
    case MCI_DGV_STATUS_PICTURE_DECODED: answer.boolean(video_.pictureIsOwn()); return 0;
    case MCI_DGV_STATUS_HPAL:
      // A palette handle exists only when the painter has made one; otherwise the item is
      // unsupported.
      if (!painter_.palette()) return MCIERR_UNSUPPORTED_FUNCTION;
      answer.integer(painter_.palette().value());
      return 0;
    default: return MCIERR_UNSUPPORTED_FUNCTION;
  }
}

// ---- drawing ----------------------------------------------------------------------------------

void VideoDevice::drawInWindow() {
  if (!window_) return;
  if (!IsWindow(window_)) {  // the window went away: nothing to draw into any more
    // window_ is cleared so later draws return at the first check.
    window_ = HWND{};
    return;
  }
  const HDC dc = GetDC(window_);
  painter_.draw(video_, dc, destination_);
  ReleaseDC(window_, dc);
}

MCIERROR VideoDevice::window(const MciCommand& c) {
  if (!(c.flags & MCI_DGV_WINDOW_HWND)) return 0;
  const HWND w = HWND::fromParam(static_cast<std::uintptr_t>(c.handle));
  // The handle must fit in 16 bits. A value that gives a null HWND is accepted and leaves nothing
  // to draw into.
  if (c.handle < 0 || c.handle > 0xFFFF || (w && !IsWindow(w))) return MCIERR_OUTOFRANGE;
  window_ = w;
  drawInWindow();
  return 0;
}

MCIERROR VideoDevice::put(const MciCommand& c) {
  // Without MCI_DGV_RECT, a source put resets the source to the whole picture.
  RECT r = (c.flags & MCI_DGV_PUT_SOURCE) ? RECT{0, 0, video_.width(), video_.height()} : source_;
  if (c.flags & MCI_DGV_RECT) {
    // The original's rectangles hold 16-bit numbers; larger ones would overflow the drawing's
    // coordinate sums.
    for (const long v : c.rect)
      if (v < -0x8000 || v > 0x7FFF) return MCIERR_OUTOFRANGE;
    r = {static_cast<int>(c.rect[0]), static_cast<int>(c.rect[1]), static_cast<int>(c.rect[2]),
         static_cast<int>(c.rect[3])};
    // right and bottom hold width and height, so they may not be negative, while left and top may
    // be.
    if (r.right < 0 || r.bottom < 0) return MCIERR_OUTOFRANGE;
  }
  if (c.flags & MCI_DGV_PUT_SOURCE)
    source_ = r;
  else
    destination_ = r;
  return 0;
}

MCIERROR VideoDevice::update(const MciCommand& c) {
  if (!(c.flags & MCI_DGV_UPDATE_HDC)) {
    // Without an HDC, update redraws into the device's window.
    drawInWindow();
    return 0;
  }
  const HDC dc = HDC::fromParam(static_cast<std::uintptr_t>(c.handle));
  if (!dc) return MCIERR_MISSING_PARAMETER;
  return painter_.draw(video_, dc, destination_) ? 0 : MCIERR_DEVICE_NOT_READY;
}

MCIERROR VideoDevice::realize(const MciCommand& c) {
  // Realizing succeeds and does nothing when there is no palette or no live window.
  if (!painter_.palette() || !window_ || !IsWindow(window_)) return 0;
  const HDC dc = GetDC(window_);
  // The background flag has the palette realized as a background palette.
  painter_.realize(dc, (c.flags & MCI_DGV_REALIZE_BKGD) != 0);
  ReleaseDC(window_, dc);
  return 0;
}

}  // namespace win16
