// The Media Control Interface: command numbers, flags, status items, modes and error numbers,
// with their documented values, and the calls of the string and command interfaces.
#pragma once

#include "win16/types.h"

namespace win16 {

using MCIERROR = DWORD;
using MCIDEVICEID = UINT;

// Command messages.
inline constexpr UINT MCI_OPEN = 0x0803;
inline constexpr UINT MCI_CLOSE = 0x0804;
inline constexpr UINT MCI_ESCAPE = 0x0805;
inline constexpr UINT MCI_PLAY = 0x0806;
inline constexpr UINT MCI_SEEK = 0x0807;
inline constexpr UINT MCI_STOP = 0x0808;
inline constexpr UINT MCI_PAUSE = 0x0809;
inline constexpr UINT MCI_INFO = 0x080A;
inline constexpr UINT MCI_GETDEVCAPS = 0x080B;
inline constexpr UINT MCI_SET = 0x080D;
inline constexpr UINT MCI_STEP = 0x080E;
inline constexpr UINT MCI_SYSINFO = 0x0810;
inline constexpr UINT MCI_STATUS = 0x0814;
inline constexpr UINT MCI_CUE = 0x0830;
inline constexpr UINT MCI_REALIZE = 0x0840;
inline constexpr UINT MCI_WINDOW = 0x0841;
inline constexpr UINT MCI_PUT = 0x0842;
inline constexpr UINT MCI_WHERE = 0x0843;
inline constexpr UINT MCI_FREEZE = 0x0844;
inline constexpr UINT MCI_UNFREEZE = 0x0845;
inline constexpr UINT MCI_UPDATE = 0x0854;
inline constexpr UINT MCI_RESUME = 0x0855;
inline constexpr UINT MCI_SETAUDIO = 0x0873;

// Flags common to every command.
inline constexpr DWORD MCI_NOTIFY = 0x00000001;
inline constexpr DWORD MCI_WAIT = 0x00000002;
inline constexpr DWORD MCI_FROM = 0x00000004;
inline constexpr DWORD MCI_TO = 0x00000008;
inline constexpr DWORD MCI_TRACK = 0x00000010;

// MCI_OPEN flags.
inline constexpr DWORD MCI_OPEN_SHAREABLE = 0x00000100;
inline constexpr DWORD MCI_OPEN_ELEMENT = 0x00000200;
inline constexpr DWORD MCI_OPEN_ALIAS = 0x00000400;
inline constexpr DWORD MCI_OPEN_TYPE = 0x00002000;

// MCI_SEEK flags.
inline constexpr DWORD MCI_SEEK_TO_START = 0x00000100;
inline constexpr DWORD MCI_SEEK_TO_END = 0x00000200;

// MCI_STATUS flags and items.
inline constexpr DWORD MCI_STATUS_ITEM = 0x00000100;
inline constexpr DWORD MCI_STATUS_START = 0x00000200;
inline constexpr DWORD MCI_STATUS_LENGTH = 0x00000001;
inline constexpr DWORD MCI_STATUS_POSITION = 0x00000002;
inline constexpr DWORD MCI_STATUS_NUMBER_OF_TRACKS = 0x00000003;
inline constexpr DWORD MCI_STATUS_MODE = 0x00000004;
inline constexpr DWORD MCI_STATUS_MEDIA_PRESENT = 0x00000005;
inline constexpr DWORD MCI_STATUS_TIME_FORMAT = 0x00000006;
inline constexpr DWORD MCI_STATUS_READY = 0x00000007;
inline constexpr DWORD MCI_STATUS_CURRENT_TRACK = 0x00000008;

// MCI_GETDEVCAPS flags and items.
inline constexpr DWORD MCI_GETDEVCAPS_ITEM = 0x00000100;
inline constexpr DWORD MCI_GETDEVCAPS_CAN_RECORD = 0x00000001;
inline constexpr DWORD MCI_GETDEVCAPS_HAS_AUDIO = 0x00000002;
inline constexpr DWORD MCI_GETDEVCAPS_HAS_VIDEO = 0x00000003;
inline constexpr DWORD MCI_GETDEVCAPS_USES_FILES = 0x00000005;
inline constexpr DWORD MCI_GETDEVCAPS_CAN_PLAY = 0x00000008;

// MCI_SET flags.
inline constexpr DWORD MCI_SET_DOOR_OPEN = 0x00000100;
inline constexpr DWORD MCI_SET_DOOR_CLOSED = 0x00000200;
inline constexpr DWORD MCI_SET_TIME_FORMAT = 0x00000400;
inline constexpr DWORD MCI_SET_AUDIO = 0x00000800;
inline constexpr DWORD MCI_SET_VIDEO = 0x00001000;
inline constexpr DWORD MCI_SET_ON = 0x00002000;
inline constexpr DWORD MCI_SET_OFF = 0x00004000;
inline constexpr DWORD MCI_SET_AUDIO_ALL = 0x00000000;
inline constexpr DWORD MCI_SET_AUDIO_LEFT = 0x00000001;
inline constexpr DWORD MCI_SET_AUDIO_RIGHT = 0x00000002;

// Time formats.
inline constexpr DWORD MCI_FORMAT_MILLISECONDS = 0;
inline constexpr DWORD MCI_FORMAT_FRAMES = 3;

// Device modes.
inline constexpr DWORD MCI_MODE_NOT_READY = 524;
inline constexpr DWORD MCI_MODE_STOP = 525;
inline constexpr DWORD MCI_MODE_PLAY = 526;
inline constexpr DWORD MCI_MODE_RECORD = 527;
inline constexpr DWORD MCI_MODE_SEEK = 528;
inline constexpr DWORD MCI_MODE_PAUSE = 529;
inline constexpr DWORD MCI_MODE_OPEN = 530;

// Digital-video extensions.
inline constexpr DWORD MCI_DGV_STATUS_HPAL = 0x00004002;
inline constexpr DWORD MCI_DGV_STATUS_SPEED = 0x00004003;
inline constexpr DWORD MCI_DGV_STATUS_SEEK_EXACTLY = 0x00004011;
inline constexpr DWORD MCI_DGV_STATUS_VOLUME = 0x00004019;
// This platform's own status item: whether the picture shown is the position's own (false when
// its packet could not be decoded and the frame before stands in for it).
inline constexpr DWORD MCI_DGV_STATUS_PICTURE_DECODED = 0x00004101;
inline constexpr DWORD MCI_DGV_SET_SEEK_EXACTLY = 0x00010000;
inline constexpr DWORD MCI_DGV_SET_SPEED = 0x00020000;
inline constexpr DWORD MCI_DGV_PLAY_REVERSE = 0x00020000;
inline constexpr DWORD MCI_DGV_STEP_REVERSE = 0x00010000;
inline constexpr DWORD MCI_DGV_STEP_FRAMES = 0x00020000;
inline constexpr DWORD MCI_DGV_WINDOW_HWND = 0x00010000;
inline constexpr DWORD MCI_DGV_RECT = 0x00010000;
inline constexpr DWORD MCI_DGV_PUT_SOURCE = 0x00020000;
inline constexpr DWORD MCI_DGV_PUT_DESTINATION = 0x00040000;
inline constexpr DWORD MCI_DGV_WHERE_SOURCE = 0x00020000;
inline constexpr DWORD MCI_DGV_WHERE_DESTINATION = 0x00040000;
inline constexpr DWORD MCI_DGV_UPDATE_HDC = 0x00020000;
inline constexpr DWORD MCI_DGV_UPDATE_PAINT = 0x00040000;
inline constexpr DWORD MCI_DGV_REALIZE_NORM = 0x00010000;
inline constexpr DWORD MCI_DGV_REALIZE_BKGD = 0x00020000;
inline constexpr DWORD MCI_DGV_SETAUDIO_VOLUME = 0x00004002;
inline constexpr DWORD MCI_DGV_SETAUDIO_ITEM = 0x00800000;
inline constexpr DWORD MCI_DGV_SETAUDIO_VALUE = 0x01000000;

// Error numbers.
inline constexpr MCIERROR MCIERR_BASE = 256;
inline constexpr MCIERROR MCIERR_INVALID_DEVICE_ID = MCIERR_BASE + 1;
inline constexpr MCIERROR MCIERR_UNRECOGNIZED_KEYWORD = MCIERR_BASE + 3;
inline constexpr MCIERROR MCIERR_UNRECOGNIZED_COMMAND = MCIERR_BASE + 5;
inline constexpr MCIERROR MCIERR_HARDWARE = MCIERR_BASE + 6;
inline constexpr MCIERROR MCIERR_INVALID_DEVICE_NAME = MCIERR_BASE + 7;
inline constexpr MCIERROR MCIERR_OUT_OF_MEMORY = MCIERR_BASE + 8;
inline constexpr MCIERROR MCIERR_DEVICE_OPEN = MCIERR_BASE + 9;
inline constexpr MCIERROR MCIERR_CANNOT_LOAD_DRIVER = MCIERR_BASE + 10;
inline constexpr MCIERROR MCIERR_MISSING_COMMAND_STRING = MCIERR_BASE + 11;
inline constexpr MCIERROR MCIERR_PARAM_OVERFLOW = MCIERR_BASE + 12;
inline constexpr MCIERROR MCIERR_MISSING_STRING_ARGUMENT = MCIERR_BASE + 13;
inline constexpr MCIERROR MCIERR_BAD_INTEGER = MCIERR_BASE + 14;
inline constexpr MCIERROR MCIERR_PARSER_INTERNAL = MCIERR_BASE + 15;
inline constexpr MCIERROR MCIERR_DRIVER_INTERNAL = MCIERR_BASE + 16;
inline constexpr MCIERROR MCIERR_MISSING_PARAMETER = MCIERR_BASE + 17;
inline constexpr MCIERROR MCIERR_UNSUPPORTED_FUNCTION = MCIERR_BASE + 18;
inline constexpr MCIERROR MCIERR_FILE_NOT_FOUND = MCIERR_BASE + 19;
inline constexpr MCIERROR MCIERR_DEVICE_NOT_READY = MCIERR_BASE + 20;
inline constexpr MCIERROR MCIERR_INTERNAL = MCIERR_BASE + 21;
inline constexpr MCIERROR MCIERR_DRIVER = MCIERR_BASE + 22;
inline constexpr MCIERROR MCIERR_CANNOT_USE_ALL = MCIERR_BASE + 23;
inline constexpr MCIERROR MCIERR_MULTIPLE = MCIERR_BASE + 24;
inline constexpr MCIERROR MCIERR_EXTENSION_NOT_FOUND = MCIERR_BASE + 25;
inline constexpr MCIERROR MCIERR_OUTOFRANGE = MCIERR_BASE + 26;
inline constexpr MCIERROR MCIERR_FLAGS_NOT_COMPATIBLE = MCIERR_BASE + 28;
inline constexpr MCIERROR MCIERR_FILE_NOT_SAVED = MCIERR_BASE + 30;
inline constexpr MCIERROR MCIERR_DEVICE_TYPE_REQUIRED = MCIERR_BASE + 31;
inline constexpr MCIERROR MCIERR_DEVICE_LOCKED = MCIERR_BASE + 32;
inline constexpr MCIERROR MCIERR_DUPLICATE_ALIAS = MCIERR_BASE + 33;
inline constexpr MCIERROR MCIERR_BAD_CONSTANT = MCIERR_BASE + 34;
inline constexpr MCIERROR MCIERR_MUST_USE_SHAREABLE = MCIERR_BASE + 35;
inline constexpr MCIERROR MCIERR_MISSING_DEVICE_NAME = MCIERR_BASE + 36;
inline constexpr MCIERROR MCIERR_BAD_TIME_FORMAT = MCIERR_BASE + 37;
inline constexpr MCIERROR MCIERR_NO_CLOSING_QUOTE = MCIERR_BASE + 38;
inline constexpr MCIERROR MCIERR_DUPLICATE_FLAGS = MCIERR_BASE + 39;
inline constexpr MCIERROR MCIERR_INVALID_FILE = MCIERR_BASE + 40;
inline constexpr MCIERROR MCIERR_NULL_PARAMETER_BLOCK = MCIERR_BASE + 41;
inline constexpr MCIERROR MCIERR_UNNAMED_RESOURCE = MCIERR_BASE + 42;
inline constexpr MCIERROR MCIERR_NEW_REQUIRES_ALIAS = MCIERR_BASE + 43;
inline constexpr MCIERROR MCIERR_NOTIFY_ON_AUTO_OPEN = MCIERR_BASE + 44;
inline constexpr MCIERROR MCIERR_NO_ELEMENT_ALLOWED = MCIERR_BASE + 45;
inline constexpr MCIERROR MCIERR_NONAPPLICABLE_FUNCTION = MCIERR_BASE + 46;
inline constexpr MCIERROR MCIERR_ILLEGAL_FOR_AUTO_OPEN = MCIERR_BASE + 47;
inline constexpr MCIERROR MCIERR_FILENAME_REQUIRED = MCIERR_BASE + 48;
inline constexpr MCIERROR MCIERR_EXTRA_CHARACTERS = MCIERR_BASE + 49;
inline constexpr MCIERROR MCIERR_DEVICE_NOT_INSTALLED = MCIERR_BASE + 50;
inline constexpr MCIERROR MCIERR_GET_CD = MCIERR_BASE + 51;
inline constexpr MCIERROR MCIERR_SET_CD = MCIERR_BASE + 52;
inline constexpr MCIERROR MCIERR_SET_DRIVE = MCIERR_BASE + 53;
inline constexpr MCIERROR MCIERR_DEVICE_LENGTH = MCIERR_BASE + 54;
inline constexpr MCIERROR MCIERR_DEVICE_ORD_LENGTH = MCIERR_BASE + 55;
inline constexpr MCIERROR MCIERR_NO_INTEGER = MCIERR_BASE + 56;
// Errors of this platform's own drivers start here.
inline constexpr MCIERROR MCIERR_CUSTOM_DRIVER_BASE = MCIERR_BASE + 256;
// The video device: no packet of the file's video gives a picture.
inline constexpr MCIERROR MCIERR_NO_PICTURE_DECODED = MCIERR_CUSTOM_DRIVER_BASE + 1;

inline constexpr MCIDEVICEID MCI_ALL_DEVICE_ID = 0xFFFF;

// Notification posted to a command's callback window when a command given MCI_NOTIFY ends:
// wParam one of MCI_NOTIFY_*, lParam the device id.
inline constexpr UINT MM_MCINOTIFY = 0x03B9;
inline constexpr WPARAM MCI_NOTIFY_SUCCESSFUL = 0x0001;
inline constexpr WPARAM MCI_NOTIFY_SUPERSEDED = 0x0002;
inline constexpr WPARAM MCI_NOTIFY_ABORTED = 0x0004;
inline constexpr WPARAM MCI_NOTIFY_FAILURE = 0x0008;

// ---- Parameter blocks of mciSendCommand -------------------------------------------------------
// dwCallback holds the window (low word) that MCI_NOTIFY reports to.

struct MCI_GENERIC_PARMS {
  DWORD dwCallback = 0;
};

struct MCI_OPEN_PARMS {
  DWORD dwCallback = 0;
  MCIDEVICEID wDeviceID = 0;          // answer
  LPCSTR lpstrDeviceType = nullptr;   // MCI_OPEN_TYPE
  LPCSTR lpstrElementName = nullptr;  // MCI_OPEN_ELEMENT
  LPCSTR lpstrAlias = nullptr;        // MCI_OPEN_ALIAS
};

struct MCI_PLAY_PARMS {
  DWORD dwCallback = 0;
  DWORD dwFrom = 0;  // MCI_FROM
  DWORD dwTo = 0;    // MCI_TO
};

struct MCI_SEEK_PARMS {
  DWORD dwCallback = 0;
  DWORD dwTo = 0;  // MCI_TO
};

struct MCI_GETDEVCAPS_PARMS {
  DWORD dwCallback = 0;
  DWORD dwReturn = 0;  // answer: TRUE or FALSE for the "can" and "has" items
  DWORD dwItem = 0;
};

struct MCI_STATUS_PARMS {
  DWORD dwCallback = 0;
  DWORD dwReturn = 0;  // answer
  DWORD dwItem = 0;
  DWORD dwTrack = 0;
};

struct MCI_DGV_SET_PARMS {
  DWORD dwCallback = 0;
  DWORD dwTimeFormat = 0;  // MCI_SET_TIME_FORMAT
  DWORD dwAudio = 0;       // MCI_SET_AUDIO
  DWORD dwFileFormat = 0;
  DWORD dwSpeed = 0;  // MCI_DGV_SET_SPEED
};
using MCI_SET_PARMS = MCI_DGV_SET_PARMS;  // a prefix of it: the first three fields

struct MCI_DGV_STEP_PARMS {
  DWORD dwCallback = 0;
  DWORD dwFrames = 0;  // MCI_DGV_STEP_FRAMES
};

struct MCI_DGV_WINDOW_PARMS {
  DWORD dwCallback = 0;
  HWND hWnd;  // MCI_DGV_WINDOW_HWND; 0 = none
  UINT nCmdShow = 0;
  LPCSTR lpstrText = nullptr;
};

// MCI_PUT and MCI_WHERE: the rectangle as left, top, width, height.
struct MCI_DGV_RECT_PARMS {
  DWORD dwCallback = 0;
  RECT rc;
};

struct MCI_DGV_UPDATE_PARMS {
  DWORD dwCallback = 0;
  RECT rc;  // MCI_DGV_RECT: left, top, width, height
  HDC hDC;  // MCI_DGV_UPDATE_HDC
};

struct MCI_DGV_SETAUDIO_PARMS {
  DWORD dwCallback = 0;
  DWORD dwItem = 0;   // MCI_DGV_SETAUDIO_ITEM
  DWORD dwValue = 0;  // MCI_DGV_SETAUDIO_VALUE
  DWORD dwOver = 0;
  LPCSTR lpstrAlgorithm = nullptr;
  LPCSTR lpstrQuality = nullptr;
};

// Carries out a command string such as "seek movie to 5 wait". The reply (decimal text, cut to
// replySize - 1 characters) goes into `reply` when it is given; `callback` receives
// MM_MCINOTIFY for a command with "notify". Answers 0 or an MCI error number.
MCIERROR mciSendString(LPCSTR command, LPSTR reply, UINT replySize, HWND callback);

// Carries out a command message on an open device (MCI_OPEN: device 0). `parms` points to the
// command's parameter block; answers 0 or an MCI error number.
MCIERROR mciSendCommand(MCIDEVICEID device, UINT message, DWORD flags, void* parms);

// Copies the text of an MCI error number into `buffer` (cut to size - 1 characters and
// terminated). FALSE, with an empty text, for a number that names no error.
BOOL mciGetErrorString(MCIERROR error, LPSTR buffer, UINT size);

}  // namespace win16
