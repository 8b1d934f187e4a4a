// The Open dialog as a person uses it: a name typed or double-clicked, patterns and file types
// narrowing the list, directories entered and left, and the names and paths it refuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "commdlg/open_dialog_layout.h"
#include "kernel/dos_path.h"
#include "names_beyond_ascii.h"
#include "open_dialog_fixture.h"
#include "temp_dir.h"
#include "win16/gdi.h"
#include "win16/kernel.h"

using namespace win16;
using namespace win16::open_dialog;

namespace quenzar::testing {
namespace {

using Rows = std::vector<std::string>;

// The program's own call: no initial directory, so the dialog starts in the current one.
TEST_F(OpenDialogTest, TypingANameAndEnterOpensItFromTheCurrentDirectory) {
  ofn.lpstrInitialDir = nullptr;
  dosPaths().setDriveDirectory('D', "/");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(files.path());
  std::string caption, shownDirectory;
  bool readOnlyShown = true;
  const BOOL chosen = run({[&] {
    caption = text(dialog());
    shownDirectory = text(item(kDirectoryText));
    readOnlyShown = IsWindowVisible(item(kReadOnlyBox));
    type("clip.avi");
    key(VK_RETURN);
  }});
  std::filesystem::current_path(before);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(caption, "Open");
  EXPECT_FALSE(readOnlyShown);
  // C stands for the host's root.
  std::string directory = "c:" + std::filesystem::canonical(files.path()).string();
  std::replace(directory.begin(), directory.end(), '/', '\\');
  EXPECT_EQ(std::string(buffer), directory + "\\clip.avi");
  EXPECT_EQ(dosPaths().hostPath(buffer), (std::filesystem::canonical(files.path()) / "clip.avi").string());
  EXPECT_EQ(ofn.nFileOffset, directory.size() + 1);
  EXPECT_EQ(std::string(buffer + ofn.nFileExtension), "avi");
  EXPECT_EQ(ofn.nFilterIndex, 1u);
  char title[128];
  ASSERT_EQ(GetFileTitle(buffer, title, sizeof title), 0);
  EXPECT_STREQ(title, "clip.avi");
}

TEST_F(OpenDialogTest, ADoubleClickOpensAListedFileAndLongNamesAreListedAsTheyAre) {
  Rows listed;
  std::string fileName;
  const BOOL chosen = run({[&] {
    listed = rows(kFileList);
    fileName = text(item(kFileNameEdit));
    doubleClickRow(kFileList, 1);
  }});
  ASSERT_TRUE(chosen);
  EXPECT_EQ(listed, (Rows{"clip.avi", "Long File Name.avi", "second.avi"}));
  EXPECT_EQ(fileName, "*.avi");
  EXPECT_STREQ(buffer, "d:\\Long File Name.avi");
}

TEST_F(OpenDialogTest, TheLastChosenFileIsOfferedAgainInItsDirectory) {
  std::strcpy(buffer, "d:\\sub\\inner.avi");
  ofn.lpstrInitialDir = nullptr;
  std::string fileName;
  const BOOL chosen = run({[&] {
    fileName = text(item(kFileNameEdit));
    key(VK_RETURN);
  }});
  ASSERT_TRUE(chosen);
  EXPECT_EQ(fileName, "inner.avi");
  EXPECT_STREQ(buffer, "d:\\sub\\inner.avi");
}

TEST_F(OpenDialogTest, PatternsAndFileTypesNarrowTheList) {
  Rows typed, midi, all;
  std::string fileNameAfterType;
  ofn.nFilterIndex = 3;  // 1-based: Midi Files, two patterns
  Rows firstShown;
  const BOOL chosen = run({
      [&] {
        firstShown = rows(kFileList);
        type("*.txt");
        key(VK_RETURN);
      },
      [&] {
        typed = rows(kFileList);
        // Alt+T reaches the type box; Up goes back to Wave Files, End to All Files.
        keyWith(VK_MENU, 'T');
      },
      [&] { key(VK_UP); },
      [&] {
        midi = rows(kFileList);
        fileNameAfterType = text(item(kFileNameEdit));
        key(VK_END);
      },
      [&] {
        all = rows(kFileList);
        click(item(IDCANCEL));
      },
  });
  EXPECT_FALSE(chosen);
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(firstShown, (Rows{"song.rmi", "tune.mid"}));
  EXPECT_EQ(typed, (Rows{"notes.txt"}));
  EXPECT_EQ(midi, (Rows{"sound.wav"}));
  EXPECT_EQ(fileNameAfterType, "*.wav");
  EXPECT_EQ(all.size(), 7u);
}

TEST_F(OpenDialogTest, DirectoriesAreEnteredAndLeftByDoubleClickAndByName) {
  std::vector<std::string> shown;
  std::vector<Rows> trees, lists;
  const auto look = [&] {
    shown.push_back(text(item(kDirectoryText)));
    trees.push_back(rows(kDirectoryList));
    lists.push_back(rows(kFileList));
  };
  const BOOL chosen = run({
      [&] {
        look();
        doubleClickRow(kDirectoryList, 1);
      },
      [&] {
        look();
        keyWith(VK_MENU, 'N');  // back to the file name
      },
      [&] {
        type("..\\");
        key(VK_RETURN);
      },
      [&] {
        look();
        type("sub");
        key(VK_RETURN);
      },
      [&] {
        look();
        doubleClickRow(kDirectoryList, 0);
      },
      [&] {
        look();
        key(VK_ESCAPE);
      },
  });
  EXPECT_FALSE(chosen);
  EXPECT_EQ(shown, (std::vector<std::string>{"d:\\", "d:\\sub", "d:\\", "d:\\sub", "d:\\"}));
  EXPECT_EQ(trees[0], (Rows{"d:\\", "  sub"}));
  EXPECT_EQ(trees[1], (Rows{"d:\\", "  sub"}));
  EXPECT_EQ(lists[1], (Rows{"inner.avi"}));
  EXPECT_EQ(lists[2], lists[0]);
}

// A path too wide for its place above the directory list keeps its drive and its last part.
TEST_F(OpenDialogTest, ALongCurrentDirectoryIsShortenedToItsDriveAndLastPart) {
  const std::string outer(40, 'o'), inner = "innermost";
  std::filesystem::create_directories(files.path() / outer / outer / inner);
  const std::string start = "d:\\" + outer + "\\" + outer + "\\" + inner;
  ofn.lpstrInitialDir = start.c_str();
  std::string shown;
  Rows tree;
  run({[&] {
    shown = text(item(kDirectoryText));
    tree = rows(kDirectoryList);
    key(VK_ESCAPE);
  }});
  EXPECT_EQ(shown, "d:\\...\\" + inner);
  EXPECT_EQ(tree, (Rows{"d:\\", "  " + outer, "    " + outer, "      " + inner}));
}

// A letter typed in the directory list moves to the next directory whose name starts with it,
// as in the file list, though the rows are indented; Enter then goes into it.
TEST_F(OpenDialogTest, ALetterInTheDirectoryListMovesToTheNextDirectoryStartingWithIt) {
  for (const char* name : {"alpha", "beta", "bravo"}) std::filesystem::create_directory(files.path() / name);
  const auto selected = [] {
    const LRESULT row = SendMessage(item(kDirectoryList), LB_GETCURSEL, 0, 0);
    return row < 0 ? std::string("(none)") : rows(kDirectoryList)[static_cast<std::size_t>(row)];
  };
  Rows picked;
  std::string entered;
  const BOOL chosen = run({
      [&] { keyWith(VK_MENU, 'D'); },
      [&] { type("b"); },
      [&] {
        picked.push_back(selected());
        type("b");
      },
      [&] {
        picked.push_back(selected());
        type("b");
      },
      [&] {
        picked.push_back(selected());
        type("a");
      },
      [&] {
        picked.push_back(selected());
        type("s");
      },
      [&] {
        picked.push_back(selected());
        key(VK_RETURN);
      },
      [&] {
        entered = text(item(kDirectoryText));
        key(VK_ESCAPE);
      },
  });
  EXPECT_FALSE(chosen);
  EXPECT_EQ(picked, (Rows{"  beta", "  bravo", "  beta", "  alpha", "  sub"}));
  EXPECT_EQ(entered, "d:\\sub");
}

// A directory whose own name is too wide for the place above the list shows the end of that
// name after "...", inside the box, whether it lies at the top of the drive or deeper.
TEST_F(OpenDialogTest, ADirectoryNameTooWideForItsBoxShowsItsEndAfterAnEllipsis) {
  const std::string name = "a_directory_with_a_rather_long_name_for_its_box";
  for (const std::string& start : {"d:\\" + name, "d:\\sub\\" + name}) {
    std::filesystem::create_directories(dosPaths().hostPath(start));
    ofn.lpstrInitialDir = start.c_str();
    std::string shown;
    int shownWidth = 0, boxWidth = 0;
    run({[&] {
      const HWND label = item(kDirectoryText);
      shown = text(label);
      RECT box;
      GetClientRect(label, &box);
      boxWidth = box.right;
      const HDC dc = GetDC(label);
      SelectObject(dc, HGDIOBJ::fromParam(static_cast<std::uintptr_t>(SendMessage(dialog(), WM_GETFONT, 0, 0))));
      shownWidth = LOWORD(GetTextExtent(dc, shown.c_str(), static_cast<int>(shown.size())));
      ReleaseDC(label, dc);
      key(VK_ESCAPE);
    }});
    ASSERT_GT(shown.size(), 3u) << start;
    ASSERT_LE(shown.size() - 3, name.size()) << shown;
    EXPECT_LE(shownWidth, boxWidth) << shown;
    EXPECT_EQ(shown.substr(0, 3), "...") << shown;
    EXPECT_EQ(name.substr(name.size() - (shown.size() - 3)), shown.substr(3)) << "the name's end is kept";
  }
}

// A name that is not there gets the warning, captioned with the dialog's title; the dialog
// stays, and the corrected name is then opened.
TEST_F(OpenDialogTest, AMissingFileOrPathIsRefusedWithAWarningAndTheDialogStays) {
  ofn.lpstrTitle = "Open Clip";
  struct Seen {
    std::string caption, message;
    bool dialogStayed = false;
  };
  std::vector<Seen> seen;
  HWND openDialog;
  const auto readBox = [&] {
    Seen s;
    const HWND box = GetActiveWindow();
    s.caption = text(box);
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      if (text(c).find('\n') != std::string::npos) s.message = text(c);
    s.dialogStayed = box != openDialog && IsWindow(openDialog);
    seen.push_back(s);
    key(VK_RETURN);
  };
  const BOOL chosen = run({
      [&] {
        openDialog = dialog();
        type("nothere.avi");
        key(VK_RETURN);
      },
      readBox,
      [&] {
        type("nodir\\clip.avi");
        key(VK_RETURN);
      },
      readBox,
      [&] {
        // The name is selected again, so typing replaces it.
        type("second.avi");
        key(VK_RETURN);
      },
  });
  ASSERT_TRUE(chosen);
  EXPECT_STREQ(buffer, "d:\\second.avi");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].caption, "Open Clip");
  EXPECT_EQ(seen[0].message, "NOTHERE.AVI\nFile not found.\nPlease verify the correct filename was given.");
  EXPECT_EQ(seen[1].message, "NODIR\\CLIP.AVI\nPath does not exist.\nPlease verify the correct path was given.");
  EXPECT_TRUE(seen[0].dialogStayed);
  EXPECT_TRUE(seen[1].dialogStayed);
}

// The program's buffer is 128 bytes: a path of 127 characters fits with its terminator, one of
// 128 is refused whole and the buffer keeps what it held.
TEST_F(OpenDialogTest, APathThatDoesNotFitTheBufferIsRefusedNeverCut) {
  for (const std::size_t pathLength : {std::size_t{127}, std::size_t{128}}) {
    SCOPED_TRACE(pathLength);
    // "d:\" + directory + "\clip.avi"
    const std::string directory(pathLength - 3 - 9, 'x');
    std::filesystem::create_directory(files.path() / directory);
    std::ofstream(files.path() / directory / "clip.avi") << "x";
    std::strcpy(buffer, "kept");
    ofn.lpstrInitialDir = "d:\\";
    const BOOL chosen = run({[&] {
      type(directory + "\\clip.avi");
      key(VK_RETURN);
    }});
    if (pathLength == 127) {
      EXPECT_TRUE(chosen);
      EXPECT_EQ(std::strlen(buffer), 127u);
      EXPECT_EQ(CommDlgExtendedError(), 0u);
    } else {
      EXPECT_FALSE(chosen);
      EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
      EXPECT_STREQ(buffer, "kept");
    }
  }
}

// Host names in UTF-8 are listed in the 8-bit set: as they are where it holds every character,
// as stand-ins where it does not; either way the name chosen leads back to the file.
TEST_F(OpenDialogTest, NamesOfEveryKindAreListedReadablyAndOpen) {
  std::vector<quenzar::testing::NameBeyondAscii> names = quenzar::testing::NamesBeyondAscii();
  names.push_back({"not UTF-8", "caf\xE9.avi", "caf{xE9}.avi"});
  quenzar::testing::TempDir dir;
  dosPaths().setDriveDirectory('E', dir.path().string());
  ofn.lpstrInitialDir = "e:\\";
  for (const auto& n : names) std::ofstream(dir.path() / n.host) << "x";
  char path[MAX_HOST_PATH_TEXT] = {};
  ofn.lpstrFile = path;
  ofn.nMaxFile = sizeof path;
  for (const auto& n : names) {
    SCOPED_TRACE(n.what);
    // Double-clicked in the list.
    Rows listed;
    const BOOL clicked = run({[&] {
      listed = rows(kFileList);
      const auto row = std::find(listed.begin(), listed.end(), n.ansi);
      if (row == listed.end()) return key(VK_ESCAPE);
      doubleClickRow(kFileList, static_cast<int>(row - listed.begin()));
    }});
    ASSERT_TRUE(clicked) << "not listed as " << n.ansi;
    EXPECT_EQ(listed.size(), names.size());
    EXPECT_EQ(std::string(path), "e:\\" + n.ansi);
    EXPECT_EQ(dosPaths().hostPath(path), (dir.path() / n.host).string());
    // Typed, as the list shows it.
    path[0] = '\0';
    const BOOL typed = run({[&] {
      type(n.ansi);
      key(VK_RETURN);
    }});
    ASSERT_TRUE(typed);
    EXPECT_EQ(std::string(path), "e:\\" + n.ansi);
  }
}

// The program's buffer holds any path the host takes, however long; the dialog hands it back.
TEST_F(OpenDialogTest, AnyPathTheHostTakesFitsTheProgramsBuffer) {
  quenzar::testing::TempDir dir;
  std::filesystem::path deep = dir.path();
  std::string dos = "e:";
  for (int i = 0; i < 14; ++i) {
    const std::string name = std::string(200, 'a' + i) + "\xCE\xA9";  // 200 letters and an omega
    deep /= name;
    dos += "\\" + std::string(200, static_cast<char>('a' + i)) + "{U+03A9}";
  }
  std::filesystem::create_directories(deep);
  std::ofstream(deep / "clip.avi") << "x";
  dos += "\\clip.avi";
  dosPaths().setDriveDirectory('E', dir.path().string());
  char path[MAX_HOST_PATH_TEXT] = {};
  ofn.lpstrFile = path;
  ofn.nMaxFile = sizeof path;
  ofn.lpstrInitialDir = nullptr;
  std::strcpy(path, dos.c_str());  // the last file chosen: offered again in its directory
  const BOOL chosen = run({[&] { key(VK_RETURN); }});
  ASSERT_TRUE(chosen);
  EXPECT_EQ(std::string(path), dos);
  EXPECT_EQ(dosPaths().hostPath(path), (deep / "clip.avi").string());
}

TEST_F(OpenDialogTest, AWrongStructureSizeIsRefusedWithoutADialog) {
  ofn.lStructSize = 76;
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
}

}  // namespace
}  // namespace quenzar::testing
