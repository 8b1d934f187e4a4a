// mciSendString and mciSendCommand: both turn their input into one MciCommand and hand it to
// the device table, so the two interfaces behave alike.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "mci/mci_command.h"
#include "mci/mci_system.h"
#include "win16/mci.h"

namespace win16 {
namespace {

// Room for an open command that names any path the host can open (PATH_MAX bytes, longer again
// as a DOS-style name); anything far beyond is a runaway caller, refused before parsing.
constexpr std::size_t kMaxCommandLength = 4 * PATH_MAX;

// Turns a command's answer into the reply string: an integer in decimal, a boolean as "true" or
// "false", and a rectangle as its four fields in declaration order joined by single blanks, so a
// rectangle of 0, 0, 320, 240 reads "0 0 320 240".
std::string replyText(const MciAnswer& answer) {
  switch (answer.kind) {
    case MciAnswer::Kind::Integer: return std::to_string(answer.value);
    case MciAnswer::Kind::Boolean: return answer.value ? "true" : "false";
    case MciAnswer::Kind::Rectangle: {
      const RECT& r = answer.rect;
      return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
             std::to_string(r.bottom);
    }
    case MciAnswer::Kind::None: break;
  }
  // Reached for Kind::None; those commands answer with an empty string.
  return {};
}

// Writes at most size - 1 bytes so the terminating NUL always fits: "1234" with size 3 becomes
// "12". A null buffer or zero size writes nothing, which also keeps size - 1 from wrapping below
// zero.
void copyReply(const std::string& text, LPSTR reply, UINT size) {
  if (!reply || size == 0) return;
  const std::size_t n = std::min<std::size_t>(text.size(), size - 1);
  std::memcpy(reply, text.data(), n);
  reply[n] = '\0';
}

// Every MCI parameter block begins with the dwCallback field of MCI_GENERIC_PARMS, so any block
// can be read through that type to find the window for MM_MCINOTIFY. A null block gives an empty
// HWND, which is taken as no notify target.
HWND callbackWindow(const void* parms) {
  return parms ? HWND::fromParam(static_cast<const MCI_GENERIC_PARMS*>(parms)->dwCallback) : HWND{};
}

// Fills `c` from a command message's parameter block; the flags say which fields count.
MCIERROR commandFromParms(UINT message, DWORD flags, const void* parms, MciCommand& c) {
  c.message = message;
  c.flags = flags;
  // Any flag beyond wait and notify names fields to read, and status, getdevcaps, where and open
  // always need theirs. Only a bare command such as stop with MCI_WAIT may come without a block.
  const bool needsParms = (flags & ~(MCI_WAIT | MCI_NOTIFY)) != 0 || message == MCI_STATUS ||
                          message == MCI_GETDEVCAPS || message == MCI_WHERE || message == MCI_OPEN;
  // A null block that is allowed succeeds with `c` holding only the message and flags.
  if (!parms) return needsParms ? MCIERR_NULL_PARAMETER_BLOCK : 0;
  switch (message) {
    case MCI_OPEN: {
      const auto* p = static_cast<const MCI_OPEN_PARMS*>(parms);
      // Each field is read only when its flag is set and its pointer is non-null, so unused
      // pointers in the caller's block are never touched.
      if ((flags & MCI_OPEN_ELEMENT) && p->lpstrElementName) c.device = p->lpstrElementName;
      if ((flags & MCI_OPEN_TYPE) && p->lpstrDeviceType) c.deviceType = p->lpstrDeviceType;
      if ((flags & MCI_OPEN_ALIAS) && p->lpstrAlias) c.alias = p->lpstrAlias;
      // An open without a file is refused. The string path always sets MCI_OPEN_ELEMENT, so both
      // interfaces have the same rule.
      if (!(flags & MCI_OPEN_ELEMENT)) return MCIERR_FILENAME_REQUIRED;
      break;
    }
    case MCI_PLAY: {
      const auto* p = static_cast<const MCI_PLAY_PARMS*>(parms);
      // Both ends are copied whatever the flags say; MCI_FROM and MCI_TO in c.flags tell the
      // device which of them count.
      c.from = static_cast<LONG>(p->dwFrom);
      c.to = static_cast<LONG>(p->dwTo);
      break;
    }
    case MCI_SEEK: c.to = static_cast<LONG>(static_cast<const MCI_SEEK_PARMS*>(parms)->dwTo); break;
    case MCI_STEP: c.frames = static_cast<LONG>(static_cast<const MCI_DGV_STEP_PARMS*>(parms)->dwFrames); break;
    case MCI_STATUS: c.item = static_cast<const MCI_STATUS_PARMS*>(parms)->dwItem; break;
    case MCI_GETDEVCAPS: c.item = static_cast<const MCI_GETDEVCAPS_PARMS*>(parms)->dwItem; break;
    case MCI_SET: {
      const auto* p = static_cast<const MCI_DGV_SET_PARMS*>(parms);
      c.timeFormat = p->dwTimeFormat;
      c.audio = p->dwAudio;
      // The speed field lies beyond the plain MCI_SET_PARMS; read it only when asked for.
      if (flags & MCI_DGV_SET_SPEED) c.speed = static_cast<long>(p->dwSpeed);
      break;
    }
    case MCI_SETAUDIO: {
      const auto* p = static_cast<const MCI_DGV_SETAUDIO_PARMS*>(parms);
      c.audioItem = p->dwItem;
      c.audioValue = static_cast<long>(p->dwValue);
      break;
    }
    // The window handle is kept as a plain integer, the same field "window ... handle N" fills on
    // the string path.
    case MCI_WINDOW: c.handle = static_cast<const MCI_DGV_WINDOW_PARMS*>(parms)->hWnd.value(); break;
    case MCI_PUT: {
      const RECT& r = static_cast<const MCI_DGV_RECT_PARMS*>(parms)->rc;
      c.rect[0] = r.left;
      c.rect[1] = r.top;
      c.rect[2] = r.right;
      c.rect[3] = r.bottom;
      break;
    }
    // The DC and the rectangle are both copied whatever the flags are. MCI_DGV_UPDATE_HDC and
    // MCI_DGV_RECT say whether the device uses them.
    case MCI_UPDATE: {
      const auto* p = static_cast<const MCI_DGV_UPDATE_PARMS*>(parms);
      c.handle = p->hDC.value();
      c.rect[0] = p->rc.left;
      c.rect[1] = p->rc.top;
      c.rect[2] = p->rc.right;
      c.rect[3] = p->rc.bottom;
      break;
    }
    default: break;
  }
  return 0;
}

// Only the three query messages write an answer back into the block, and only for the kinds they
// can hold. Status takes integer or boolean answers, getdevcaps takes booleans and where takes
// rectangles. Any other answer is dropped, and dwReturn or rc stays as the caller left it.
void answerToParms(UINT message, const MciAnswer& answer, void* parms) {
  if (!parms) return;
  if (message == MCI_STATUS && (answer.kind == MciAnswer::Kind::Integer || answer.kind == MciAnswer::Kind::Boolean))
    static_cast<MCI_STATUS_PARMS*>(parms)->dwReturn = answer.value;
  if (message == MCI_GETDEVCAPS && answer.kind == MciAnswer::Kind::Boolean)
    static_cast<MCI_GETDEVCAPS_PARMS*>(parms)->dwReturn = answer.value;
  if (message == MCI_WHERE && answer.kind == MciAnswer::Kind::Rectangle)
    static_cast<MCI_DGV_RECT_PARMS*>(parms)->rc = answer.rect;
}

}  // namespace

MCIERROR mciSendString(LPCSTR command, LPSTR reply, UINT replySize, HWND callback) {
  // The reply is emptied first, so every error return below leaves the caller an empty string
  // rather than old contents.
  copyReply({}, reply, replySize);
  if (!command) return MCIERR_MISSING_COMMAND_STRING;
  // strnlen stops one byte past the limit, so a runaway or unterminated string is scanned no
  // further than needed, and a length of kMaxCommandLength + 1 marks it as too long.
  const std::string_view text(command, strnlen(command, kMaxCommandLength + 1));
  if (text.size() > kMaxCommandLength) return MCIERR_PARAM_OVERFLOW;
  MciCommand c;
  if (const MCIERROR err = parseMciCommand(text, c)) return err;

  MciSystem& mci = mciSystem();
  MciAnswer answer;
  MCIERROR err = 0;
  // Open has no device to look up yet. Its device word is the file, and the new ID becomes the
  // reply, for example "1".
  if (c.message == MCI_OPEN) {
    MCIDEVICEID id = 0;
    err = mci.open(c, id);
    if (!err) {
      answer.integer(id);
      if (c.flags & MCI_NOTIFY) postMciNotify({callback, id}, MCI_NOTIFY_SUCCESSFUL);
    }
  } else {
    // Every other command names an open device by alias or name; 0 means no such device is open.
    const MCIDEVICEID id = mci.find(c.device);
    if (!id) return MCIERR_INVALID_DEVICE_NAME;
    err = mci.execute(id, c, callback, answer);
  }
  // The reply is written only on success. On error it keeps the empty string from the start.
  if (!err) copyReply(replyText(answer), reply, replySize);
  return err;
}

// For MCI_OPEN the `device` argument is not used. The new ID is written back into the block's
// wDeviceID instead.
MCIERROR mciSendCommand(MCIDEVICEID device, UINT message, DWORD flags, void* parms) {
  MciCommand c;
  if (const MCIERROR err = commandFromParms(message, flags, parms, c)) return err;
  MciSystem& mci = mciSystem();
  const HWND callback = callbackWindow(parms);
  if (message == MCI_OPEN) {
    MCIDEVICEID id = 0;
    const MCIERROR err = mci.open(c, id);
    if (err) return err;
    // `parms` cannot be null here: commandFromParms refuses a null block for MCI_OPEN.
    static_cast<MCI_OPEN_PARMS*>(parms)->wDeviceID = id;
    if (flags & MCI_NOTIFY) postMciNotify({callback, id}, MCI_NOTIFY_SUCCESSFUL);
    return 0;
  }
  MciAnswer answer;
  const MCIERROR err = mci.execute(device, c, callback, answer);
  if (!err) answerToParms(message, answer, parms);
  return err;
}

}  // namespace win16
