// GetFileTitle: the name after the last directory or drive, the size it needs, and names that
// name no file.
#include <gtest/gtest.h>

#include <cstring>

#include "win16/commdlg.h"

using namespace win16;

namespace {

TEST(FileTitle, TheNameAfterTheLastSeparator) {
  struct Case {
    const char* path;
    const char* title;
  };
  for (const Case& c : {Case{"c:\\clips\\clip.avi", "clip.avi"}, Case{"d:song.mid", "song.mid"},
                        Case{"clip.avi", "clip.avi"}, Case{"/host/dir/Long File Name.avi", "Long File Name.avi"}}) {
    char title[128] = "stale";
    EXPECT_EQ(GetFileTitle(c.path, title, sizeof title), 0) << c.path;
    EXPECT_STREQ(title, c.title) << c.path;
  }
}

TEST(FileTitle, ASmallBufferIsLeftAloneAndTheNeededSizeComesBack) {
  char title[8] = "keep";
  EXPECT_EQ(GetFileTitle("c:\\clips\\clip.avi", title, sizeof title), 9);
  EXPECT_STREQ(title, "keep");
  EXPECT_EQ(GetFileTitle("c:\\clips\\clip.avi", nullptr, 0), 9);
  // Exactly the room it needs.
  char exact[9];
  EXPECT_EQ(GetFileTitle("c:\\clip.avi", exact, sizeof exact), 0);
  EXPECT_STREQ(exact, "clip.avi");
}

TEST(FileTitle, NamesThatNameNoFileAreRefused) {
  char title[16] = "keep";
  for (const char* bad : {"", "c:\\clips\\", "c:"}) EXPECT_LT(GetFileTitle(bad, title, sizeof title), 0) << bad;
  EXPECT_LT(GetFileTitle(nullptr, title, sizeof title), 0);
  EXPECT_STREQ(title, "keep");
}

}  // namespace
