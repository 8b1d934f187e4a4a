/*
 * Checks two start-up helpers: TrimTrailingSpace must cut spaces, tabs, carriage returns, line
 * feeds, vertical tabs and form feeds only at the end of a string, and BuildLastFramePath must
 * name a frame file for this process inside the test platform's Windows directory.
 */
#include "shell/start_up.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform_test.h"
#include "program/program_records.h"

namespace {

TEST(TrimTrailingSpace, CutsEveryKindOfTrailingBlankOnly) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (const Case c : {Case{"C:\\WINDOWS \t\r\n\v\f", "C:\\WINDOWS"}, Case{"  a b  ", "  a b"}, Case{"   ", ""},
                       Case{"", ""}, Case{"x", "x"}}) {
    char text[32];
    // TrimTrailingSpace changes the text in place, so each case is copied into a writable buffer
    // first; every input fits in 32 bytes.
    std::snprintf(text, sizeof text, "%s", c.in);
    TrimTrailingSpace(text);
    EXPECT_STREQ(text, c.out) << '"' << c.in << '"';
  }
}

class LastFramePath : public quenzar::testing::PlatformTest {};

TEST_F(LastFramePath, LiesInTheWindowsDirectoryWithANameOfThisCopysOwn) {
  BuildLastFramePath();
  // The process id makes the name differ between copies running at once; pid 4242, for example,
  // gives "<windows dir>\_lastfrm-4242.tga".
  const std::string expected = windowsDir.path().string() + "\\_lastfrm-" + std::to_string(getpid()) + ".tga";
  EXPECT_EQ(std::string(appState.lastFramePath), expected);
}

}  // namespace
