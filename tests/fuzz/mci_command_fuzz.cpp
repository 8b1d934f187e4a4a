// The MCI command-string parser on arbitrary text: any answer but a crash is fine, and a
// command it accepts must split into words as well.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "mci/mci_command.h"

namespace {

// Seeds cover quoted paths, numeric aliases, negative steps, large numbers, rectangles and
// multi-word flags.
std::vector<quenzar::fuzz::Seed> seeds() {
  const char* commands[] = {
      "open \"C:\\clips\\a movie.avi\" type avivideo alias movie wait shareable",
      "open c:\\x.wav alias 123 notify",
      "play movie from 10 to 200 reverse notify",
      "seek movie to end wait",
      "step movie by -3",
      "status movie position",
      "set movie time format milliseconds seek exactly off speed 2000 audio all off",
      "setaudio movie volume to 2000",
      "put movie destination at 10 5 128 96",
      "where movie source",
      "window movie handle 4294967295",
      "update movie hdc 12 at 0 0 64 48 wait",
      "close all",
      "capability movie can play",
  };
  std::vector<quenzar::fuzz::Seed> out;
  for (const char* c : commands) {
    // Seeds are named by position, "0" to "13", and hold the command text without its terminating
    // NUL.
    out.push_back({std::to_string(out.size()), {c, c + std::char_traits<char>::length(c)}});
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  quenzar::fuzz::writeSeeds(*argc, *argv, seeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The bytes are not NUL-terminated and may hold NULs; both parsers get only this sized view.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  win16::MciCommand command;
  const win16::MCIERROR parsed = win16::parseMciCommand(text, command);
  std::vector<std::string> words;
  const win16::MCIERROR split = win16::splitMciWords(text, words);
  // A result of 0 means success. Only an accepted command is checked, and it must also split
  // without error into at least one word; a rejected text may split either way.
  if (parsed == 0) quenzar::fuzz::expect(split == 0 && !words.empty(), "an accepted command has words");
  return 0;
}
