// The wave-audio and sequencer devices: a sound or MIDI file addressed in ms, played on the
// session clock and heard through the backend's sound sink. Where there is no sound (no host
// audio, no sound font) play is silent but timed, so positions, modes and notifications hold.
#pragma once

#include <optional>

#include "mci/mci_device.h"
#include "mci/playback_clock.h"
#include "mci/sound_feed.h"
#include "user/event_source.h"

namespace win16 {

class AudioDevice final : public MciDevice, public EventSource {
 public:
  enum class Kind { Wave, Sequencer };
  AudioDevice(Kind kind, MCIDEVICEID id) : kind_(kind), id_(id) {}
  ~AudioDevice() override;

  MCIERROR open(const std::string& hostFile) override;
  MCIERROR execute(const MciCommand& command, MciAnswer& answer, MciNotifyTarget notify, bool& deferred) override;

  std::optional<Millis> nextDue() const override;
  bool dispatchDue(Millis now) override;

 private:
  MCIERROR play(const MciCommand& c, MciNotifyTarget notify, bool& deferred);
  MCIERROR status(const MciCommand& c, MciAnswer& answer) const;
  MCIERROR set(const MciCommand& c);
  long positionNow() const;
  // Freezes the position where play stands now.
  void holdPosition();
  // Starts play (and its sound) from `fromMs` to playToMs_ at the set speed.
  void startRun(long fromMs);
  std::optional<Millis> endDue() const;
  void endPlay(DWORD mode, WPARAM result);

  Kind kind_;
  MCIDEVICEID id_;
  bool registered_ = false;
  long lengthMs_ = 0;
  long positionMs_ = 0;  // while not playing
  DWORD mode_ = MCI_MODE_STOP;
  long speed_ = 1000;
  long volume_ = 1000;
  long playToMs_ = 0;  // kept across a pause
  std::optional<PlaybackRun> run_;
  MciNotifyTarget playNotify_;
  std::optional<SoundFeed> sound_;  // from a successful open on
};

}  // namespace win16
