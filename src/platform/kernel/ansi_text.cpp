#include "kernel/ansi_text.h"

#include <array>
#include <optional>

#include "win16/kernel.h"

namespace win16 {

namespace {

// Windows-1252's 0x80-0x9F; the unassigned bytes keep the C1 control of their number.
constexpr std::array<char16_t, 32> kHighControls = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char32_t kLastCode = 0x10FFFF;
constexpr std::size_t kFewestDigits = 4;
constexpr std::size_t kMostDigits = 6;

bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

const char kHexDigits[] = "0123456789ABCDEF";

// One UTF-8 character at the start of `text`, with its length; none for a byte that does not
// begin a well-formed one (a stray continuation byte, an overlong form, a surrogate, a code
// point past U+10FFFF, a sequence cut short).
struct Decoded {
  char32_t code;
  std::size_t length;
};

std::optional<Decoded> decodeUtf8(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return Decoded{lead, 1};
  std::size_t length;
  char32_t code;
  char32_t least;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1Fu, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0Fu, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07u, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (byte(i) & 0x3Fu);
  }
  if (code < least || code > kLastCode || isSurrogate(code)) return std::nullopt;
  return Decoded{code, length};
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void appendHex(std::string& out, unsigned long value, std::size_t digits) {
  std::string hex;
  while (value != 0 || hex.size() < digits) {
    hex.insert(hex.begin(), kHexDigits[value & 0xF]);
    value >>= 4;
  }
  out += hex;
}

void appendCodeStandIn(std::string& out, char32_t code) {
  out += "{U+";
  appendHex(out, code, kFewestDigits);
  out += '}';
}

void appendByteStandIn(std::string& out, unsigned char byte) {
  out += "{x";
  appendHex(out, byte, 2);
  out += '}';
}

// The hex digits of `text` up to a closing brace, when there are `fewest` to `most` of them.
std::optional<unsigned long> hexBeforeBrace(std::string_view text, std::size_t fewest, std::size_t most) {
  unsigned long value = 0;
  std::size_t digits = 0;
  while (digits < text.size() && hexValue(text[digits]) >= 0) {
    if (++digits > most) return std::nullopt;
    value = value * 16 + static_cast<unsigned long>(hexValue(text[digits - 1]));
  }
  if (digits < fewest || digits >= text.size() || text[digits] != '}') return std::nullopt;
  return value;
}

}  // namespace

char32_t unicodeOfAnsi(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return kHighControls[byte - 0x80];
  return byte;
}

int ansiOfUnicode(char32_t code) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<int>(code);
  for (std::size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] == code) return static_cast<int>(0x80 + i);
  return -1;
}

StandIn standInAt(std::string_view text) {
  if (text.starts_with("{U+")) {
    const auto code = hexBeforeBrace(text.substr(3), kFewestDigits, kMostDigits);
    if (!code || *code > kLastCode || isSurrogate(static_cast<char32_t>(*code))) return {};
    // No ASCII but the brace itself: a stand-in never brings in a line break, a quote, a
    // separator or a terminator that the text around it was checked for.
    if (*code < 0x80 && *code != '{') return {};
    return StandIn{text.find('}') + 1, static_cast<char32_t>(*code), false};
  }
  if (text.starts_with("{x")) {
    const auto byte = hexBeforeBrace(text.substr(2), 2, 2);
    // ASCII bytes are always UTF-8 of their own, so only the high half needs standing in for.
    if (!byte || *byte < 0x80) return {};
    return StandIn{5, static_cast<char32_t>(*byte), true};
  }
  return {};
}

std::string ansiFromHost(std::string_view host) {
  std::string out;
  out.reserve(host.size());
  while (!host.empty()) {
    const std::optional<Decoded> c = decodeUtf8(host);
    if (!c) {
      appendByteStandIn(out, static_cast<unsigned char>(host[0]));
      host.remove_prefix(1);
      continue;
    }
    const int byte = ansiOfUnicode(c->code);
    // A brace that the way back would read as a stand-in's start is one itself.
    if (byte < 0 || (c->code == '{' && standInAt(host).length > 0))
      appendCodeStandIn(out, c->code);
    else
      out += static_cast<char>(byte);
    host.remove_prefix(c->length);
  }
  return out;
}

std::string hostFromAnsi(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size());
  while (!ansi.empty()) {
    const StandIn s = ansi[0] == '{' ? standInAt(ansi) : StandIn{};
    if (s.length == 0) {
      appendUtf8(out, unicodeOfAnsi(static_cast<unsigned char>(ansi[0])));
      ansi.remove_prefix(1);
    } else {
      if (s.isByte)
        out += static_cast<char>(s.code);
      else
        appendUtf8(out, s.code);
      ansi.remove_prefix(s.length);
    }
  }
  return out;
}

std::string ansiFromTyped(std::string_view utf8) {
  std::string out;
  while (!utf8.empty()) {
    const std::optional<Decoded> c = decodeUtf8(utf8);
    const int byte = c ? ansiOfUnicode(c->code) : -1;
    if (byte >= 0) out += static_cast<char>(byte);
    utf8.remove_prefix(c ? c->length : 1);
  }
  return out;
}

}  // namespace win16
