// The Debian package as dpkg meets it: built by CPack into a scratch directory, its control fields,
// installed with dpkg into a scratch root whose database holds this machine's packages (so its
// Depends are checked), run from there, and removed again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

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

const std::string kBuild = QUENZAR_BUILD_DIR;

class Package : public ::testing::Test {
 protected:
  // Builds the package into the scratch directory; CPack takes seconds, so once a test.
  void buildPackage() {
    const ShellRun built = run("cpack -G DEB -B package --config " + shellQuoted(kBuild + "/CPackConfig.cmake"));
    ASSERT_EQ(built.status, 0) << built.out << built.err;
    std::vector<std::string> debs;
    for (const auto& e : fs::directory_iterator(scratch.path() / "package"))
      if (e.path().extension() == ".deb") debs.push_back(e.path().string());
    ASSERT_EQ(debs.size(), 1u);
    deb = debs.front();
  }
  ShellRun run(const std::string& command) { return runShell(command, scratch); }
  std::string field(const std::string& name) {
    const ShellRun r = run("dpkg-deb -f " + shellQuoted(deb) + " " + name);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out.empty() ? r.out : r.out.substr(0, r.out.size() - 1);
  }
  // dpkg on the scratch root; with this machine's package database, so Depends are checked.
  ShellRun dpkg(const std::string& arguments) {
    return run("dpkg --root=root --log=/dev/null --force-not-root " + arguments);
  }

  TempDir scratch;
  std::string deb;
};

TEST_F(Package, NamesWhatItNeedsInstallsWithDpkgRunsFromItsPlaceAndRemovesCleanly) {
  ASSERT_NO_FATAL_FAILURE(buildPackage());
  EXPECT_EQ(field("Package"), "quenzar");
  EXPECT_EQ("quenzar " + field("Version") + "\n", run(shellQuoted(QUENZAR_BINARY) + " --version").out);
  EXPECT_EQ(fs::path(deb).filename().string(), "quenzar_" + field("Version") + "_" + field("Architecture") + ".deb");
  const std::string depends = field("Depends");
  for (const char* needed :
       {"fonts-dejavu-core,", "fonts-dejavu-extra,", "fonts-paratype,", "timgm6mb-soundfont | sf2-soundfont-gm",
        "libavcodec", "libavformat", "libswscale", "libsdl2", "libfluidsynth", "libfreetype6", "libpng16", "libc6"})
    EXPECT_NE(depends.find(needed), std::string::npos) << needed << " in " << depends;
  const std::string description = field("Description");
  EXPECT_TRUE(description.starts_with("media player and frame exporter")) << description;
  EXPECT_NE(description.find("\n ."), std::string::npos) << "a long description of paragraphs";

  fs::create_directories(scratch.path() / "root/var/lib/dpkg/info");
  fs::create_directories(scratch.path() / "root/var/lib/dpkg/updates");
  fs::copy_file("/var/lib/dpkg/status", scratch.path() / "root/var/lib/dpkg/status");
  const ShellRun installed = dpkg("-i " + shellQuoted(deb));
  ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
  const fs::path program = scratch.path() / "root/usr/bin/quenzar";
  ASSERT_TRUE(fs::is_regular_file(program));
  EXPECT_TRUE(fs::is_regular_file(scratch.path() / "root/usr/share/applications/quenzar.desktop"));
  EXPECT_TRUE(fs::is_regular_file(scratch.path() / "root/usr/share/man/man1/quenzar.1.gz"));

  // Stripped, and with no path into the tree it was built in: it finds what it needs where the
  // packages it depends on put it.
  const std::string bytes = readText(program);
  EXPECT_EQ(bytes.find(QUENZAR_SOURCE_DIR), std::string::npos);
  EXPECT_EQ(bytes.find(kBuild), std::string::npos);
  EXPECT_LT(bytes.size(), fs::file_size(QUENZAR_BINARY));

  EXPECT_EQ(run(shellQuoted(program.string()) + " --version").out, run(shellQuoted(QUENZAR_BINARY) + " --version").out);
  quenzar::testing::writeRawAvi((scratch.path() / "clip.avi").string(), {64, 48, 4, 25}, 24);
  const ShellRun converted =
      run("QUENZAR_HOME=home " + shellQuoted(program.string()) + " --convert clip.avi --out frames/clip --format png");
  EXPECT_EQ(converted.status, 0) << converted.err;
  std::vector<std::string> frames;
  for (const auto& e : fs::directory_iterator(scratch.path() / "frames/clip")) frames.push_back(e.path().filename());
  std::sort(frames.begin(), frames.end());
  EXPECT_EQ(frames, (std::vector<std::string>{"FRAM0000.png", "FRAM0001.png", "FRAM0002.png", "FRAM0003.png"}));

  const ShellRun removed = dpkg("-r quenzar");
  EXPECT_EQ(removed.status, 0) << removed.out << removed.err;
  EXPECT_FALSE(fs::exists(scratch.path() / "root/usr")) << "every file and directory of the package removed";
}

// Lintian's notes that stay are explained in the README; an error or warning is a fault.
TEST_F(Package, LintianFindsNoErrorOrWarning) {
#ifdef QUENZAR_INSTRUMENTED
  GTEST_SKIP() << "lintian judges the release build's package, not a sanitizer build's";
#endif
  ASSERT_NO_FATAL_FAILURE(buildPackage());
  const ShellRun lint = run("lintian --fail-on error,warning " + shellQuoted(deb));
  EXPECT_EQ(lint.status, 0) << lint.out << lint.err;
  EXPECT_EQ(lint.out.find("\nE: "), std::string::npos) << lint.out;
  EXPECT_EQ(lint.out.find("\nW: "), std::string::npos) << lint.out;
}

}  // namespace
