// The texts of the MCI error numbers.
#include <algorithm>
#include <string_view>

#include "win16/mci.h"

namespace win16 {
namespace {

// Pairs an MCI error number with the text mciGetErrorString gives for it.
struct ErrorText {
  MCIERROR error;
  std::string_view text;
};

// Searched linearly with the first match winning, so each number needs only one entry. 0 has its
// own text. MCIERR_DEVICE_LENGTH and MCIERR_DEVICE_ORD_LENGTH share one text.
constexpr ErrorText kErrorTexts[] = {
    {0, "No error."},
    {MCIERR_INVALID_DEVICE_ID, "No open device has this device ID."},
    {MCIERR_UNRECOGNIZED_KEYWORD, "A word of the command is not one this device knows."},
    {MCIERR_UNRECOGNIZED_COMMAND, "The command is not one this device knows."},
    {MCIERR_HARDWARE, "The media device failed to carry out the command."},
    {MCIERR_INVALID_DEVICE_NAME, "No device of this name or alias is open."},
    {MCIERR_OUT_OF_MEMORY, "There is not enough memory to carry out the command."},
    {MCIERR_DEVICE_OPEN, "This name is already in use as an alias; choose another."},
    {MCIERR_CANNOT_LOAD_DRIVER, "No driver could be loaded for this device or this kind of file."},
    {MCIERR_MISSING_COMMAND_STRING, "The command string is empty."},
    {MCIERR_PARAM_OVERFLOW, "The reply does not fit in the buffer given for it."},
    {MCIERR_MISSING_STRING_ARGUMENT, "A word that needs a text after it has none."},
    {MCIERR_BAD_INTEGER, "A number in the command is not a valid integer."},
    {MCIERR_PARSER_INTERNAL, "The driver answered with a reply of an unknown type."},
    {MCIERR_DRIVER_INTERNAL, "The device driver met an internal fault."},
    {MCIERR_MISSING_PARAMETER, "The command lacks a parameter it needs."},
    {MCIERR_UNSUPPORTED_FUNCTION, "This device does not support the command."},
    {MCIERR_FILE_NOT_FOUND, "The file was not found; check its path and name."},
    {MCIERR_DEVICE_NOT_READY, "The device is not ready."},
    {MCIERR_INTERNAL, "The media control system could not start."},
    {MCIERR_DRIVER, "The device driver failed and has been closed."},
    {MCIERR_CANNOT_USE_ALL, "The name 'all' cannot be used with this command."},
    {MCIERR_MULTIPLE, "Several devices reported errors."},
    {MCIERR_EXTENSION_NOT_FOUND, "No device type is known for this file name extension."},
    {MCIERR_OUTOFRANGE, "A value in the command is outside the range the device allows."},
    {MCIERR_FLAGS_NOT_COMPATIBLE, "The command combines parameters that exclude each other."},
    {MCIERR_FILE_NOT_SAVED, "The file could not be saved."},
    {MCIERR_DEVICE_TYPE_REQUIRED, "The device type is not installed or is misspelled."},
    {MCIERR_DEVICE_LOCKED, "The device is closing; try again shortly."},
    {MCIERR_DUPLICATE_ALIAS, "This alias is already in use; choose another."},
    {MCIERR_BAD_CONSTANT, "A word in the command is not a valid value for its parameter."},
    {MCIERR_MUST_USE_SHAREABLE, "The device is in use; open it as shareable to share it."},
    {MCIERR_MISSING_DEVICE_NAME, "The command needs a device name, alias or file name."},
    {MCIERR_BAD_TIME_FORMAT, "The time format is not valid for this device."},
    {MCIERR_NO_CLOSING_QUOTE, "A quoted parameter has no closing double quote."},
    {MCIERR_DUPLICATE_FLAGS, "A parameter appears more than once."},
    {MCIERR_INVALID_FILE, "The file cannot be played by this device: it is damaged or of the wrong kind."},
    {MCIERR_NULL_PARAMETER_BLOCK, "The command was given no parameter block."},
    {MCIERR_UNNAMED_RESOURCE, "A file with no name cannot be saved."},
    {MCIERR_NEW_REQUIRES_ALIAS, "Opening a new element needs an alias."},
    {MCIERR_NOTIFY_ON_AUTO_OPEN, "A device opened automatically cannot notify."},
    {MCIERR_NO_ELEMENT_ALLOWED, "This device does not take a file name."},
    {MCIERR_NONAPPLICABLE_FUNCTION, "The command cannot be carried out in this order."},
    {MCIERR_ILLEGAL_FOR_AUTO_OPEN, "This command cannot be used on a device opened automatically."},
    {MCIERR_FILENAME_REQUIRED, "The file name is not valid."},
    {MCIERR_EXTRA_CHARACTERS, "Characters follow a quoted parameter without a blank."},
    {MCIERR_DEVICE_NOT_INSTALLED, "The device is not installed."},
    {MCIERR_GET_CD, "The file or device cannot be reached from the current directory."},
    {MCIERR_SET_CD, "The directory of the file or device cannot be entered."},
    {MCIERR_SET_DRIVE, "The drive of the file or device cannot be entered."},
    {MCIERR_DEVICE_LENGTH, "The device or driver name is too long."},
    {MCIERR_DEVICE_ORD_LENGTH, "The device or driver name is too long."},
    {MCIERR_NO_INTEGER, "The command needs an integer parameter."},
    {MCIERR_NO_PICTURE_DECODED, "No picture could be decoded from the file."},
};

}  // namespace

// Copies the text for `error` into the buffer and answers TRUE. A null buffer or zero size answers
// FALSE without writing anything.
BOOL mciGetErrorString(MCIERROR error, LPSTR buffer, UINT size) {
  if (!buffer || size == 0) return FALSE;
  const auto found = std::find_if(std::begin(kErrorTexts), std::end(kErrorTexts),
                                  [&](const ErrorText& e) { return e.error == error; });
  // An unknown number still leaves an empty, terminated string in the buffer along with FALSE.
  if (found == std::end(kErrorTexts)) {
    buffer[0] = '\0';
    return FALSE;
  }
  // Truncates to size - 1 characters so the NUL always fits: size 4 gives "No " for error 0. A cut
  // text still answers TRUE.
  const std::size_t length = std::min<std::size_t>(found->text.size(), size - 1);
  std::copy_n(found->text.begin(), length, buffer);
  buffer[length] = '\0';
  return TRUE;
}

}  // namespace win16
