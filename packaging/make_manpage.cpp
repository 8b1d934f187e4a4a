// Writes the manual page quenzar.1 from the text --help prints, so that the two always say the
// same. The help text's layout is read strictly: a line that fits none of its forms stops the
// build rather than vanishing from the page.
//   make_manpage OUT
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "host_options.h"

namespace {

// What the page says beyond the help text: its one-line summary and worked examples.
constexpr std::string_view kSummary = "play video, sound and MIDI files, and export a video's frames as images";
constexpr std::string_view kExamples = R"(.SH EXAMPLES
Every frame of a clip as PNG files in a folder of its own, made if missing:
.PP
.RS
.EX
quenzar \-\-convert holiday.mp4 \-\-format png \-\-out frames/holiday
.EE
.RE
.PP
Every clip of a folder on all local cores with GNU parallel, each into a folder named after it:
.PP
.RS
.EX
parallel quenzar \-\-convert {} \-\-out out/{/.} ::: clips/*
.EE
.RE
.PP
Each run is a process of its own and needs no display; its exit status says how it went.
)";
constexpr std::string_view kSeeAlso = ".SH \"SEE ALSO\"\n\\fBffmpeg\\fR(1), \\fBparallel\\fR(1)\n";

// Help sections that are sections of the page; every other heading is a part of OPTIONS.
struct PageSection {
  std::string_view heading;
  std::string_view section;
};
constexpr PageSection kPageSections[] = {
    {"Exit status", "EXIT STATUS"}, {"Files", "FILES"}, {"Environment", "ENVIRONMENT"}};

bool isMetaChar(char c) { return (c >= 'A' && c <= 'Z') || c == 'x'; }
bool isOptionChar(char c) { return (c >= 'a' && c <= 'z') || c == '-'; }

std::string escapedChar(char c) {
  if (c == '\\') return "\\e";
  if (c == '-') return "\\-";
  return std::string(1, c);
}

// Roff text for help text: options in bold, a lone dash as a minus, backslashes escaped; with
// `metaInItalics`, the capitalised words that stand for values (FILE, WxHxBITS) in italics.
std::string roff(std::string_view text, bool metaInItalics) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (i == 0 || text[i - 1] == ' ') {
      // Names and paths ($XDG_CONFIG_HOME/quenzar) are not hyphenated.
      const std::string_view token = text.substr(i, text.find(' ', i) - i);
      if (token.find_first_of("_$/") != std::string_view::npos) out += "\\%";
    }
    const bool wordStart = i == 0 || !(std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_');
    const bool option = text.substr(i).starts_with("--") && i + 2 < text.size() &&
                        std::islower(static_cast<unsigned char>(text[i + 2]));
    if (wordStart && option) {
      std::size_t end = i + 2;
      while (end < text.size() && isOptionChar(text[end])) ++end;
      out += "\\fB";
      for (std::size_t k = i; k < end; ++k) out += escapedChar(text[k]);
      out += "\\fR";
      i = end;
      continue;
    }
    if (metaInItalics && wordStart && text[i] >= 'A' && text[i] <= 'Z') {
      std::size_t end = i;
      while (end < text.size() && (isMetaChar(text[end]) || text[end] == '_')) ++end;
      const bool wordEnd = end == text.size() || !std::isalnum(static_cast<unsigned char>(text[end]));
      if (wordEnd) {
        out += "\\fI" + std::string(text.substr(i, end - i)) + "\\fR";
        i = end;
        continue;
      }
    }
    // A hyphen inside a word ("per-user") stays a hyphen; any other dash is a minus sign.
    const bool inWord = i > 0 && i + 1 < text.size() && std::isalpha(static_cast<unsigned char>(text[i - 1])) &&
                        std::isalpha(static_cast<unsigned char>(text[i + 1]));
    out += text[i] == '-' && inWord ? std::string("-") : escapedChar(text[i]);
    ++i;
  }
  // A leading dot or quote would be read as a request.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

std::string bold(std::string_view text) { return "\\fB" + roff(text, false) + "\\fR"; }

std::string_view trimmed(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::size_t indentOf(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string_view::npos ? s.size() : first;
}

class PageWriter {
 public:
  explicit PageWriter(std::ostream& out) : out_(out) {}

  std::optional<std::string> write(const std::string& help) {
    out_ << ".\\\" Made from the text of quenzar --help by make_manpage: change that text, not this page.\n"
         << ".TH QUENZAR 1 \"\" \"quenzar " << kProgramVersion << "\" \"User Commands\"\n"
         << ".SH NAME\nquenzar \\- " << kSummary << "\n";
    std::vector<std::string> lines;
    std::istringstream in(help);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string_view next = i + 1 < lines.size() ? std::string_view(lines[i + 1]) : std::string_view();
      if (std::string why = take(lines[i], next); !why.empty())
        return "help line " + std::to_string(i + 1) + ": " + why;
    }
    closeText();
    out_ << kExamples << kSeeAlso;
    return std::nullopt;
  }

 private:
  enum class Part { Start, Synopsis, Text };
  enum class TagStyle { Option, Plain };

  // `next` is the line after, whose indent tells where an entry's description starts.
  std::string take(const std::string& line, std::string_view next) {
    const std::string_view text = trimmed(line);
    const std::size_t indent = indentOf(line);
    if (line.starts_with("usage: ")) {
      if (part_ != Part::Start) return "a second usage";
      out_ << ".SH SYNOPSIS\n.nh\n.ad l\n";
      part_ = Part::Synopsis;
      synopsisLine(trimmed(line.substr(7)));
      return {};
    }
    if (part_ == Part::Synopsis && indent > 0 && !text.empty()) {
      // A further form starts with the program's name; anything else continues the last.
      if (!text.starts_with("quenzar "))
        out_ << roff(text, true) << "\n";
      else
        synopsisLine(text);
      return {};
    }
    if (part_ == Part::Synopsis) {
      out_ << ".ad\n.hy\n.SH DESCRIPTION\n";
      part_ = Part::Text;
    }
    if (part_ == Part::Start) return "the help does not start with a usage";
    if (text.empty()) {
      closeText();
      return {};
    }
    if (indent == 0 && text.ends_with(":")) return heading(text.substr(0, text.size() - 1));
    if (indent == 2) return entry(line, next);
    if (indent > 2) {
      if (!inEntry_) return "an indented line outside an entry";
      pending_ += " " + std::string(text);
      return {};
    }
    // A line of running text.
    if (inEntry_) closeText();
    if (pending_.empty()) out_ << ".PP\n";
    pending_ += (pending_.empty() ? "" : " ") + std::string(text);
    return {};
  }

  void synopsisLine(std::string_view form) {
    if (synopsisForms_++ > 0) out_ << ".br\n";
    if (!form.starts_with("quenzar")) {
      out_ << roff(form, true) << "\n";
      return;
    }
    out_ << ".B quenzar\n";
    if (const std::string_view rest = trimmed(form.substr(7)); !rest.empty()) out_ << roff(rest, true) << "\n";
  }

  std::string heading(std::string_view name) {
    closeText();
    for (const PageSection& s : kPageSections) {
      if (name == s.heading) {
        out_ << ".SH \"" << s.section << "\"\n";
        tagStyle_ = TagStyle::Plain;
        inOptions_ = false;
        return {};
      }
    }
    if (name.find('"') != std::string_view::npos) return "a heading with a double quote";
    if (!inOptions_) out_ << ".SH OPTIONS\n";
    inOptions_ = true;
    tagStyle_ = TagStyle::Option;
    out_ << ".SS \"" << roff(name, false) << "\"\n";
    return {};
  }

  // "  TAG  description": the description starts in the column its continuation lines start in,
  // or, on a line of its own, after the first run of two blanks.
  std::string entry(std::string_view line, std::string_view next) {
    closeText();
    std::size_t column = line.find("  ", 2);
    if (const std::size_t nextIndent = indentOf(next); nextIndent > 2 && !trimmed(next).empty()) {
      if (nextIndent >= line.size() || line[nextIndent - 1] != ' ')
        return "an entry whose description does not start where its next line does";
      column = nextIndent;
    }
    const std::string_view tag = trimmed(line.substr(0, std::min(column, line.size())));
    out_ << ".TP\n" << (tagStyle_ == TagStyle::Option ? roff(tag, true) : bold(tag)) << "\n";
    inEntry_ = true;
    if (column < line.size()) pending_ = std::string(trimmed(line.substr(column)));
    return {};
  }

  void closeText() {
    if (!pending_.empty()) out_ << roff(pending_, false) << "\n";
    pending_.clear();
    inEntry_ = false;
  }

  std::ostream& out_;
  Part part_ = Part::Start;
  int synopsisForms_ = 0;
  bool inOptions_ = false;
  bool inEntry_ = false;
  TagStyle tagStyle_ = TagStyle::Option;
  std::string pending_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_manpage OUT\n");
    return 2;
  }
  std::ostringstream page;
  if (const std::optional<std::string> why = PageWriter(page).write(hostHelp())) {
    std::fprintf(stderr, "make_manpage: %s\n", why->c_str());
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << page.str();
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_manpage: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
