// The private-profile calls on a mutated settings file in the session's Windows directory.
// Input: one control byte, then section, key and value each ending in a zero byte, then the
// file's bytes. Every read fills the caller's buffer within its size (an exact heap block, so a
// byte past it is caught) and ends it with a terminator, and a value written reads back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "win16/kernel.h"

namespace {

using quenzar::fuzz::expect;

constexpr const char* kFileName = "fuzz.ini";
constexpr std::size_t kMaxName = 1024;

// The control byte: the low six bits size the read buffers, the top two choose the write.
enum class Write { Set, EraseKey, EraseSection, None };

std::vector<std::uint8_t> input(std::uint8_t control, std::string_view section, std::string_view key,
                                std::string_view value, std::string_view file) {
  std::vector<std::uint8_t> out{control};
  for (std::string_view part : {section, key, value}) {
    out.insert(out.end(), part.begin(), part.end());
    out.push_back(0);
  }
  out.insert(out.end(), file.begin(), file.end());
  return out;
}

std::vector<quenzar::fuzz::Seed> seeds() {
  const std::string_view settings =
      "[Convert]\r\nOutputType=3\r\nBaseName = FRAM \r\nCommand=sh -c \"x %d\"\r\n\r\n"
      "; a comment\r\n[other]\r\nk=v\r\n";
  const std::string_view twice = "[a]\nx=1\n[A]\nx=2\n\n[b]\nlast=no line end";
  const std::string_view odd = "[sec\n = \n=v\nnoequals\n[]\nk=\r[x]\n\n\n";
  return {
      {"set", input(0x00 | 40, "Convert", "BaseName", " OUT ", settings)},
      {"new-key", input(0x00 | 3, "other", "fresh", "1", settings)},
      {"new-section", input(0x00 | 9, "b c", "k", "", twice)},
      {"erase-key", input(0x40 | 2, "a", "x", "", twice)},
      {"erase-section", input(0x80 | 1, "Convert", "", "", settings)},
      {"read-only", input(0xC0 | 63, "sec", "", "", odd)},
  };
}

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A zero-terminated field of at most kMaxName characters; the rest of the input when it has no
// terminator.
std::string takeField(const std::uint8_t*& data, std::size_t& size) {
  std::size_t n = 0;
  while (n < size && data[n] != 0) ++n;
  std::string field(reinterpret_cast<const char*>(data), std::min(n, kMaxName));
  const std::size_t used = n < size ? n + 1 : n;
  data += used;
  size -= used;
  return field;
}

// GetPrivateProfileString into a buffer of exactly `size` bytes; checks it stayed inside.
std::string read(const char* section, const char* key, std::size_t size) {
  const std::unique_ptr<char[]> buffer(new char[size]);
  const int n =
      win16::GetPrivateProfileString(section, key, "default", buffer.get(), static_cast<int>(size), kFileName);
  if (size == 0) {
    expect(n == 0, "an empty buffer receives nothing");
    return {};
  }
  expect(n >= 0 && static_cast<std::size_t>(n) < size, "the answer fits the buffer");
  expect(buffer[static_cast<std::size_t>(n)] == '\0', "the answer ends in a terminator");
  return std::string(buffer.get(), static_cast<std::size_t>(n));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  quenzar::fuzz::writeSeeds(*argc, *argv, seeds);
  quenzar::fuzz::platform();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return -1;
  const std::uint8_t control = *data++;
  --size;
  const std::string section = takeField(data, size);
  const std::string key = takeField(data, size);
  const std::string value = takeField(data, size);
  quenzar::fuzz::writeFile(quenzar::fuzz::platform().file(std::string("windows/") + kFileName), data, size);

  const std::size_t bufferSize = control & 0x3F;
  read(section.c_str(), key.c_str(), bufferSize);
  read(nullptr, nullptr, bufferSize);
  read(section.c_str(), nullptr, bufferSize);
  win16::GetPrivateProfileInt(section.c_str(), key.c_str(), 7, kFileName);

  switch (static_cast<Write>(control >> 6)) {
    case Write::Set:
      if (win16::WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), kFileName))
        // The file holds UTF-8: a stand-in spelt otherwise than the program's own (a letter the
        // 8-bit set has, bytes that make UTF-8 together) reads back as the program spells it.
        expect(read(section.c_str(), key.c_str(), 4096) == win16::ansiFromHost(win16::hostFromAnsi(trimBlanks(value))),
               "a written value reads back");
      break;
    case Write::EraseKey: win16::WritePrivateProfileString(section.c_str(), key.c_str(), nullptr, kFileName); break;
    case Write::EraseSection: win16::WritePrivateProfileString(section.c_str(), nullptr, nullptr, kFileName); break;
    case Write::None: break;
  }
  return 0;
}
