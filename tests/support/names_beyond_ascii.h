// File names beyond ASCII, one of each kind a host holds, with the 8-bit form the program sees:
// a Latin-1 name keeps its characters, the others stand in as {U+XXXX}.
#pragma once

#include <string>
#include <vector>

namespace quenzar::testing {

struct NameBeyondAscii {
  const char* what;
  std::string host;  // UTF-8, as the file is named on the disk
  std::string ansi;  // in the program's 8-bit set
};

inline std::vector<NameBeyondAscii> NamesBeyondAscii() {
  return {
      {"Latin-1",
       "\xC3\xBCn\xC3\xAF"
       "c\xC3\xB8"
       "d\xC3\xA9 clip.avi",
       "\xFCn\xEF"
       "c\xF8"
       "d\xE9 clip.avi"},
      {"Greek", "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1.avi", "{U+03A9}{U+03BC}{U+03AD}{U+03B3}{U+03B1}.avi"},
      {"Cyrillic", "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE.avi", "{U+041A}{U+0438}{U+043D}{U+043E}.avi"},
      {"CJK", "\xE6\x97\xA5\xE6\x9C\xAC.avi", "{U+65E5}{U+672C}.avi"},
      {"emoji", "\xF0\x9F\x8E\xAC take.avi", "{U+1F3AC} take.avi"},
  };
}

}  // namespace quenzar::testing
