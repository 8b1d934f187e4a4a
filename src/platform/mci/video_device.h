// The video device: a clip opened with VideoDecoder, addressed in frames or ms, drawn into the
// window it is given, played forward or backward on the session clock. The clip's own sound plays
// through the backend's sound sink while it plays forward at normal speed.
#pragma once

#include <optional>

#include "mci/frame_painter.h"
#include "mci/mci_device.h"
#include "mci/playback_clock.h"
#include "mci/sound_feed.h"
#include "mci/video_decoder.h"
#include "user/event_source.h"

namespace win16 {

class VideoDevice final : public MciDevice, public EventSource {
 public:
  explicit VideoDevice(MCIDEVICEID id) : id_(id) {}
  ~VideoDevice() override;

  MCIERROR open(const std::string& hostFile) override;
  MCIERROR execute(const MciCommand& command, MciAnswer& answer, MciNotifyTarget notify, bool& deferred) override;

  std::optional<Millis> nextDue() const override;
  bool dispatchDue(Millis now) override;

  const VideoDecoder& decoder() const { return video_; }

 private:
  struct Play {
    PlaybackRun run;
    long toFrame = 0;
  };

  MCIERROR play(const MciCommand& c, MciNotifyTarget notify, bool& deferred);
  MCIERROR seek(const MciCommand& c);
  MCIERROR step(const MciCommand& c);
  MCIERROR status(const MciCommand& c, MciAnswer& answer);
  MCIERROR set(const MciCommand& c);
  MCIERROR window(const MciCommand& c);
  MCIERROR put(const MciCommand& c);
  MCIERROR update(const MciCommand& c);
  MCIERROR realize(const MciCommand& c);

  // Positions in the current time format and frames.
  long toUnits(long frame) const;
  long lengthUnits() const { return toUnits(video_.lastFrame()); }
  // The frame at a position given in the current format; false when out of range.
  bool frameAt(long units, long& frame) const;

  // Moves to `frame` and draws it in the window.
  MCIERROR showFrame(long frame, VideoDecoder::SeekMode mode);
  void drawInWindow();
  void startPlay(long toFrame);
  // Sounds the play just started, or silences it where it cannot sound.
  void startSound();
  std::optional<Millis> frameDue() const;
  // Ends play, reporting `result` to the play's notification.
  void endPlay(DWORD mode, WPARAM result);

  MCIDEVICEID id_;
  std::string file_;
  VideoDecoder video_;
  FramePainter painter_;
  bool registered_ = false;
  DWORD mode_ = MCI_MODE_STOP;
  DWORD timeFormat_ = MCI_FORMAT_FRAMES;
  long speed_ = 1000;
  long volume_ = 1000;
  bool seekExactly_ = true;
  HWND window_;
  RECT source_;       // left, top, width, height
  RECT destination_;  // the same
  std::optional<Play> play_;
  MciNotifyTarget playNotify_;
  // The clip's sound, opened at the first play that could sound it; export never pays for it.
  std::optional<SoundFeed> sound_;
  bool soundLookedFor_ = false;
};

}  // namespace win16
