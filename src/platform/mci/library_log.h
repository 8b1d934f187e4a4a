// FFmpeg's own log lines ("[mjpeg @ 0x...] ..."): damaged input is expected and answered with
// error codes, so its complaints stay off the terminal unless QUENZAR_DEBUG_FFMPEG asks for them.
#pragma once

namespace win16 {

// The environment variable that lets the libraries' messages through (any value but "" or "0").
inline constexpr const char* kDebugFfmpegVariable = "QUENZAR_DEBUG_FFMPEG";

// Routes the libraries' log through our handler; cheap, and safe to call again.
void setUpLibraryLog();

}  // namespace win16
