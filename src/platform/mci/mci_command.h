// The command-string parser: a string such as "seek movie to 5 wait" becomes the command
// message, flags and parameters that mciSendCommand takes, so both interfaces share the devices'
// one implementation. Pure: it knows no device, only the words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "win16/mci.h"
#include "win16/types.h"

namespace win16 {

struct MciCommand {
  UINT message = 0;    // MCI_OPEN, MCI_PLAY, ...
  DWORD flags = 0;     // MCI_WAIT, MCI_NOTIFY and the command's own flags
  std::string device;  // alias, device name or, for open, the file or device type

  // open
  std::string deviceType;  // MCI_OPEN_TYPE
  std::string alias;       // MCI_OPEN_ALIAS
  // play, seek (MCI_FROM, MCI_TO) and step (MCI_DGV_STEP_FRAMES)
  long from = 0;
  long to = 0;
  long frames = 0;
  // status (MCI_STATUS_ITEM)
  DWORD item = 0;
  // set
  DWORD timeFormat = 0;  // MCI_SET_TIME_FORMAT
  DWORD audio = 0;       // MCI_SET_AUDIO: MCI_SET_AUDIO_ALL, _LEFT or _RIGHT
  long speed = 0;        // MCI_DGV_SET_SPEED
  // setaudio (MCI_DGV_SETAUDIO_ITEM | MCI_DGV_SETAUDIO_VALUE)
  DWORD audioItem = 0;
  long audioValue = 0;
  // window (MCI_DGV_WINDOW_HWND), update (MCI_DGV_UPDATE_HDC)
  long handle = 0;
  // put, update (MCI_DGV_RECT): left, top, width, height
  long rect[4] = {0, 0, 0, 0};
};

// Splits a command into words at blanks; a double-quoted word may hold blanks and loses its
// quotes. MCIERR_NO_CLOSING_QUOTE for an unmatched quote.
MCIERROR splitMciWords(std::string_view text, std::vector<std::string>& words);

// Parses a whole command string. Answers 0, or the MCI error of the first fault:
// MCIERR_MISSING_COMMAND_STRING, MCIERR_UNRECOGNIZED_COMMAND, MCIERR_MISSING_DEVICE_NAME,
// MCIERR_UNRECOGNIZED_KEYWORD, MCIERR_BAD_INTEGER, MCIERR_MISSING_PARAMETER,
// MCIERR_MISSING_STRING_ARGUMENT, MCIERR_DUPLICATE_FLAGS, MCIERR_FLAGS_NOT_COMPATIBLE,
// MCIERR_BAD_TIME_FORMAT, MCIERR_NO_CLOSING_QUOTE.
MCIERROR parseMciCommand(std::string_view text, MciCommand& out);

}  // namespace win16
