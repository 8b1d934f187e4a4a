#include "mci/library_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavutil/log.h>
}

namespace win16 {
namespace {

// Asked for, messages up to this level show, whatever level the decoders' set-up chooses.
constexpr int kDebugLevel = AV_LOG_VERBOSE;

void dropMessage(void*, int, const char*, va_list) {}

void printMessage(void* object, int level, const char* format, va_list arguments) {
  if (level > kDebugLevel) return;
  // A message may come in pieces; only the first piece of a line gets the "[codec @ ...]" prefix.
  thread_local int printPrefix = 1;
  char line[1024];
  av_log_format_line2(object, level, format, arguments, line, sizeof line, &printPrefix);
  std::fputs(line, stderr);
}

bool debugAsked() {
  const char* value = std::getenv(kDebugFfmpegVariable);
  return value && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

}  // namespace

void setUpLibraryLog() { av_log_set_callback(debugAsked() ? printMessage : dropMessage); }

}  // namespace win16
