// The session's MCI: the table of open devices with their ids and aliases, opening files as the
// device their kind needs, and carrying out parsed commands for both interfaces.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kernel/session.h"
#include "mci/mci_device.h"

namespace win16 {

class MciSystem final : public SessionPart {
 public:
  explicit MciSystem(Session& session);
  ~MciSystem() override;

  // Opens command.device (the file) as the device of command.deviceType or of the file's kind,
  // named command.alias or else by the file name. Answers the new id in `id`.
  MCIERROR open(const MciCommand& command, MCIDEVICEID& id);
  MCIERROR close(MCIDEVICEID id, MciNotifyTarget notify);
  // The id of an open device by its alias (any case), 0 when none; "all" is MCI_ALL_DEVICE_ID.
  MCIDEVICEID find(const std::string& name) const;
  // Any command but open on the device `id` (MCI_ALL_DEVICE_ID: close only).
  MCIERROR execute(MCIDEVICEID id, const MciCommand& command, HWND callback, MciAnswer& answer);

 private:
  struct Entry {
    MCIDEVICEID id = 0;
    std::string alias;
    std::unique_ptr<MciDevice> device;
  };
  Entry* entry(MCIDEVICEID id);
  MCIDEVICEID freeId() const;

  std::vector<Entry> devices_;
};

MciSystem& mciSystem();

}  // namespace win16
