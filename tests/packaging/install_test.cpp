// An install under a prefix inside a scratch DESTDIR: every piece in its place and usable (the
// desktop entry valid, the manual page clean and complete, completion offering what --help lists),
// and an uninstall that takes it all away again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "media_fixtures.h"
#include "shell.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using quenzar::testing::readText;
using quenzar::testing::runShell;
using quenzar::testing::shellQuoted;
using quenzar::testing::ShellRun;
using quenzar::testing::TempDir;

// Every test reads the build tree's outputs directly, so the project must have been built before
// these tests run.
const std::string kBuild = QUENZAR_BUILD_DIR;
// The icon sizes an install must provide, each checked below as a square PNG under
// hicolor/NxN/apps.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// Every option --help names.
std::set<std::string> optionsOf(const std::string& text) {
  // A double dash, a lowercase letter, then lowercase letters and dashes: "--command-timeout=N"
  // yields "--command-timeout", while a bare "--" never matches; the set drops options named
  // twice.
  static const std::regex option("--[a-z][a-z-]*");
  std::set<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
    found.insert(it->str());
  return found;
}

// Splits on whitespace into a set, so completion replies compare without regard to order or
// repeats.
std::set<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::set<std::string> found;
  for (std::string w; in >> w;) found.insert(w);
  return found;
}

// A PNG file's width and height, from its header; (0, 0) when it is not one.
std::pair<int, int> pngSize(const fs::path& p) {
  const std::string bytes = readText(p);
  // The PNG signature carries "PNG" at bytes 1 to 3; the width and height follow at offsets 16 and
  // 20, after the signature and the header chunk's length and type, so a shorter file cannot hold
  // them.
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  const auto be32 = [&](std::size_t at) {
    int v = 0;
    // Big-endian: bytes 00 00 01 00 give 256.
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  return {be32(16), be32(20)};
}

class Install : public ::testing::Test {
 protected:
  // Each command runs with the scratch directory as its working directory, so relative names such
  // as manifest.txt resolve there.
  ShellRun run(const std::string& command) { return runShell(command, scratch); }
  // Maps a path under the /opt/qz prefix to where the DESTDIR staging put it.
  fs::path installed(const std::string& under) const { return root / "opt/qz" / under; }

  TempDir scratch;
  // Declared after scratch, because its initializer uses scratch.path() and members are built in
  // declaration order.
  fs::path root = scratch.path() / "root";
};

TEST_F(Install, PutsEveryPieceUnderThePrefixAndUninstallTakesThemAway) {
  // DESTDIR is prepended to the prefix, so every installed file lands under root/opt/qz.
  const ShellRun install = run("DESTDIR=" + shellQuoted(root.string()) + " cmake --install " + shellQuoted(kBuild) +
                               " --component quenzar --prefix /opt/qz");
  ASSERT_EQ(install.status, 0) << install.err;
  // The uninstall script below is handed MANIFEST=manifest.txt, which resolves in the scratch
  // directory it runs in.
  fs::copy_file(kBuild + "/install_manifest_quenzar.txt", scratch.path() / "manifest.txt");

  const fs::path program = installed("bin/quenzar");
  ASSERT_TRUE(fs::is_regular_file(program));
  // The others-execute bit means any user can run the program.
  EXPECT_NE(fs::status(program).permissions() & fs::perms::others_exec, fs::perms::none);
  const ShellRun version = run(shellQuoted(program.string()) + " --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, run(shellQuoted(QUENZAR_BINARY) + " --version").out);

  const fs::path desktop = installed("share/applications/quenzar.desktop");
  const ShellRun valid = run("desktop-file-validate " + shellQuoted(desktop.string()));
  EXPECT_EQ(valid.status, 0) << valid.out << valid.err;
  // The validator can print hints and still exit with 0, so empty output is what requires a fully
  // clean entry.
  EXPECT_EQ(valid.out + valid.err, "");
  const std::string entry = readText(desktop);
  // The surrounding newlines make each key match a whole line, not a prefix of a longer value.
  EXPECT_NE(entry.find("\nExec=quenzar %f\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nIcon=quenzar\n"), std::string::npos) << entry;
  // The trailing semicolon requires each type to end there, as an entry of the ;-separated list.
  for (const char* type : {"video/x-msvideo;", "video/mp4;", "audio/x-wav;", "audio/midi;"})
    EXPECT_NE(entry.find(type), std::string::npos) << type;

  for (const int side : kIconSizes) {
    const std::string size = std::to_string(side) + "x" + std::to_string(side);
    // A missing or non-PNG file gives (0, 0), which fails this comparison.
    EXPECT_EQ(pngSize(installed("share/icons/hicolor/" + size + "/apps/quenzar.png")), std::make_pair(side, side))
        << size;
  }
  EXPECT_TRUE(fs::is_regular_file(installed("share/doc/quenzar/copyright")));
  EXPECT_TRUE(fs::is_regular_file(installed("share/bash-completion/completions/quenzar")));

  // Uninstall removes every file the install made, and the program's own directories.
  const ShellRun uninstall = run("DESTDIR=" + shellQuoted(root.string()) + " cmake -DMANIFEST=manifest.txt -P " +
                                 shellQuoted(std::string(QUENZAR_SOURCE_DIR) + "/packaging/uninstall.cmake"));
  EXPECT_EQ(uninstall.status, 0) << uninstall.err;
  // Only directories may remain under root; any leftover file fails with its path.
  for (const auto& e : fs::recursive_directory_iterator(root)) EXPECT_TRUE(e.is_directory()) << e.path();
  EXPECT_FALSE(fs::exists(installed("share/doc/quenzar")));
}

// The page renders without a warning from man, holds the usual sections, and names every option
// --help names, and every exit status.
TEST_F(Install, TheManualPageIsCleanAndExplainsWhatHelpDoes) {
  const std::string page = kBuild + "/packaging/quenzar.1.gz";
  // MANWIDTH fixes the layout at 80 columns, -l renders this file rather than an installed page,
  // and --warnings sends formatter warnings to stderr, which must stay empty.
  const ShellRun rendered = run("MANWIDTH=80 man --warnings -l " + shellQuoted(page));
  EXPECT_EQ(rendered.status, 0);
  EXPECT_EQ(rendered.err, "");
  for (const char* section : {"\nNAME\n", "\nSYNOPSIS\n", "\nDESCRIPTION\n", "\nOPTIONS\n", "\nFILES\n",
                              "\nENVIRONMENT\n", "\nEXIT STATUS\n", "\nEXAMPLES\n"})
    EXPECT_NE(rendered.out.find(section), std::string::npos) << section;
  const std::string help = run(shellQuoted(QUENZAR_BINARY) + " --help").out;
  const std::set<std::string> helpOptions = optionsOf(help);
  // A floor on the count keeps an empty or broken --help output from making the equality below
  // pass trivially.
  EXPECT_GE(helpOptions.size(), 13u);
  // Set equality: the page names no option that --help lacks, and misses none that it has.
  EXPECT_EQ(optionsOf(rendered.out), helpOptions);
  for (const char* name : {"_quenzar.ini", "QUENZAR_HOME", "XDG_CONFIG_HOME", "QUENZAR_DRIVE_X"})
    EXPECT_NE(rendered.out.find(name), std::string::npos) << name;
  for (const char* status : {"0", "1", "2", "3", "4", "64"})
    EXPECT_TRUE(std::regex_search(rendered.out, std::regex(std::string("\n {7}") + status + " +[a-z]"))) << status;
}

// Completion offers the options --help lists, the formats after --format (also as --format=),
// and directories after --out.
TEST_F(Install, BashCompletionOffersTheOptionsAndFormats) {
  const std::string script = std::string(QUENZAR_SOURCE_DIR) + "/packaging/quenzar.bash";
  // One directory and one plain file, so the --out check shows that files are left out.
  fs::create_directories(scratch.path() / "dir-a");
  std::ofstream(scratch.path() / "file-a") << "x";
  const auto complete = [&](const std::string& line, int current) {
    // COMP_WORDS and COMP_CWORD are set as bash itself sets them, _quenzar fills COMPREPLY, and
    // each reply is printed on its own line; '' gives an empty word being completed.
    const ShellRun r = run("bash -c " + shellQuoted("source " + shellQuoted(script) + "; COMP_WORDS=(" + line +
                                                    "); COMP_CWORD=" + std::to_string(current) +
                                                    "; _quenzar; printf '%s\\n' \"${COMPREPLY[@]}\""));
    EXPECT_EQ(r.status, 0) << r.err;
    return words(r.out);
  };
  const std::string help = run(shellQuoted(QUENZAR_BINARY) + " --help").out;
  EXPECT_EQ(complete("quenzar --", 1), optionsOf(help));
  EXPECT_EQ(complete("quenzar --co", 1),
            (std::set<std::string>{"--command", "--command-timeout", "--controls", "--convert"}));
  const std::set<std::string> formats{"bmp", "tga", "gif", "png"};
  EXPECT_EQ(complete("quenzar --convert x.avi --format ''", 4), formats);
  // Bash splits "--format=g" at the '=' into three words, so the word being completed, "g", is at
  // index 3.
  EXPECT_EQ(complete("quenzar --format = g", 3), std::set<std::string>{"gif"});
  EXPECT_EQ(complete("quenzar --format =", 2), formats);
  // Only dir-a is offered; file-a is not.
  EXPECT_EQ(complete("quenzar --out ''", 2), std::set<std::string>{"dir-a"});
}

}  // namespace
