/*
 * Turns the host's argument list into HostOptions in one pass. Arguments starting with "--" are
 * options, and a value comes after '=' or from the next argument; everything else collects as
 * plain arguments. Screen, palette and timeout values are checked as they are read. The export
 * options are only stored, then checked together by checkConvertOptions once --convert is known to
 * be given. Help and version win over all later checks, and plain arguments become the program's
 * own command line or, under --convert, are refused.
 */
#include "host_options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "imaging/output_formats.h"
#include "win16/kernel.h"

namespace {

// The settings' texts hold at most this many characters.
constexpr std::size_t kLongestSettingText = 299;
// The frame count is a 16-bit signed setting.
constexpr long kMostFrames = 32767;

// "bmp, tga, gif or png".
std::string FormatChoices() {
  // Only the last separator is swapped: "a, b, c" becomes "a, b or c", and a list without one
  // comes back unchanged.
  std::string list = OutputExtensions(", ");
  const std::size_t last = list.rfind(", ");
  return last == std::string::npos ? list : list.replace(last, 2, " or ");
}

bool parseScreenMode(const std::string& text, HostOptions& o) {
  int w = 0, h = 0, bits = 0;
  char tail = 0;
  // Exactly three fields must convert: anything after the depth fills tail and makes sscanf answer
  // 4. So "800x600x24" passes, while "800x600x24x" (4) and "800x600" (2) fail.
  if (std::sscanf(text.c_str(), "%dx%dx%d%c", &w, &h, &bits, &tail) != 3) return false;
  // Width must be 320 to 4096, height 200 to 4096, and depth only 8 or 24. All three are checked
  // before o is touched, so a refused mode changes nothing.
  if (w < 320 || h < 200 || w > 4096 || h > 4096 || (bits != 8 && bits != 24)) return false;
  o.screenWidth = w;
  o.screenHeight = h;
  o.screenBits = bits;
  return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits with at most one decimal point among or after them ("5", "0.25", ".5", "5."): no sign,
// blanks, exponent, hexadecimal or "inf", which strtod would all take.
bool isDecimal(const std::string& text) {
  // More than one point is refused: in "1.2.3" a second '.' is found after the first.
  const std::size_t point = text.find('.');
  if (point != std::string::npos && text.find('.', point + 1) != std::string::npos) return false;
  // At least one digit is needed, so "." and "" are refused, while "5." and ".5" pass.
  const bool digits = std::any_of(text.begin(), text.end(), isDigit);
  return digits && std::all_of(text.begin(), text.end(), [](char c) { return isDigit(c) || c == '.'; });
}

// A whole or decimal number of seconds above 0 and at most a year; none for any other text.
std::optional<double> parseSeconds(const std::string& text) {
  // 365 days of seconds: 31,536,000.
  constexpr double kLongestTimeout = 365.0 * 24 * 60 * 60;
  if (!isDecimal(text)) return std::nullopt;
  double seconds = 0;
  // The fixed format takes no exponent, and the whole text must be consumed.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds, std::chars_format::fixed);
  // Zero ("0", "0.0"), anything over a year and any result from_chars reports as an error are all
  // refused.
  if (error != std::errc{} || end != text.data() + text.size() || seconds <= 0 || seconds > kLongestTimeout)
    return std::nullopt;
  return seconds;
}

bool isFrameCount(const std::string& text) {
  // At most five digits, so strtol cannot overflow. "32768" to "99999" pass this line and fail the
  // limit below, and leading zeros such as "00010" are accepted.
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  return std::strtol(text.c_str(), nullptr, 10) <= kMostFrames;
}

// Empty text counts as blank too, since find_first_not_of finds nothing.
bool isBlank(const std::string& text) { return text.find_first_not_of(" \t\n\v\f\r") == std::string::npos; }

// The option that takes `a`'s value in a batch export, or none when `a` is not one of them.
std::optional<std::string>* convertField(ConvertOptions& c, const std::string& a) {
  // The answer points into c, so the caller stores the value straight into that option.
  if (a == "--format") return &c.format;
  if (a == "--frames") return &c.frames;
  if (a == "--out") return &c.outputDir;
  if (a == "--base") return &c.baseName;
  if (a == "--command") return &c.frameCommand;
  if (a == "--final") return &c.finalCommand;
  return nullptr;
}

// Whether option `a` takes a value (given as the next argument or after an "=").
bool takesValue(const std::string& a) {
  // The scratch options serve only to ask convertField whether a names an export option; nothing
  // in them is kept.
  ConvertOptions scratch;
  return a == "--screen" || a == "--convert" || a == "--command-timeout" || a == "--palette" ||
         convertField(scratch, a) != nullptr;
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// A separator of either kind, a leading drive ("C:", which names that drive's directory when
// the output directory is empty), or "..".
bool namesAPath(const std::string& base) {
  // The cast keeps isalpha defined for bytes above 127.
  const bool drive = base.size() >= 2 && base[1] == ':' && std::isalpha(static_cast<unsigned char>(base[0]));
  return base.find_first_of("/\\") != std::string::npos || drive || base == "..";
}

std::string checkConvertOptions(const ConvertOptions& c) {
  // The checks run in order and the first failure is the message answered; an option that was not
  // given is not checked.
  if (c.file.empty()) return "--convert needs the file to convert";
  if (c.format && !OutputFormatWithExtension(*c.format))
    return "--format must be " + FormatChoices() + ", not " + quoted(*c.format);
  if (c.frames && !isFrameCount(*c.frames))
    return "--frames needs a whole number from 0 to 32767, not " + quoted(*c.frames);
  // An empty or all-blank directory is refused, and "." names the current one.
  if (c.outputDir && isBlank(*c.outputDir)) return "--out needs a directory (. for the current one)";
  // Each file is the output directory's name joined to the base name's: a path in the base name
  // would put the files somewhere else.
  if (c.baseName && namesAPath(*c.baseName))
    return "--base needs the start of a file name, not a path: " + quoted(*c.baseName);
  // The settings hold the texts in the program's 8-bit set, where a character it lacks takes
  // the room of its stand-in.
  for (const auto* text : {&c.frames, &c.outputDir, &c.baseName, &c.frameCommand, &c.finalCommand})
    if (*text && win16::ansiFromHost(**text).size() > kLongestSettingText)
      return "an option's text is longer than 299 characters";
  if (c.outputDir) {
    // The directory gets a closing backslash, which must fit too.
    const std::string dir = win16::ansiFromHost(*c.outputDir);
    const std::size_t end = dir.find_last_not_of(" \t\n\v\f\r");
    // kept is the length without trailing blanks, 0 only for a blank text, which the blank check
    // above has already refused.
    const std::size_t kept = end == std::string::npos ? 0 : end + 1;
    // With 299 characters kept, a directory not ending in a backslash would need a 300th character
    // and is refused. At 299 ending in one, or any shorter length, it fits. dir[kept - 1] is read
    // only when kept is at least 299.
    if (kept >= kLongestSettingText && dir[kept - 1] != '\\') return "--out is longer than 298 characters";
  }
  // An empty message means every option given can be used.
  return {};
}

}  // namespace

std::string hostUsage() {
  // Built at each call, so the --format choices follow OutputExtensions.
  return std::string("usage: quenzar [--screen WIDTHxHEIGHTxBITS] [--controls] [--palette MODE] [FILE]\n") +
         "       quenzar --convert FILE [--format " + OutputExtensions("|") +
         "] [--frames N] [--out DIR] [--base NAME]\n"
         "               [--command CMDLINE] [--final CMDLINE] [--command-timeout SECONDS]\n"
         "               [--screen WIDTHxHEIGHTxBITS] [--controls] [--palette MODE] [--headless]\n"
         "       quenzar --help | --version\n"
         "Try 'quenzar --help' for what each option does.\n";
}

std::string hostHelp() {
  // The --format choices and the Output Type names are filled in from OutputExtensions and
  // OutputSettingsNames at each call.
  return std::string("usage: quenzar [--screen WIDTHxHEIGHTxBITS] [--controls] [--palette MODE] [FILE]\n") +
         "       quenzar --convert FILE [OPTION]...\n"
         "Plays video, sound and MIDI files in windows on the display, and writes a video's frames as\n"
         "numbered image files. Options may come before or after the file name; -- ends them. A value\n"
         "may follow its option as the next argument or after '=' (--frames=10).\n"
         "\n"
         "Desktop (needs a display):\n"
         "  FILE                      open this media file at start-up\n"
         "  --screen WxHxBITS         the virtual screen's size and depth, 8 or 24 bits (800x600x8)\n"
         "  --controls                give media windows Play, Pause and Stop buttons and a position\n"
         "                            trackbar (in an export, every frame shows them too)\n"
         "  --palette MODE            how a true-colour frame's GIF palette is chosen, here and with\n"
         "                            --convert: popularity (the default) takes 8 fixed colours and\n"
         "                            the 248 most frequent; quality fits 256 colours to the frame,\n"
         "                            far closer on camera footage, and keeps every colour of a frame\n"
         "                            of at most 256 (the settings file may say Palette=Quality)\n"
         "\n"
         "Export (--convert runs without a display, writes the frames and exits):\n"
         "  --convert FILE            open FILE as the Open command does and run \"Convert to Frames\";\n"
         "                            the options below override the settings file for this run only\n"
         "  --format " +
         OutputExtensions("|") +
         "  the image format of the frame files\n"
         "  --frames N                how many frames: 0 to 3, or more than the clip has, writes every\n"
         "                            frame; otherwise the first, the last and every multiple of\n"
         "                            L / (N - 2), where L is the last position (N from 0 to 32767)\n"
         "  --out DIR                 the directory the frame files go to, made with its parents\n"
         "                            when missing (--out out/clip1 for a folder per clip)\n"
         "  --base NAME               the start of each file name; a number of at least four digits\n"
         "                            and the format's extension follow (FRAM0000.bmp); a name, not a\n"
         "                            path (no / or \\, no drive, not ..), so files stay in --out\n"
         "  --command CMDLINE         a program started, without a shell, after every position the\n"
         "                            export steps over, written or not; the export waits for it\n"
         "  --final CMDLINE           a program started once when the export has ended\n"
         "  --command-timeout SECONDS end a --command or --final still running after this many\n"
         "                            seconds (a decimal number, such as 2.5); it counts as failed\n"
         "  --headless                accepted with --convert, which always runs without a display\n"
         "A command fails when it cannot start, exits with a status other than 0, is killed by a\n"
         "signal or is ended at the timeout. The summary line counts the failures by kind (\"2\n"
         "commands failed: exit 1\"); mixed kinds go most frequent first, those after the third\n"
         "summed up (\"3 commands failed: exit 1 (2), killed by SIGSEGV (1)\").\n"
         "\n"
         "Other options:\n"
         "  --help                    show this help and exit\n"
         "  --version                 show the version and exit\n"
         "\n"
         "Files:\n"
         "  _quenzar.ini              the settings: format, commands, output directory, base name\n"
         "                            and frame count ([init] Output Type=" +
         OutputSettingsNames("|") +
         ", Command,\n"
         "                            Final Command, Output Dir, Base Name, Number of Frames), which\n"
         "                            every run reads and the Setup dialog's Save writes, and the GIF\n"
         "                            palette (Palette=Popularity|Quality, which Save leaves as it\n"
         "                            is); it lives in the data directory with the temporary frame\n"
         "                            file _lastfrm-PID.tga\n"
         "\n"
         "Environment:\n"
         "  QUENZAR_HOME              the data directory; give each job of a batch one of its own to\n"
         "                            keep their settings apart\n"
         "  XDG_CONFIG_HOME           without QUENZAR_HOME the data directory is\n"
         "                            $XDG_CONFIG_HOME/quenzar, else ~/.config/quenzar\n"
         "  QUENZAR_DRIVE_X           the host directory a DOS-style drive X: maps to (default /)\n"
         "  QUENZAR_DEBUG_FFMPEG      1 lets FFmpeg's own log lines through to the terminal\n"
         "  DISPLAY, WAYLAND_DISPLAY  the display the desktop shows on (SDL_VIDEODRIVER overrides\n"
         "                            the choice); --convert needs neither\n"
         "\n"
         "Exit status:\n"
         "  0   the desktop was closed; or every chosen frame was written and every command succeeded\n"
         "  1   no display to show on, or one SDL cannot use (use --convert to export without one)\n"
         "  2   the file to convert could not be opened, it holds no video, or none of its\n"
         "      pictures decodes\n"
         "  3   the export ended early or skipped a frame, or did not start because another\n"
         "      export was writing frames of the same directory and base name or because the\n"
         "      --out directory could not be made\n"
         "  4   every chosen frame was written, but a command failed: it could not start, exited\n"
         "      with a status other than 0, was killed by a signal, or was ended at the timeout\n"
         "  64  bad options\n";
}

HostOptionsResult parseHostOptions(const std::vector<std::string>& args) {
  // o collects the host options as they are read; convert collects the export's, which are used
  // only when --convert is given.
  HostOptions o;
  ConvertOptions convert;
  bool converting = false;
  // Set by a bare "--", after which every argument is plain, even one starting with '-'.
  bool optionsEnded = false;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    // Plain arguments, "--" itself and single-dash arguments come here. Before "--", "-h" asks for
    // help, and any other "-x" is an unknown option. "-" alone and everything after "--" go to
    // rest.
    if (optionsEnded || a.rfind("--", 0) != 0 || a == "--") {
      if (a == "--" && !optionsEnded)
        optionsEnded = true;
      else if (a == "-h" && !optionsEnded)
        o.help = true;
      else if (a.size() > 1 && a[0] == '-' && !optionsEnded)
        return {std::nullopt, "unknown option " + a};
      else
        rest.push_back(a);
      continue;
    }
    // --option=value
    std::optional<std::string> value;
    // The split is at the first '=': "--frames=10" gives "--frames" and "10", and "--out=a=b"
    // keeps "a=b" as the value. An option taking no value, such as "--help=1", is refused.
    if (const std::size_t equals = a.find('='); equals != std::string::npos) {
      value = a.substr(equals + 1);
      a.resize(equals);
      if (!takesValue(a)) return {std::nullopt, a + " takes no value"};
    } else if (takesValue(a)) {
      // A value option at the end of the list has nothing to take; --convert gets its own message
      // naming the missing file.
      if (i + 1 >= args.size()) {
        return {std::nullopt, a == "--convert" ? "--convert needs the file to convert" : a + " needs a value"};
      }
      // The next argument is the value even when it looks like an option: "--out --frames" sets
      // the directory to "--frames".
      value = args[++i];
    }

    // An option given twice keeps its last value; a second --convert replaces the file.
    if (a == "--help") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--controls") {
      o.controls = true;
    } else if (a == "--palette") {
      // value is set here, because takesValue covers --palette and a missing value has already
      // returned.
      if (*value == "popularity") {
        o.palette = PaletteMode::kPopularity;
      } else if (*value == "quality") {
        o.palette = PaletteMode::kQuality;
      } else {
        return {std::nullopt, "--palette must be popularity or quality, not " + quoted(*value)};
      }
    } else if (a == "--screen") {
      if (!parseScreenMode(*value, o))
        return {std::nullopt, "--screen needs a mode such as 800x600x24 (8 or 24 bits), not " + quoted(*value)};
    } else if (a == "--convert") {
      converting = true;
      convert.file = *value;
    } else if (a == "--command-timeout") {
      convert.commandTimeout = parseSeconds(*value);
      if (!convert.commandTimeout)
        return {std::nullopt, "--command-timeout needs a number of seconds above 0, not " + quoted(*value)};
    } else if (std::optional<std::string>* field = convertField(convert, a)) {
      // Export options may come before --convert; they are checked once all are read.
      *field = *value;
    } else {
      return {std::nullopt, "unknown option " + a};
    }
  }
  // Help or version is answered before the checks below, so "--help --frames 5" without --convert
  // still succeeds. An error met while reading the options has already returned.
  if (o.help || o.version) return {o, {}};
  // commandTimeout counts too, though its value was already checked as it was read.
  const bool batchOptionGiven = convert.format || convert.frames || convert.outputDir || convert.baseName ||
                                convert.frameCommand || convert.finalCommand || convert.commandTimeout;
  // Export options without --convert are refused rather than ignored.
  if (!converting && batchOptionGiven) return {std::nullopt, "the export options need --convert FILE"};
  if (converting) {
    // Under --convert no plain argument may remain, and the first one found is named.
    if (!rest.empty()) return {std::nullopt, "--convert takes one file; unexpected " + rest.front()};
    if (std::string why = checkConvertOptions(convert); !why.empty()) return {std::nullopt, why};
    // Only a checked export reaches o.convert, and programCommandLine stays empty.
    o.convert = convert;
    return {o, {}};
  }
  // Without a display the desktop shows nothing and takes no input: it could only sit there.
  if (o.headless) return {std::nullopt, "--headless needs --convert FILE: without a display nothing can be shown"};
  // The program takes its whole command line as one file name, spaces included.
  for (std::size_t i = 0; i < rest.size(); ++i) {
    // Joined with single spaces: "my" and "clip.avi" give "my clip.avi".
    if (i) o.programCommandLine += ' ';
    o.programCommandLine += rest[i];
  }
  return {o, {}};
}
