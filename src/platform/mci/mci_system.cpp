/*
 * Keeps the session's table of open MCI devices, each an id, an alias and its device object, and
 * routes parsed commands to them. open checks the alias, picks a device kind from the type word or
 * from the file itself, takes the lowest free id, and adds the entry only after the device has
 * opened its file. execute hands close to close, which also handles the all-devices id, and sends
 * any other command to one device. It then posts the MM_MCINOTIFY result unless the device defers
 * it.
 */
#include "mci/mci_system.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "mci/audio_device.h"
#include "mci/library_log.h"
#include "mci/media_probe.h"
#include "mci/video_device.h"
#include "user/window_system.h"
#include "win16/kernel.h"
#include "win16/user.h"

namespace win16 {
namespace {

// Case-insensitive equality. The size test comes first so std::equal never reads past b, and the
// unsigned char cast keeps std::tolower defined for bytes above 0x7F.
bool sameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The device kind a "type" word names.
MediaKind kindOfTypeName(const std::string& type) {
  // Three type words name the video device; an unknown word gives None, which open reports as
  // MCIERR_INVALID_DEVICE_NAME.
  for (const char* name : {"avivideo", "digitalvideo", "video"})
    if (sameName(type, name)) return MediaKind::Video;
  if (sameName(type, "waveaudio")) return MediaKind::Wave;
  if (sameName(type, "sequencer")) return MediaKind::Sequencer;
  return MediaKind::None;
}

std::unique_ptr<MciDevice> makeDevice(MediaKind kind, MCIDEVICEID id) {
  switch (kind) {
    case MediaKind::Video: return std::make_unique<VideoDevice>(id);
    case MediaKind::Wave: return std::make_unique<AudioDevice>(AudioDevice::Kind::Wave, id);
    case MediaKind::Sequencer: return std::make_unique<AudioDevice>(AudioDevice::Kind::Sequencer, id);
    case MediaKind::None: break;
  }
  return nullptr;
}

}  // namespace

MCIERROR applyAudioVolume(const MciCommand& c, long& volume) {
  // Both the value flag and the volume item are required; only negative values are refused here,
  // with no upper bound.
  if (!(c.flags & MCI_DGV_SETAUDIO_VALUE) || c.audioItem != MCI_DGV_SETAUDIO_VOLUME) return MCIERR_MISSING_PARAMETER;
  if (c.audioValue < 0) return MCIERR_OUTOFRANGE;
  volume = c.audioValue;
  return 0;
}

MCIERROR answerCapability(const MciCommand& c, const DeviceCapabilities& has, MciAnswer& answer) {
  // Play and file use are answered true and record false whatever the device; unlisted items are
  // MCIERR_UNSUPPORTED_FUNCTION.
  if (!(c.flags & MCI_GETDEVCAPS_ITEM)) return MCIERR_MISSING_PARAMETER;
  switch (c.item) {
    case MCI_GETDEVCAPS_HAS_AUDIO: answer.boolean(has.hasAudio); return 0;
    case MCI_GETDEVCAPS_HAS_VIDEO: answer.boolean(has.hasVideo); return 0;
    case MCI_GETDEVCAPS_CAN_PLAY:
    case MCI_GETDEVCAPS_USES_FILES: answer.boolean(true); return 0;
    case MCI_GETDEVCAPS_CAN_RECORD: answer.boolean(false); return 0;
    default: return MCIERR_UNSUPPORTED_FUNCTION;
  }
}

void postMciNotify(const MciNotifyTarget& target, WPARAM result) {
  if (target) PostMessage(target.window, MM_MCINOTIFY, result, static_cast<LPARAM>(target.device));
}

// Devices draw through USER and GDI and are driven by USER's loop, so USER (and what it stands
// on) is made first and torn down after the devices.
MciSystem::MciSystem(Session& session) {
  session.part<WindowSystem>();
  setUpLibraryLog();
}

// The devices are destroyed in the destructor body, while this object is still whole, rather than
// during member destruction.
MciSystem::~MciSystem() { devices_.clear(); }

MciSystem& mciSystem() { return Session::current().part<MciSystem>(); }

MciSystem::Entry* MciSystem::entry(MCIDEVICEID id) {
  const auto it = std::find_if(devices_.begin(), devices_.end(), [&](const Entry& e) { return e.id == id; });
  return it == devices_.end() ? nullptr : &*it;
}

MCIDEVICEID MciSystem::freeId() const {
  // Lowest unused id from 1 up. It answers 0 when every id below MCI_ALL_DEVICE_ID is taken, which
  // open reports as MCIERR_OUT_OF_MEMORY.
  for (MCIDEVICEID id = 1; id < MCI_ALL_DEVICE_ID; ++id)
    if (std::none_of(devices_.begin(), devices_.end(), [&](const Entry& e) { return e.id == id; })) return id;
  return 0;
}

MCIDEVICEID MciSystem::find(const std::string& name) const {
  // "all" is answered before the table is searched; open refuses it as an alias, so no entry can
  // shadow it.
  if (sameName(name, "all")) return MCI_ALL_DEVICE_ID;
  for (const Entry& e : devices_)
    if (sameName(e.alias, name)) return e.id;
  return 0;
}

MCIERROR MciSystem::open(const MciCommand& command, MCIDEVICEID& id) {
  id = 0;
  const std::string& element = command.device;
  if (element.empty()) return MCIERR_MISSING_DEVICE_NAME;
  const std::string alias = (command.flags & MCI_OPEN_ALIAS) ? command.alias : element;
  if (alias.empty() || sameName(alias, "all")) return MCIERR_BAD_CONSTANT;
  // With MCI_OPEN_ALIAS set, a clash is a duplicate alias. Without it the alias is the element
  // itself, so that file name is already open.
  if (find(alias)) return (command.flags & MCI_OPEN_ALIAS) ? MCIERR_DUPLICATE_ALIAS : MCIERR_DEVICE_OPEN;

  const std::string file = hostPath(element.c_str());
  MediaKind kind = MediaKind::None;
  // With an explicit type, whether the file exists is left to the device's open. Without one, the
  // file must exist and its extension or content decides the kind.
  if (command.flags & MCI_OPEN_TYPE) {
    kind = kindOfTypeName(command.deviceType);
    if (kind == MediaKind::None) return MCIERR_INVALID_DEVICE_NAME;
  } else {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return MCIERR_FILE_NOT_FOUND;
    kind = mediaKindOf(file);
    if (kind == MediaKind::None) return MCIERR_INVALID_FILE;
  }
  const MCIDEVICEID newId = freeId();
  if (!newId) return MCIERR_OUT_OF_MEMORY;
  std::unique_ptr<MciDevice> device = makeDevice(kind, newId);
  // The device opens the file before it enters the table, so a failed open leaves the table
  // unchanged and `id` at 0.
  if (const MCIERROR err = device->open(file)) return err;
  devices_.push_back({newId, alias, std::move(device)});
  id = newId;
  return 0;
}

MCIERROR MciSystem::close(MCIDEVICEID id, MciNotifyTarget notify) {
  if (id == MCI_ALL_DEVICE_ID) {
    // Take the table first: a device's teardown may run code that opens or closes others.
    std::vector<Entry> closing = std::move(devices_);
    devices_.clear();
    for (Entry& e : closing) postMciNotify({notify.window, e.id}, MCI_NOTIFY_SUCCESSFUL);
    return 0;
  }
  const auto it = std::find_if(devices_.begin(), devices_.end(), [&](const Entry& e) { return e.id == id; });
  if (it == devices_.end()) return MCIERR_INVALID_DEVICE_ID;
  // The device leaves the table before it is destroyed, so its teardown sees a table without it;
  // the notification follows destruction.
  std::unique_ptr<MciDevice> device = std::move(it->device);
  devices_.erase(it);
  device.reset();
  postMciNotify(notify, MCI_NOTIFY_SUCCESSFUL);
  return 0;
}

MCIERROR MciSystem::execute(MCIDEVICEID id, const MciCommand& command, HWND callback, MciAnswer& answer) {
  // The window is set only when the command asks for notification; the id is always the device
  // addressed.
  const MciNotifyTarget notify{(command.flags & MCI_NOTIFY) ? callback : HWND{}, id};
  if (command.message == MCI_CLOSE) return close(id, notify);
  if (id == MCI_ALL_DEVICE_ID) return MCIERR_CANNOT_USE_ALL;
  Entry* e = entry(id);
  if (!e) return MCIERR_INVALID_DEVICE_ID;
  bool deferred = false;
  const MCIERROR err = e->device->execute(command, answer, notify, deferred);
  // A device that sets `deferred` takes over its own notification. Otherwise the result is posted
  // here, as failure for any nonzero error.
  if (!deferred) postMciNotify(notify, err ? MCI_NOTIFY_FAILURE : MCI_NOTIFY_SUCCESSFUL);
  return err;
}

}  // namespace win16
