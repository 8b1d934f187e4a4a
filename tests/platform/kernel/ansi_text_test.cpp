// The 8-bit character set and the mapping between it and host text: names of every kind shown
// as they are where the set can, as stand-ins where it cannot, and always leading back.
#include "kernel/ansi_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "names_beyond_ascii.h"
#include "win16/kernel.h"

using namespace win16;

namespace {

TEST(AnsiText, TheEightBitSetIsWindows1252WithEveryByteACharacterOfItsOwn) {
  std::set<char32_t> codes;
  for (int b = 0; b < 256; ++b) {
    const char32_t code = unicodeOfAnsi(static_cast<unsigned char>(b));
    EXPECT_EQ(ansiOfUnicode(code), b) << b;
    codes.insert(code);
  }
  EXPECT_EQ(codes.size(), 256u);
  EXPECT_EQ(unicodeOfAnsi(0x80), U'\u20AC');  // euro sign
  EXPECT_EQ(unicodeOfAnsi(0x93), U'\u201C');  // left double quotation mark
  EXPECT_EQ(unicodeOfAnsi(0x9F), U'\u0178');  // Y with diaeresis
  EXPECT_EQ(unicodeOfAnsi(0x81), U'\u0081');  // unassigned: its C1 control
  EXPECT_EQ(unicodeOfAnsi(0xFC), U'\u00FC');
  EXPECT_EQ(ansiOfUnicode(U'\u0080'), -1);  // the C1 control that the euro sign displaced
  EXPECT_EQ(ansiOfUnicode(U'\u03A9'), -1);
}

// Each kind of name a host holds: its 8-bit form, and the way back to the same bytes.
TEST(AnsiText, HostNamesOfEveryKindTakeAnEightBitFormThatLeadsBack) {
  std::vector<quenzar::testing::NameBeyondAscii> cases = quenzar::testing::NamesBeyondAscii();
  cases.insert(cases.end(), {
                                {"ASCII", "clip 1.avi", "clip 1.avi"},
                                {"Windows-1252 beyond Latin-1",
                                 "\xE2\x80\x9C\xC5\x92uvre\xE2\x80\x9D \xE2\x82\xAC"
                                 "5.avi",
                                 "\x93\x8Cuvre\x94 \x80"
                                 "5.avi"},
                                {"a C1 control the set lacks",
                                 "a\xC2\x80"
                                 "b",
                                 "a{U+0080}b"},
                                {"Latin-1 bytes, not UTF-8", "caf\xE9.avi", "caf{xE9}.avi"},
                                {"a sequence cut short", "a\xE6\x97", "a{xE6}{x97}"},
                                {"an overlong slash",
                                 "a\xC0\xAF"
                                 "b",
                                 "a{xC0}{xAF}b"},
                                {"a surrogate", "\xED\xA0\x80", "{xED}{xA0}{x80}"},
                                {"past U+10FFFF", "\xF4\x90\x80\x80", "{xF4}{x90}{x80}{x80}"},
                                {"braces that stand for nothing", "{a} {U+12} {x41} {U+D800} {U+0041}",
                                 "{a} {U+12} {x41} {U+D800} {U+0041}"},
                                {"braces that would read as stand-ins", "{U+03A9} {xE9} {{U+00E9} {U+007B}",
                                 "{U+007B}U+03A9} {U+007B}xE9} {{U+007B}U+00E9} {U+007B}U+007B}"},
                            });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ansiFromHost(c.host), c.ansi);
    EXPECT_EQ(hostFromAnsi(c.ansi), c.host);
  }
}

// Any bytes at all, drawn mostly from the pieces stand-ins are made of, come back unchanged, and
// never take more than five characters a byte (which sizes the program's path buffers).
TEST(AnsiText, AnyBytesComeBackUnchangedWithinFiveCharactersAByte) {
  const std::vector<std::string> pieces = {"{",
                                           "}",
                                           "U+",
                                           "x",
                                           "0",
                                           "7B",
                                           "E9",
                                           "03A9",
                                           "1F3AC",
                                           "D800",
                                           "\xC3\xA9",
                                           "\xE2\x82\xAC",
                                           "\xF0\x9F\x8E\xAC",
                                           "\xC3",
                                           "\xE9",
                                           "\x80",
                                           "a",
                                           "/",
                                           "\\",
                                           std::string(1, '\0')};
  std::uint32_t state = 12345;
  const auto next = [&] { return state = state * 1664525u + 1013904223u; };
  for (int n = 0; n < 20000; ++n) {
    std::string host;
    const std::size_t count = next() % 12;
    for (std::size_t i = 0; i < count; ++i) host += pieces[(next() >> 8) % pieces.size()];
    if (next() % 4 == 0) host += static_cast<char>(next() >> 24);
    const std::string ansi = ansiFromHost(host);
    ASSERT_EQ(hostFromAnsi(ansi), host) << "from " << ansi;
    ASSERT_LE(ansi.size(), 5 * host.size()) << ansi;
  }
}

// What a person types may hold stand-ins too; only the exact forms read as one.
TEST(AnsiText, TypedStandInsReadBackOnlyInTheirExactForm) {
  const struct {
    std::string ansi;
    std::string host;
  } cases[] = {
      {"{U+03A9}", "\xCE\xA9"},
      {"{U+00E9}", "\xC3\xA9"},  // a character the set has, spelt out
      {"{U+10FFFF}", "\xF4\x8F\xBF\xBF"},
      {"{xFC}", "\xFC"},
      {"{u+03a9}", "{u+03a9}"},        // lower case
      {"{U+3A9}", "{U+3A9}"},          // too few digits
      {"{U+0000041}", "{U+0000041}"},  // too many
      {"{U+110000}", "{U+110000}"},
      {"{U+007B}", "{"},
      // No other ASCII character: a line break, a separator, a quote or a terminator would slip
      // past the checks made on the 8-bit text.
      {"{U+000A}", "{U+000A}"},
      {"{U+002F}", "{U+002F}"},
      {"{U+0022}", "{U+0022}"},
      {"{U+0000}", "{U+0000}"},
      {"{x7F}", "{x7F}"},
      {"{U+03A9", "{U+03A9"},
  };
  for (const auto& c : cases) EXPECT_EQ(hostFromAnsi(c.ansi), c.host) << c.ansi;
}

TEST(AnsiText, TypedTextKeepsOnlyWhatTheSetHolds) {
  EXPECT_EQ(ansiFromTyped("\xC3\xBC\xE2\x82\xAC\xCE\xA9"
                          "a\xFF"),
            "\xFC\x80"
            "a");
}

}  // namespace
