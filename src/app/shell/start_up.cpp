#include "start_up.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "shell/app_state.h"
#include "win16/kernel.h"

void TrimTrailingSpace(char* text) {
  for (std::size_t n = std::strlen(text); n > 0; --n) {
    const char c = text[n - 1];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r') break;
    text[n - 1] = '\0';
  }
}

void BuildLastFramePath() {
  char* path = appState.lastFramePath;
  win16::GetWindowsDirectory(path, 499);
  TrimTrailingSpace(path);
  const std::size_t n = std::strlen(path);
  const char* separator = n > 0 && path[n - 1] == '\\' ? "" : "\\";
  std::snprintf(path + n, sizeof appState.lastFramePath - n, "%s_lastfrm-%ld.tga", separator,
                static_cast<long>(getpid()));
}
