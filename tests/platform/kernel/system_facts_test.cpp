/*
 * Tests the system-fact queries. GetWindowsDirectory reports the session's directory under the
 * usual buffer rules and, with no option set, picks it from the environment. Version, mode flags
 * and free-space figures come from the host by default and can be overridden through
 * systemFacts().
 */
#include "kernel/system_facts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kernel/session.h"
#include "platform_test.h"
#include "temp_dir.h"
#include "win16/kernel.h"

using namespace win16;
namespace fs = std::filesystem;

namespace {

class SystemFactsTest : public quenzar::testing::PlatformTest {};

TEST_F(SystemFactsTest, WindowsDirectoryIsTheSessionsOptionAndTheBufferRulesHold) {
  char buf[500];
  const std::string dir = windowsDir.path().string();
  // When the buffer fits, the return is the length without the terminator.
  EXPECT_EQ(GetWindowsDirectory(buf, sizeof buf), dir.size());
  EXPECT_EQ(buf, dir);
  char tiny[4] = "xyz";
  // When it does not fit, the return counts the terminator and the buffer is left empty ("xyz"
  // becomes "").
  EXPECT_EQ(GetWindowsDirectory(tiny, sizeof tiny), dir.size() + 1) << "the size needed";
  EXPECT_STREQ(tiny, "");
}

// Each case starts its own session with no directory option, so the environment decides.
TEST(WindowsDirectory, FollowsQuenzarHomeThenXdgThenHomeAndIsMadeOnFirstUse) {
  quenzar::testing::TempDir base;
  // The environment is process-wide, so the originals are saved and restored at the end.
  const auto saved = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const auto home = saved("HOME"), xdg = saved("XDG_CONFIG_HOME"), qh = saved("QUENZAR_HOME");
  // A fresh Session per call makes the directory be worked out again from the current environment.
  const auto dirFor = [] {
    Session session;
    char buf[1024];
    GetWindowsDirectory(buf, sizeof buf);
    return std::string(buf);
  };
  setenv("HOME", base.file("home").c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("QUENZAR_HOME");
  // With only HOME set, the directory is HOME/.config/quenzar, created on first use.
  EXPECT_EQ(dirFor(), base.file("home") + "/.config/quenzar");
  EXPECT_TRUE(fs::is_directory(base.file("home") + "/.config/quenzar"));
  setenv("XDG_CONFIG_HOME", base.file("xdg").c_str(), 1);
  EXPECT_EQ(dirFor(), base.file("xdg") + "/quenzar");
  // The trailing slash of "qh/" is dropped from the answer.
  setenv("QUENZAR_HOME", base.file("qh/").c_str(), 1);
  EXPECT_EQ(dirFor(), base.file("qh"));

  const auto restore = [](const char* name, const std::optional<std::string>& v) {
    if (v)
      setenv(name, v->c_str(), 1);
    else
      unsetenv(name);
  };
  restore("HOME", home);
  restore("XDG_CONFIG_HOME", xdg);
  restore("QUENZAR_HOME", qh);
}

TEST_F(SystemFactsTest, VersionModeAndFreeFiguresAreRealByDefaultAndSettable) {
  const DWORD v = GetVersion();
  // The low word holds the major version in its low byte and the minor in its high byte: 3.10.
  EXPECT_EQ(LOBYTE(LOWORD(v)), 3);
  EXPECT_EQ(HIBYTE(LOWORD(v)), 10);
  EXPECT_GE(HIBYTE(HIWORD(v)), 5) << "a DOS version in the high word";
  EXPECT_TRUE(GetWinFlags() & WF_ENHANCED);
  EXPECT_TRUE(GetWinFlags() & WF_PMODE);
  EXPECT_GT(GetFreeSpace(0), 0u);
  const UINT system = GetFreeSystemResources(GFSR_SYSTEMRESOURCES);
  EXPECT_GT(system, 0u);
  EXPECT_LE(system, 100u);

  SystemFacts& facts = systemFacts();
  // In 0x05000003 the low word 0x0003 gives major 3 and minor 0, and the high word's high byte is
  // 5.
  facts.setVersion(0x05000003);
  facts.setWinFlags(WF_PMODE | WF_WLO);
  facts.setFreeSpace(8u << 20);
  facts.setFreeResources(GFSR_GDIRESOURCES, 40);
  facts.setFreeResources(GFSR_USERRESOURCES, 70);
  EXPECT_EQ(HIBYTE(LOWORD(GetVersion())), 0);
  EXPECT_EQ(GetWinFlags(), WF_PMODE | WF_WLO);
  // 8u << 20 bytes is 8 MiB; shifting right by 10 gives 8192.
  EXPECT_EQ(GetFreeSpace(0) >> 10, 8192u);
  // System resources are the lower of the GDI and USER figures, min(40, 70) = 40.
  EXPECT_EQ(GetFreeSystemResources(GFSR_SYSTEMRESOURCES), 40u) << "the lower of the two heaps";
  EXPECT_EQ(GetFreeSystemResources(GFSR_USERRESOURCES), 70u);
}

}  // namespace
