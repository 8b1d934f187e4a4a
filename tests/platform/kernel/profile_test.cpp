/*
 * Tests the private-profile calls (WritePrivateProfileString, GetPrivateProfileString,
 * GetPrivateProfileInt) on a settings file that a bare name places in the fixture's windows
 * directory. Each test writes raw bytes with the fixture's helpers, calls the API, then compares
 * either the returned text or the file's exact bytes. Together the tests cover several rules: how
 * lines are kept and placed, case-insensitive matching, deletion, enumeration and truncation,
 * integer parsing, refused text, junk input, UTF-8 conversion and atomic replacement.
 */
#include "kernel/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform_test.h"
#include "win16/kernel.h"

using namespace win16;
namespace fs = std::filesystem;

namespace {

class ProfileTest : public quenzar::testing::PlatformTest {
 protected:
  // Bare names resolve in the fixture's windows directory, the same place the API uses for a bare
  // file name.
  std::string path(const char* name = "_quenzar.ini") { return windowsDir.file(name); }
  void writeFile(const std::string& text, const char* name = "_quenzar.ini") {
    // Binary mode keeps the bytes exactly as given, so tests can compare line endings such as \r\n
    // byte for byte.
    std::ofstream(path(name), std::ios::binary) << text;
  }
  std::string readFile(const char* name = "_quenzar.ini") {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The default "DEF" lets a test tell a missing key from an empty value; `size` may be smaller
  // than the 300-byte buffer to exercise truncation.
  std::string get(const char* section, const char* key, const char* def = "DEF", int size = 300) {
    char buf[300];
    GetPrivateProfileString(section, key, def, buf, size, "_quenzar.ini");
    return buf;
  }
};

TEST_F(ProfileTest, WritesTheSettingsFileInTheWindowsDirectoryAndReadsItBack) {
  const char* keys[][2] = {{"Output Type", "BMP"}, {"Command", ""},       {"Final Command", ""},
                           {"Output Dir", ".\\"},  {"Base Name", "FRAM"}, {"Number of Frames", "0"}};
  for (const auto& kv : keys) EXPECT_TRUE(WritePrivateProfileString("init", kv[0], kv[1], "_quenzar.ini"));
  // A new file gets the section header, then one key per line in write order, each ending in \n.
  EXPECT_EQ(readFile(),
            "[init]\nOutput Type=BMP\nCommand=\nFinal Command=\nOutput Dir=.\\\nBase Name=FRAM\n"
            "Number of Frames=0\n");
  EXPECT_EQ(get("init", "Output Dir"), ".\\");
  EXPECT_EQ(get("init", "Command"), "") << "an empty value is a value, not the default";
}

TEST_F(ProfileTest, WritingKeepsEveryOtherLineAndMatchesWithoutRegardToCase) {
  // The text mixes a comment, \r\n endings, blank lines, a spaced key and value, a line with no
  // '=', and no final newline.
  const std::string before =
      "; settings\r\n[Other]\r\nkeep=1\r\n\r\n[INIT]\r\n  Output Type = tga  \r\nodd line\r\n\r\n[Last]\r\nx=y";
  writeFile(before);
  // Spaces around key and value are dropped, and both section and key match regardless of case.
  EXPECT_EQ(get("init", "output type"), "tga");
  EXPECT_EQ(get("Init", "OUTPUT TYPE"), "tga");
  ASSERT_TRUE(WritePrivateProfileString("init", "Output Type", "GIF", "_quenzar.ini"));
  ASSERT_TRUE(WritePrivateProfileString("init", "Base Name", "F", "_quenzar.ini"));
  ASSERT_TRUE(WritePrivateProfileString("New", "k", "v", "_quenzar.ini"));
  // Only the replaced line is rewritten, without its spaces. The new key goes after the section's
  // last non-blank line and before the blank line. The file's \r\n ending is used for new lines,
  // the unterminated last line gains one, and a new section follows after a blank line.
  EXPECT_EQ(readFile(),
            "; settings\r\n[Other]\r\nkeep=1\r\n\r\n[INIT]\r\nOutput Type=GIF\r\nodd line\r\nBase Name=F\r\n\r\n"
            "[Last]\r\nx=y\r\n\r\n[New]\r\nk=v\r\n");
  EXPECT_EQ(get("Other", "keep"), "1");
}

TEST_F(ProfileTest, MissingFileSectionOrKeyGivesTheDefault) {
  EXPECT_EQ(get("init", "Command", "none"), "none");
  writeFile("[init]\nCommand=x\n");
  EXPECT_EQ(get("other", "Command"), "DEF");
  EXPECT_EQ(get("init", "Missing"), "DEF");
  // A null default gives an empty string.
  EXPECT_EQ(get("init", "Missing", nullptr), "");
  // Integer reads return the default when the key is missing.
  EXPECT_EQ(GetPrivateProfileInt("init", "Missing", 42, "_quenzar.ini"), 42u);
}

TEST_F(ProfileTest, NullValueDeletesAKeyAndNullKeyDeletesASection) {
  writeFile("[a]\nk=1\nj=2\n[b]\nm=3\n[c]\nn=4\n");
  // Deletion matches section and key without regard to case.
  EXPECT_TRUE(WritePrivateProfileString("A", "K", nullptr, "_quenzar.ini"));
  // A null key removes the header and every line of its section.
  EXPECT_TRUE(WritePrivateProfileString("b", nullptr, nullptr, "_quenzar.ini"));
  EXPECT_EQ(readFile(), "[a]\nj=2\n[c]\nn=4\n");
  EXPECT_TRUE(WritePrivateProfileString("zz", "k", nullptr, "_quenzar.ini")) << "deleting nothing is fine";
}

TEST_F(ProfileTest, EnumeratesSectionsAndKeysAndTruncatesAsTheOriginal) {
  writeFile("[init]\nOne=1\nTwo=2\n[more]\n");
  char buf[64];
  // Both names null lists the sections, each followed by a NUL, plus one more NUL. Here n is 10
  // (the bytes of "init\0more\0"), so n + 1 includes the final NUL.
  int n = GetPrivateProfileString(nullptr, nullptr, "", buf, sizeof buf, "_quenzar.ini");
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n) + 1), std::string("init\0more\0\0", 11));
  // A null key lists the section's keys the same way: n is 8 for "One\0Two\0".
  n = GetPrivateProfileString("init", nullptr, "", buf, sizeof buf, "_quenzar.ini");
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n) + 1), std::string("One\0Two\0\0", 9));
  // A list that does not fit is cut and ends in two terminators; the answer is size - 2.
  n = GetPrivateProfileString("init", nullptr, "", buf, 6, "_quenzar.ini");
  // With size 6, "One\0" fits and the last two bytes are both terminators; "Two" is cut whole, so
  // n = 6 - 2 = 4.
  EXPECT_EQ(n, 4);
  EXPECT_EQ(std::string(buf, 6), std::string("One\0\0\0", 6));
  // A value that does not fit is cut to size - 1 characters.
  EXPECT_EQ(GetPrivateProfileString("init", "One", "", buf, 1, "_quenzar.ini"), 0);
  EXPECT_EQ(buf[0], '\0');
  writeFile("[init]\nCommand=abcdefgh\n");
  EXPECT_EQ(GetPrivateProfileString("init", "Command", "", buf, 5, "_quenzar.ini"), 4);
  EXPECT_STREQ(buf, "abcd");
  // Size 0 copies nothing and returns 0.
  EXPECT_EQ(GetPrivateProfileString("init", "Command", "", buf, 0, "_quenzar.ini"), 0);
}

TEST_F(ProfileTest, ReadsIntegersByLeadingDigitsWithAnOptionalSign) {
  // b tests a leading space, d has no digits and gives 0 rather than the default 99, and e
  // overflows 32 bits: 4294967297 is 2^32 + 1, so it reads as 1.
  writeFile("[n]\na=12abc\nb= -5\nc=+7\nd=abc\ne=4294967297\n");
  const struct {
    const char* key;
    UINT value;
  } cases[] = {{"a", 12}, {"b", static_cast<UINT>(-5)}, {"c", 7}, {"d", 0}, {"e", 1}};
  for (const auto& c : cases) EXPECT_EQ(GetPrivateProfileInt("n", c.key, 99, "_quenzar.ini"), c.value) << c.key;
}

TEST_F(ProfileTest, RefusesTextThatWouldWriteLinesOfItsOwn) {
  writeFile("[init]\nCommand=x\n");
  // Refused cases: a value with line breaks, a section containing ']', a key containing '=', and a
  // key starting with ';'. None of them touches the file.
  EXPECT_FALSE(WritePrivateProfileString("init", "Command", "a\r\n[evil]\nk=v", "_quenzar.ini"));
  EXPECT_FALSE(WritePrivateProfileString("in]it", "Command", "v", "_quenzar.ini"));
  EXPECT_FALSE(WritePrivateProfileString("init", "a=b", "v", "_quenzar.ini"));
  EXPECT_FALSE(WritePrivateProfileString("init", ";c", "v", "_quenzar.ini"));
  EXPECT_EQ(readFile(), "[init]\nCommand=x\n");
}

TEST_F(ProfileTest, JunkLongLinesAndUnreadableFilesDoNotHurt) {
  // The first line is 200000 characters long. The explicit length 24 keeps the embedded NUL byte
  // in the string. The "[init" line lacks its ']' yet still opens section init, as the expected
  // "ok" shows.
  std::string junk(200000, 'x');
  junk += std::string("\0\x01\xff[\n=\n[init\nCommand=ok\n", 24);
  junk += std::string(100000, '=');
  writeFile(junk);
  EXPECT_EQ(get("init", "Command"), "ok");
  EXPECT_TRUE(WritePrivateProfileString("init", "Base Name", "B", "_quenzar.ini"));
  // The write keeps every byte of the junk as the file's start.
  EXPECT_EQ(readFile().substr(0, junk.size()), junk);

  // Root can read a mode-0 file anyway, so this part runs only for other users.
  if (geteuid() != 0) {
    writeFile("[init]\nCommand=x\n");
    // With the file unreadable, the write must fail rather than replace it with a file holding
    // only the new key.
    chmod(path().c_str(), 0);
    EXPECT_FALSE(WritePrivateProfileString("init", "Command", "y", "_quenzar.ini"))
        << "a file that cannot be read is not replaced";
    // Restoring the mode lets readFile and the directory cleanup work.
    chmod(path().c_str(), 0644);
    EXPECT_EQ(readFile(), "[init]\nCommand=x\n");
  }
}

// The file is host text, UTF-8; the program reads and writes its values in the 8-bit set, with
// stand-ins for what the set lacks.
TEST_F(ProfileTest, ValuesAreUtf8InTheFileAndEightBitTextToTheProgram) {
  // The file holds UTF-8 text and one lone byte (\xE9) that is not valid UTF-8.
  writeFile("[init]\nOutput Dir=/tmp/\xE6\x97\xA5\xE6\x9C\xAC/\nCommand=caf\xE9\n");
  // Characters outside the 8-bit set reach the program as {U+XXXX} text.
  EXPECT_EQ(get("init", "Output Dir"), "/tmp/{U+65E5}{U+672C}/");
  EXPECT_EQ(get("init", "Command"), "caf{xE9}") << "a byte that is no UTF-8 keeps its place";
  // On write, each 8-bit byte becomes its UTF-8 form, and the {U+03A9} text becomes the real
  // character's bytes.
  ASSERT_TRUE(WritePrivateProfileString("init", "Base Name", "\xFC\x80{U+03A9}", "_quenzar.ini"));
  EXPECT_EQ(
      readFile(),
      "[init]\nOutput Dir=/tmp/\xE6\x97\xA5\xE6\x9C\xAC/\nCommand=caf\xE9\nBase Name=\xC3\xBC\xE2\x82\xAC\xCE\xA9\n");
  EXPECT_EQ(get("init", "Base Name"), "\xFC\x80{U+03A9}");
}

TEST_F(ProfileTest, AWriteReplacesTheFileWholeAndKeepsItsMode) {
  writeFile("[init]\nCommand=x\n");
  chmod(path().c_str(), 0640);
  // chmod is not affected by the umask, so the file's permissions are exactly 0640 before the
  // write.
  const auto modeBefore = fs::status(path()).permissions();
  ASSERT_TRUE(WritePrivateProfileString("init", "Command", "y", "_quenzar.ini"));
  EXPECT_EQ(fs::status(path()).permissions(), modeBefore);
  // Every entry must be the profile itself, so no temporary file from the replacement may remain.
  for (const auto& entry : fs::directory_iterator(windowsDir.path()))
    EXPECT_EQ(entry.path().filename(), "_quenzar.ini") << "no temporary file is left behind";
}

TEST_F(ProfileTest, AFileWithADirectoryIsUsedWhereItIs) {
  quenzar::testing::TempDir other;
  const std::string file = other.file("x.ini");
  // A name with a directory is used as given, not placed under the windows directory.
  ASSERT_TRUE(WritePrivateProfileString("s", "k", "v", file.c_str()));
  EXPECT_TRUE(fs::exists(file));
  EXPECT_FALSE(fs::exists(windowsDir.file("x.ini")));
}

}  // namespace
