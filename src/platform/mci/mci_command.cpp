/*
 * Turns an MCI command string into an MciCommand. splitMciWords breaks the text into words; the
 * first word picks a verb from kVerbs and the second is the device. Each later word goes to that
 * verb's keyword reader through Arguments, which holds the read position and the command being
 * filled. Readers record what they read through Arguments::flag, so a repeated keyword is refused
 * as a duplicate. Once every word is read, checkComplete refuses a command that lacks the item its
 * verb needs, and only then is the result copied out.
 */
#include "mci/mci_command.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

namespace win16 {
namespace {

// Compares words without regard to case. The cast to unsigned char keeps std::tolower defined for
// bytes above 127.
bool sameWord(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Only space, tab, CR and LF separate words; any other control character becomes part of a word.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// An integer argument: decimal, signed or up to the full 32-bit unsigned range (handles).
std::optional<long> parseInteger(std::string_view word) {
  // Parsed into 64 bits so that the full signed and unsigned 32-bit ranges can both be checked.
  // from_chars takes a leading '-' but no '+' or blanks, and the whole word must be used: "12x"
  // and "+5" both fail. Accepted values run from -2147483648 to 4294967295.
  std::int64_t value = 0;
  const char* first = word.data();
  const char* last = word.data() + word.size();
  const auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end != last) return std::nullopt;
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::uint32_t>::max())
    return std::nullopt;
  return static_cast<long>(value);
}

// The words after the device name, read one at a time by the command's own reader.
class Arguments {
 public:
  // Holds references to the word list and the command, so both must outlive it. Reading starts at
  // index 2, past the verb and the device.
  Arguments(const std::vector<std::string>& words, MciCommand& target) : command(target), words_(words) {}

  MciCommand& command;

  bool done() const { return at_ >= words_.size(); }
  // take does no bounds check. Every caller tests done() first, or relies on the loop in
  // parseMciCommand.
  std::string_view take() { return words_[at_++]; }
  // Consumes the word only when it matches, so a reader can try one alternative after another
  // without losing its place.
  bool accept(std::string_view word) {
    if (done() || !sameWord(words_[at_], word)) return false;
    ++at_;
    return true;
  }
  // Refuses a flag that is already set, so a keyword given twice fails with
  // MCIERR_DUPLICATE_FLAGS. When `f` has several bits, any one of them already set is enough to
  // refuse.
  MCIERROR flag(DWORD f) {
    if (command.flags & f) return MCIERR_DUPLICATE_FLAGS;
    command.flags |= f;
    return 0;
  }
  MCIERROR integer(long& out) {
    if (done()) return MCIERR_MISSING_PARAMETER;
    const auto value = parseInteger(take());
    if (!value) return MCIERR_BAD_INTEGER;
    out = *value;
    return 0;
  }
  MCIERROR string(std::string& out) {
    if (done()) return MCIERR_MISSING_STRING_ARGUMENT;
    out = std::string(take());
    return 0;
  }
  // Sets MCI_DGV_RECT and then reads exactly four integers into command.rect in order: "at 10 20
  // 320 240" fills {10, 20, 320, 240}. A second "at" fails as a duplicate.
  MCIERROR rectangle() {
    if (const MCIERROR err = flag(MCI_DGV_RECT)) return err;
    for (long& v : command.rect)
      if (const MCIERROR err = integer(v)) return err;
    return 0;
  }
  // "on" or "off" after a setting.
  MCIERROR onOff() {
    // Names no fault when the words simply run out, and a different one when a wrong word follows.
    if (accept("on")) return flag(MCI_SET_ON);
    if (accept("off")) return flag(MCI_SET_OFF);
    return done() ? MCIERR_MISSING_PARAMETER : MCIERR_UNRECOGNIZED_KEYWORD;
  }
  // Naming the same item twice is allowed and naming two different items is not. "status m start
  // position" passes, because "start" already picks the position item, while "status m length
  // mode" fails as incompatible.
  MCIERROR statusItem(DWORD item) {
    if ((command.flags & MCI_STATUS_ITEM) && command.item != item) return MCIERR_FLAGS_NOT_COMPATIBLE;
    command.flags |= MCI_STATUS_ITEM;
    command.item = item;
    return 0;
  }

 private:
  const std::vector<std::string>& words_;
  std::size_t at_ = 2;  // after the command word and the device name
};

using KeywordReader = MCIERROR (*)(Arguments&, std::string_view);

// Reader for verbs that take nothing beyond wait and notify, so any other word is refused.
MCIERROR noKeywords(Arguments&, std::string_view) { return MCIERR_UNRECOGNIZED_KEYWORD; }

// "type" and "alias" each take the next word whole, so a quoted value may hold blanks.
MCIERROR openKeyword(Arguments& a, std::string_view word) {
  if (sameWord(word, "type")) {
    if (const MCIERROR err = a.flag(MCI_OPEN_TYPE)) return err;
    return a.string(a.command.deviceType);
  }
  if (sameWord(word, "alias")) {
    if (const MCIERROR err = a.flag(MCI_OPEN_ALIAS)) return err;
    return a.string(a.command.alias);
  }
  if (sameWord(word, "shareable")) return a.flag(MCI_OPEN_SHAREABLE);
  return MCIERR_UNRECOGNIZED_KEYWORD;
}

MCIERROR playKeyword(Arguments& a, std::string_view word) {
  if (sameWord(word, "from")) {
    if (const MCIERROR err = a.flag(MCI_FROM)) return err;
    return a.integer(a.command.from);
  }
  if (sameWord(word, "to")) {
    if (const MCIERROR err = a.flag(MCI_TO)) return err;
    return a.integer(a.command.to);
  }
  if (sameWord(word, "reverse")) return a.flag(MCI_DGV_PLAY_REVERSE);
  return MCIERR_UNRECOGNIZED_KEYWORD;
}

// A seek has one destination: "to start", "to end" or "to N". A second "to" in any form fails as
// incompatible before anything more is read.
MCIERROR seekKeyword(Arguments& a, std::string_view word) {
  if (!sameWord(word, "to")) return MCIERR_UNRECOGNIZED_KEYWORD;
  if (a.command.flags & (MCI_TO | MCI_SEEK_TO_START | MCI_SEEK_TO_END)) return MCIERR_FLAGS_NOT_COMPATIBLE;
  if (a.accept("start")) return a.flag(MCI_SEEK_TO_START);
  if (a.accept("end")) return a.flag(MCI_SEEK_TO_END);
  if (const MCIERROR err = a.flag(MCI_TO)) return err;
  return a.integer(a.command.to);
}

MCIERROR stepKeyword(Arguments& a, std::string_view word) {
  if (sameWord(word, "by")) {
    if (const MCIERROR err = a.flag(MCI_DGV_STEP_FRAMES)) return err;
    return a.integer(a.command.frames);
  }
  if (sameWord(word, "reverse")) return a.flag(MCI_DGV_STEP_REVERSE);
  return MCIERR_UNRECOGNIZED_KEYWORD;
}

MCIERROR setKeyword(Arguments& a, std::string_view word) {
  MciCommand& c = a.command;
  if (sameWord(word, "time")) {
    // "time" must be followed by "format". A command that ends there reports a missing parameter;
    // a wrong next word reports an unknown keyword.
    if (!a.accept("format")) return a.done() ? MCIERR_MISSING_PARAMETER : MCIERR_UNRECOGNIZED_KEYWORD;
    if (const MCIERROR err = a.flag(MCI_SET_TIME_FORMAT)) return err;
    if (a.done()) return MCIERR_MISSING_PARAMETER;
    const std::string_view format = a.take();
    if (sameWord(format, "frames"))
      c.timeFormat = MCI_FORMAT_FRAMES;
    else if (sameWord(format, "ms") || sameWord(format, "milliseconds"))
      c.timeFormat = MCI_FORMAT_MILLISECONDS;
    else
      return MCIERR_BAD_TIME_FORMAT;
    return 0;
  }
  if (sameWord(word, "speed")) {
    if (const MCIERROR err = a.flag(MCI_DGV_SET_SPEED)) return err;
    return a.integer(c.speed);
  }
  if (sameWord(word, "seek")) {
    // "set seek exact on" is the usual spelling; "exactly" matches the status item.
    if (!a.accept("exactly") && !a.accept("exact"))
      return a.done() ? MCIERR_MISSING_PARAMETER : MCIERR_UNRECOGNIZED_KEYWORD;
    if (const MCIERROR err = a.flag(MCI_DGV_SET_SEEK_EXACTLY)) return err;
    return a.onOff();
  }
  if (sameWord(word, "audio")) {
    if (const MCIERROR err = a.flag(MCI_SET_AUDIO)) return err;
    // "left" and "right" set the side. "all", or no side word at all, leaves c.audio at its zero
    // default, and "on" or "off" must follow in every case.
    if (a.accept("left"))
      c.audio = MCI_SET_AUDIO_LEFT;
    else if (a.accept("right"))
      c.audio = MCI_SET_AUDIO_RIGHT;
    else
      a.accept("all");
    return a.onOff();
  }
  if (sameWord(word, "video")) {
    if (const MCIERROR err = a.flag(MCI_SET_VIDEO)) return err;
    return a.onOff();
  }
  return MCIERR_UNRECOGNIZED_KEYWORD;
}

MCIERROR setaudioKeyword(Arguments& a, std::string_view word) {
  if (!sameWord(word, "volume")) return MCIERR_UNRECOGNIZED_KEYWORD;
  // The item and value flags are set together, so a second "volume" fails as a duplicate.
  if (const MCIERROR err = a.flag(MCI_DGV_SETAUDIO_ITEM | MCI_DGV_SETAUDIO_VALUE)) return err;
  a.command.audioItem = MCI_DGV_SETAUDIO_VOLUME;
  // audioItem is already set if "to" is missing. This does no harm, because parseMciCommand drops
  // the whole command on any error.
  if (!a.accept("to")) return a.done() ? MCIERR_MISSING_PARAMETER : MCIERR_UNRECOGNIZED_KEYWORD;
  return a.integer(a.command.audioValue);
}

// Items of several words are matched one word at a time. In "status m number of tracks", "number"
// picks the entry and "of" and "tracks" must follow in that order.
MCIERROR statusKeyword(Arguments& a, std::string_view word) {
  struct Item {
    const char* first;
    const char* second;  // nullptr: a one-word item
    const char* third;
    DWORD item;
  };
  static constexpr Item kItems[] = {
      {"position", nullptr, nullptr, MCI_STATUS_POSITION},
      {"length", nullptr, nullptr, MCI_STATUS_LENGTH},
      {"mode", nullptr, nullptr, MCI_STATUS_MODE},
      {"ready", nullptr, nullptr, MCI_STATUS_READY},
      {"volume", nullptr, nullptr, MCI_DGV_STATUS_VOLUME},
      {"speed", nullptr, nullptr, MCI_DGV_STATUS_SPEED},
      {"palette", "handle", nullptr, MCI_DGV_STATUS_HPAL},
      {"seek", "exactly", nullptr, MCI_DGV_STATUS_SEEK_EXACTLY},
      {"picture", "decoded", nullptr, MCI_DGV_STATUS_PICTURE_DECODED},
      {"time", "format", nullptr, MCI_STATUS_TIME_FORMAT},
      {"media", "present", nullptr, MCI_STATUS_MEDIA_PRESENT},
      {"number", "of", "tracks", MCI_STATUS_NUMBER_OF_TRACKS},
  };
  // "start" asks for the start position. It sets MCI_STATUS_START and chooses the position item,
  // so a later "position" agrees with it.
  if (sameWord(word, "start")) {
    if (const MCIERROR err = a.flag(MCI_STATUS_START)) return err;
    return a.statusItem(MCI_STATUS_POSITION);
  }
  for (const Item& item : kItems) {
    if (!sameWord(word, item.first)) continue;
    // If the words run out before a multi-word item is complete, the error is a missing parameter;
    // a wrong word gives an unknown keyword.
    for (const char* more : {item.second, item.third})
      if (more && !a.accept(more)) return a.done() ? MCIERR_MISSING_PARAMETER : MCIERR_UNRECOGNIZED_KEYWORD;
    return a.statusItem(item.item);
  }
  return MCIERR_UNRECOGNIZED_KEYWORD;
}

// Several items share a first word ("has audio", "has video"). A failed accept does not use up the
// second word, so the loop goes on to the next entry with the same first word. knownFirst
// separates "has" followed by nothing (missing parameter) from "has colour" (unknown keyword).
MCIERROR capabilityKeyword(Arguments& a, std::string_view word) {
  struct Item {
    const char* first;
    const char* second;
    DWORD item;
  };
  static constexpr Item kItems[] = {
      {"has", "audio", MCI_GETDEVCAPS_HAS_AUDIO},   {"has", "video", MCI_GETDEVCAPS_HAS_VIDEO},
      {"can", "play", MCI_GETDEVCAPS_CAN_PLAY},     {"can", "record", MCI_GETDEVCAPS_CAN_RECORD},
      {"uses", "files", MCI_GETDEVCAPS_USES_FILES},
  };
  bool knownFirst = false;
  for (const Item& item : kItems) {
    if (!sameWord(word, item.first)) continue;
    knownFirst = true;
    if (!a.accept(item.second)) continue;
    // Only one capability per command: a second one fails as a duplicate through
    // MCI_GETDEVCAPS_ITEM.
    if (const MCIERROR err = a.flag(MCI_GETDEVCAPS_ITEM)) return err;
    a.command.item = item.item;
    return 0;
  }
  if (knownFirst && a.done()) return MCIERR_MISSING_PARAMETER;
  return MCIERR_UNRECOGNIZED_KEYWORD;
}

// "handle default" stores 0. Any other value is read as an integer, which may reach the full
// unsigned 32-bit range.
MCIERROR windowKeyword(Arguments& a, std::string_view word) {
  if (!sameWord(word, "handle")) return MCIERR_UNRECOGNIZED_KEYWORD;
  if (const MCIERROR err = a.flag(MCI_DGV_WINDOW_HWND)) return err;
  if (a.accept("default")) {
    a.command.handle = 0;
    return 0;
  }
  return a.integer(a.command.handle);
}

// Source and destination exclude each other. checkComplete requires one of them, so "put m at 0 0
// 10 10" alone is refused.
MCIERROR putKeyword(Arguments& a, std::string_view word) {
  if (sameWord(word, "destination") || sameWord(word, "source")) {
    if (a.command.flags & (MCI_DGV_PUT_DESTINATION | MCI_DGV_PUT_SOURCE)) return MCIERR_FLAGS_NOT_COMPATIBLE;
    return a.flag(sameWord(word, "source") ? MCI_DGV_PUT_SOURCE : MCI_DGV_PUT_DESTINATION);
  }
  if (sameWord(word, "at")) return a.rectangle();
  return MCIERR_UNRECOGNIZED_KEYWORD;
}

MCIERROR whereKeyword(Arguments& a, std::string_view word) {
  if (sameWord(word, "destination") || sameWord(word, "source")) {
    if (a.command.flags & (MCI_DGV_WHERE_DESTINATION | MCI_DGV_WHERE_SOURCE)) return MCIERR_FLAGS_NOT_COMPATIBLE;
    return a.flag(sameWord(word, "source") ? MCI_DGV_WHERE_SOURCE : MCI_DGV_WHERE_DESTINATION);
  }
  return MCIERR_UNRECOGNIZED_KEYWORD;
}

// The DC handle is read as an integer into the same field that "window" uses; MCI_DGV_UPDATE_HDC
// tells the two apart.
MCIERROR updateKeyword(Arguments& a, std::string_view word) {
  if (sameWord(word, "hdc")) {
    if (const MCIERROR err = a.flag(MCI_DGV_UPDATE_HDC)) return err;
    return a.integer(a.command.handle);
  }
  if (sameWord(word, "at")) return a.rectangle();
  if (sameWord(word, "paint")) return a.flag(MCI_DGV_UPDATE_PAINT);
  return MCIERR_UNRECOGNIZED_KEYWORD;
}

// Exactly one of normal or background; a second choice of either fails as incompatible.
MCIERROR realizeKeyword(Arguments& a, std::string_view word) {
  const bool normal = sameWord(word, "normal");
  if (!normal && !sameWord(word, "background")) return MCIERR_UNRECOGNIZED_KEYWORD;
  if (a.command.flags & (MCI_DGV_REALIZE_NORM | MCI_DGV_REALIZE_BKGD)) return MCIERR_FLAGS_NOT_COMPATIBLE;
  return a.flag(normal ? MCI_DGV_REALIZE_NORM : MCI_DGV_REALIZE_BKGD);
}

// What a command needs once all its words are read.
MCIERROR checkComplete(const MciCommand& c) {
  // Checks that the verb's required item was named. For set, setaudio and window, any flag of
  // their own is enough, so "set m wait" fails with a missing parameter.
  switch (c.message) {
    case MCI_STATUS: return (c.flags & MCI_STATUS_ITEM) ? 0 : MCIERR_MISSING_PARAMETER;
    case MCI_GETDEVCAPS: return (c.flags & MCI_GETDEVCAPS_ITEM) ? 0 : MCIERR_MISSING_PARAMETER;
    case MCI_WHERE:
      return (c.flags & (MCI_DGV_WHERE_SOURCE | MCI_DGV_WHERE_DESTINATION)) ? 0 : MCIERR_MISSING_PARAMETER;
    case MCI_SET:
    case MCI_SETAUDIO:
    case MCI_WINDOW: return (c.flags & ~(MCI_WAIT | MCI_NOTIFY)) ? 0 : MCIERR_MISSING_PARAMETER;
    case MCI_PUT: return (c.flags & (MCI_DGV_PUT_SOURCE | MCI_DGV_PUT_DESTINATION)) ? 0 : MCIERR_MISSING_PARAMETER;
    default: return 0;
  }
}

struct Verb {
  const char* word;
  UINT message;
  KeywordReader keyword;
};

// Searched in order, with the first word matched regardless of case.
constexpr Verb kVerbs[] = {
    {"open", MCI_OPEN, openKeyword},
    {"close", MCI_CLOSE, noKeywords},
    {"play", MCI_PLAY, playKeyword},
    {"seek", MCI_SEEK, seekKeyword},
    {"step", MCI_STEP, stepKeyword},
    {"stop", MCI_STOP, noKeywords},
    {"pause", MCI_PAUSE, noKeywords},
    {"resume", MCI_RESUME, noKeywords},
    {"set", MCI_SET, setKeyword},
    {"setaudio", MCI_SETAUDIO, setaudioKeyword},
    {"status", MCI_STATUS, statusKeyword},
    {"capability", MCI_GETDEVCAPS, capabilityKeyword},
    {"window", MCI_WINDOW, windowKeyword},
    {"put", MCI_PUT, putKeyword},
    {"where", MCI_WHERE, whereKeyword},
    {"update", MCI_UPDATE, updateKeyword},
    {"realize", MCI_REALIZE, realizeKeyword},
};

}  // namespace

// A quote opens only at the start of a word: a"b c" splits into a"b and c". Anything right after a
// closing quote starts a new word, so "a b"c gives "a b" and "c". Empty quotes give an empty word.
MCIERROR splitMciWords(std::string_view text, std::vector<std::string>& words) {
  words.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    if (isBlank(text[i])) {
      ++i;
      continue;
    }
    std::string word;
    if (text[i] == '"') {
      const std::size_t close = text.find('"', i + 1);
      if (close == std::string_view::npos) return MCIERR_NO_CLOSING_QUOTE;
      word = std::string(text.substr(i + 1, close - i - 1));
      i = close + 1;
    } else {
      while (i < text.size() && !isBlank(text[i])) word += text[i++];
    }
    words.push_back(std::move(word));
  }
  return 0;
}

MCIERROR parseMciCommand(std::string_view text, MciCommand& out) {
  // `out` is cleared first, so after any error the caller holds an empty command, never a partial
  // one.
  out = MciCommand{};
  std::vector<std::string> words;
  if (const MCIERROR err = splitMciWords(text, words)) return err;
  if (words.empty()) return MCIERR_MISSING_COMMAND_STRING;

  const auto verb =
      std::find_if(std::begin(kVerbs), std::end(kVerbs), [&](const Verb& v) { return sameWord(words[0], v.word); });
  if (verb == std::end(kVerbs)) return MCIERR_UNRECOGNIZED_COMMAND;
  // An empty device word, as from `open ""`, counts as missing.
  if (words.size() < 2 || words[1].empty()) return MCIERR_MISSING_DEVICE_NAME;

  MciCommand command;
  command.message = verb->message;
  command.device = words[1];
  // Open always carries MCI_OPEN_ELEMENT because its device word is the file, which matches the
  // rule commandFromParms enforces for parameter blocks.
  if (command.message == MCI_OPEN) command.flags |= MCI_OPEN_ELEMENT;

  Arguments arguments(words, command);
  // "wait" and "notify" are checked before the verb's reader, so they may appear anywhere after
  // the device for every verb. Repeating either fails as a duplicate.
  while (!arguments.done()) {
    const std::string_view word = arguments.take();
    MCIERROR err;
    if (sameWord(word, "wait"))
      err = arguments.flag(MCI_WAIT);
    else if (sameWord(word, "notify"))
      err = arguments.flag(MCI_NOTIFY);
    else
      err = verb->keyword(arguments, word);
    if (err) return err;
  }
  if (const MCIERROR err = checkComplete(command)) return err;
  out = std::move(command);
  return 0;
}

}  // namespace win16
