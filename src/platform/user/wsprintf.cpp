// wsprintf: the original's small formatter, bounded to 1024 bytes of output. Numbers are
// 16-bit unless 'l' makes them 32-bit, as the program's arguments were on the original.
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string>

#include "win16/dialog.h"

namespace win16 {

namespace {

constexpr std::size_t kOutputLimit = 1024;  // bytes, the terminator included

// One conversion's flags, width and precision, made fresh for each '%'; a precision of -1 means
// none was given, and only 's' reads it.
struct Conversion {
  bool leftAlign = false;
  bool zeroFill = false;
  bool prefix = false;  // '#': 0x before hex
  int width = 0;
  int precision = -1;
  bool isLong = false;
};

class Output {
 public:
  explicit Output(char* out) : out_(out) {}
  void put(char c) {
    // One byte is always kept back for the terminator, so at most 1023 characters are stored; any
    // after that are dropped and not counted.
    if (length_ + 1 < kOutputLimit) out_[length_++] = c;
  }
  void put(const std::string& s) {
    for (char c : s) put(c);
  }
  // Pads `body` to the width; zero fill goes after a sign or 0x.
  void field(const Conversion& conv, const std::string& sign, const std::string& body, bool numeric) {
    const int used = static_cast<int>(sign.size() + body.size());
    // With width 6, sign "-" and body "42", used is 3 and pad is 3. That gives "-00042" with zero
    // fill, "   -42" by default and "-42   " when left aligned, since '-' is tested before '0'.
    const int pad = conv.width > used ? conv.width - used : 0;
    if (conv.leftAlign) {
      put(sign);
      put(body);
      put(std::string(static_cast<std::size_t>(pad), ' '));
    } else if (conv.zeroFill && numeric) {
      put(sign);
      put(std::string(static_cast<std::size_t>(pad), '0'));
      put(body);
    } else {
      put(std::string(static_cast<std::size_t>(pad), ' '));
      put(sign);
      put(body);
    }
  }
  // Returns the number of characters stored, not counting the terminator, so output cut at the
  // limit reports 1023.
  int finish() {
    out_[length_] = '\0';
    return static_cast<int>(length_);
  }

 private:
  char* out_;
  std::size_t length_ = 0;
};

std::string digits(std::uint32_t v, unsigned base, bool upper) {
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string s;
  do {
    // Each remainder goes in front of the earlier ones, so 255 in base 16 becomes "f" and then
    // "ff"; the do-while makes zero print as "0".
    s.insert(s.begin(), set[v % base]);
    v /= base;
  } while (v);
  return s;
}

// Reads flags in any order and number, then the width, a '.' precision and 'l'. It returns the
// pointer left on the conversion letter. Width and precision stop at 1024, so a long run of digits
// cannot overflow int.
const char* readConversion(const char* f, Conversion& conv) {
  for (;; ++f) {
    if (*f == '-')
      conv.leftAlign = true;
    else if (*f == '0')
      conv.zeroFill = true;
    else if (*f == '#')
      conv.prefix = true;
    else
      break;
  }
  for (; *f >= '0' && *f <= '9'; ++f)
    conv.width = std::min(conv.width * 10 + (*f - '0'), static_cast<int>(kOutputLimit));
  if (*f == '.') {
    // A '.' with no digits gives precision 0, so "%.s" prints nothing.
    conv.precision = 0;
    for (++f; *f >= '0' && *f <= '9'; ++f)
      conv.precision = std::min(conv.precision * 10 + (*f - '0'), static_cast<int>(kOutputLimit));
  }
  if (*f == 'l' || *f == 'L') {
    conv.isLong = true;
    ++f;
  }
  return f;
}

}  // namespace

int wsprintf(LPSTR out, LPCSTR format, ...) {
  if (!out) return 0;
  Output o(out);
  // A null format still writes the terminator and returns 0.
  if (!format) return o.finish();
  va_list args;
  va_start(args, format);
  for (const char* f = format; *f; ++f) {
    if (*f != '%') {
      o.put(*f);
      continue;
    }
    Conversion conv;
    f = readConversion(f + 1, conv);
    switch (*f) {
      case 'd':
      case 'i': {
        // Without 'l' the argument is read as int and cut to 16 bits, so 40000 prints as -25536.
        const std::int32_t v = conv.isLong ? va_arg(args, std::int32_t) : static_cast<std::int16_t>(va_arg(args, int));
        // The magnitude is taken unsigned, so INT32_MIN gives 2147483648 without signed overflow.
        const std::uint32_t magnitude = v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
        o.field(conv, v < 0 ? "-" : "", digits(magnitude, 10, false), true);
        break;
      }
      case 'u': {
        const std::uint32_t v =
            conv.isLong ? va_arg(args, std::uint32_t) : static_cast<std::uint16_t>(va_arg(args, unsigned));
        o.field(conv, "", digits(v, 10, false), true);
        break;
      }
      case 'x':
      case 'X': {
        const std::uint32_t v =
            conv.isLong ? va_arg(args, std::uint32_t) : static_cast<std::uint16_t>(va_arg(args, unsigned));
        // The 0x counts towards the width, and zero fill goes after it: "%#06x" of 31 gives
        // "0x001f".
        o.field(conv, conv.prefix ? (*f == 'x' ? "0x" : "0X") : "", digits(v, 16, *f == 'X'), true);
        break;
      }
      case 'c': o.field(conv, "", std::string(1, static_cast<char>(va_arg(args, int))), false); break;
      case 's': {
        const char* s = va_arg(args, const char*);
        if (!s) s = "(null)";
        const std::size_t n =
            conv.precision >= 0 ? strnlen(s, static_cast<std::size_t>(conv.precision)) : std::strlen(s);
        o.field(conv, "", std::string(s, n), false);
        break;
      }
      case '\0':
        // Stepping back lets the loop's ++f land on the terminator and end the loop there.
        --f;  // a lone '%' at the end
        break;
      default:
        o.put(*f);  // "%%" and unknown conversions print the character
        break;
    }
  }
  va_end(args);
  return o.finish();
}

}  // namespace win16
