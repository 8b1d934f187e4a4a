// One open MCI device as the device table holds it: whatever kind it is, it carries out parsed
// commands, so the string and the command-message interfaces reach the same code.
#pragma once

#include <string>

#include "mci/mci_command.h"
#include "win16/mci.h"
#include "win16/types.h"

namespace win16 {

// What a command answers besides its error number.
struct MciAnswer {
  enum class Kind { None, Integer, Boolean, Rectangle };
  Kind kind = Kind::None;
  DWORD value = 0;
  RECT rect;  // left, top, width, height

  void integer(DWORD v) {
    kind = Kind::Integer;
    value = v;
  }
  // A yes-or-no answer: TRUE or FALSE in a parameter block, "true" or "false" as a string.
  void boolean(bool b) {
    kind = Kind::Boolean;
    value = b ? TRUE : FALSE;
  }
  void rectangle(const RECT& r) {
    kind = Kind::Rectangle;
    rect = r;
  }
};

// Where a command's MCI_NOTIFY goes.
struct MciNotifyTarget {
  HWND window;
  MCIDEVICEID device = 0;
  explicit operator bool() const { return static_cast<bool>(window); }
};

class MciDevice {
 public:
  virtual ~MciDevice() = default;

  // Opens the host file; 0 or an MCI error.
  virtual MCIERROR open(const std::string& hostFile) = 0;
  // Every command but open and close. `notify` is set for a command given MCI_NOTIFY: a device
  // that finishes the command later takes it over (and answers true in `deferred`).
  virtual MCIERROR execute(const MciCommand& command, MciAnswer& answer, MciNotifyTarget notify, bool& deferred) = 0;
};

// "setaudio volume to N" as every device with sound takes it: stores N in `volume`.
MCIERROR applyAudioVolume(const MciCommand& command, long& volume);

// "capability ..." as every device answers it, from what its open file holds.
struct DeviceCapabilities {
  bool hasAudio = false;
  bool hasVideo = false;
};
MCIERROR answerCapability(const MciCommand& command, const DeviceCapabilities& has, MciAnswer& answer);

// Posts MM_MCINOTIFY to a notification's window, if there is one.
void postMciNotify(const MciNotifyTarget& target, WPARAM result);

}  // namespace win16
