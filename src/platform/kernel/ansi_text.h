// The platform's 8-bit character set, and where its text meets the host's.
//
// The 8-bit set is Windows-1252: ASCII, the printable characters that code page puts in
// 0x80-0x9F (the euro sign, curly quotes, dashes, S and Z with caron, ...) and Latin-1 from 0xA0.
// Its five unassigned bytes, 0x81, 0x8D, 0x8F, 0x90 and 0x9D, stand for the C1 controls of the
// same number, so that every byte is a character and every character has one byte.
//
// Host text is UTF-8, and a host file name may be any bytes. The two meet through one mapping
// (ansiFromHost and hostFromAnsi in win16/kernel.h) that leads back to the host text exactly:
// a character the set holds is its byte; any other is the stand-in "{U+XXXX}", its code point
// in upper-case hex with at least four digits; a byte that is not part of UTF-8 is "{xXX}"; and
// a "{" that would read as the start of a stand-in is itself "{U+007B}". No other ASCII
// character has a stand-in, so none can slip past a check made on the 8-bit text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace win16 {

char32_t unicodeOfAnsi(unsigned char byte);
// The byte of a character in the 8-bit set, -1 when the set has none.
int ansiOfUnicode(char32_t code);

// A stand-in at the start of `text`: its length (0 when there is none) and what it stands for,
// a character or a lone byte.
struct StandIn {
  std::size_t length = 0;
  char32_t code = 0;
  bool isByte = false;
};
StandIn standInAt(std::string_view text);

// Text typed on the host's keyboard, in the 8-bit set: characters the set lacks are left out, as
// no key of the platform could give them.
std::string ansiFromTyped(std::string_view utf8);

}  // namespace win16
