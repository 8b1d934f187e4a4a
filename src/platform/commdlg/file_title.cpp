/*
 * Gives the part after the last backslash, slash or colon. It answers 0 after copying that part,
 * the size it needs when title is null or too small, and -1 for an empty path or one that ends in
 * a separator.
 */
#include <cstring>

#include "win16/commdlg.h"

namespace win16 {

int GetFileTitle(LPCSTR file, LPSTR title, WORD size) {
  if (!file || !*file) return -1;
  const char* name = file;
  for (const char* p = file; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  if (!*name) return -1;
  const std::size_t length = std::strlen(name);
  if (!title || length + 1 > size) return static_cast<int>(length + 1);
  std::memcpy(title, name, length + 1);
  return 0;
}

}  // namespace win16
