/*
 * Tests how the kernel starts host programs. It covers command-line splitting, WinExec's error
 * codes and the failure record the host reads, UTF-8 arguments, and end reporting through
 * NotifyRegister callbacks and host observers. Waiting and delivery are separate steps:
 * waitForChildEnd only waits, and deliverEndedChildren runs the reports. The tests also end
 * children through endChildren, which allows a grace period, and through killNotedProcessGroups,
 * which kills whole process groups.
 */
#include "kernel/tasks.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/command_line.h"
#include "kernel/dos_path.h"
#include "kernel/process_groups.h"
#include "platform_test.h"
#include "temp_dir.h"
#include "win16/kernel.h"

using namespace win16;

namespace {

class TasksTest : public quenzar::testing::PlatformTest {
 protected:
  // Runs the loop's part until every started program has ended and been reported.
  void runUntilChildrenEnd() {
    // Up to 100 rounds of 100 ms, about 10 seconds, before the assertion fails.
    for (int i = 0; i < 100 && tasks().hasRunningChildren(); ++i) {
      tasks().waitForChildEnd(100);
      // Callbacks and observers run here, not while waiting.
      tasks().deliverEndedChildren();
    }
    ASSERT_FALSE(tasks().hasRunningChildren());
  }
};

struct Seen {
  WORD id;
  DWORD data;
  HTASK current;
  TASKENTRY entry;
};
std::vector<Seen>& seen() {
  static std::vector<Seen> log;
  return log;
}
// Inside the end callback, records the current task and its TASKENTRY; the test takes FALSE from
// the callback as its answer.
BOOL recordEnd(WORD id, DWORD data) {
  Seen s{id, data, GetCurrentTask(), {}};
  // TaskFindHandle fails unless dwSize is set, as the check further down shows.
  s.entry.dwSize = sizeof(TASKENTRY);
  TaskFindHandle(&s.entry, s.current);
  seen().push_back(s);
  return FALSE;
}

TEST(CommandLine, SplitsWordsWithDoubleQuotesGrouping) {
  const struct {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {"prog a  b", {"prog", "a", "b"}},
      {"\"my prog\" \"two words\" x", {"my prog", "two words", "x"}},
      {"a\"b c\"d", {"ab cd"}},
      {"x \"\" y", {"x", "", "y"}},
      {"C:\\TOOLS\\X.EXE .\\FRAM0001.bmp", {"C:\\TOOLS\\X.EXE", ".\\FRAM0001.bmp"}},
      {"  \t ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitCommandLine(c.line), c.words) << c.line;
}

// Each failure also leaves the host's account of it: the program as looked for, and why.
TEST_F(TasksTest, WinExecAnswersTheOriginalErrorCodesAndTellsTheHostWhy) {
  const std::string plain = windowsDir.file("plain.txt");
  std::ofstream(plain) << "not a program\n";
  const std::string junk = windowsDir.file("junk");
  // The literal is split so the hex escape ends before 'E', which is itself a hex digit.
  std::ofstream(junk) << "\x7f"
                         "ELF junk that is no program";
  chmod(junk.c_str(), 0755);
  // Drive D maps to a directory that does not exist, so that failure reports the translated host
  // path.
  dosPaths().setDriveDirectory('D', "/srv/quenzar-none");
  const struct {
    std::string line;
    WORD code;
    std::string program;
    std::string reason;
  } cases[] = {
      {"", 2, "", "the command line names no program"},
      {"quenzar-no-such-program-here -x", 2, "quenzar-no-such-program-here", "No such file or directory"},
      {windowsDir.file("none/prog"), 3, windowsDir.file("none/prog"), "No such file or directory"},
      {plain, 5, plain, "Permission denied"},
      {windowsDir.path().string(), 5, windowsDir.path().string(), "Permission denied"},
      {junk, 11, junk, "Exec format error"},
      {"D:\\no\\such.exe", 3, "/srv/quenzar-none/no/such.exe", "No such file or directory"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WinExec(c.line.c_str(), 1).value(), c.code) << c.line;
    const WinExecFailure why = LastWinExecFailure();
    EXPECT_EQ(why.program, c.program) << c.line;
    EXPECT_EQ(why.reason, c.reason) << c.line;
  }
  // No failed start leaves a child behind.
  EXPECT_FALSE(tasks().hasRunningChildren());
}

// The program's command line is 8-bit text; a started program reads its words in UTF-8.
TEST_F(TasksTest, AStartedProgramGetsItsWordsInUtf8) {
  const std::string out = windowsDir.file("words");
  // For sh -c the word after the script is $0, so the file receives that word's bytes.
  const std::string line = "sh -c \"printf %s $0 > " + out + "\" \xFC\x80{U+03A9}";
  // WinExec answers 32 or more on success.
  ASSERT_GE(WinExec(line.c_str(), 1).value(), 32);
  runUntilChildrenEnd();
  std::ifstream in(out, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "\xC3\xBC\xE2\x82\xAC\xCE\xA9");
}

TEST_F(TasksTest, TheEndOfAStartedProgramIsReportedWithTheEndingTaskCurrent) {
  const HINSTANCE program = CreateModuleInstance("QUENZAR");
  seen().clear();
  const HTASK own = GetCurrentTask();
  ASSERT_TRUE(NotifyRegister(HTASK{}, &recordEnd, NF_NORMAL));

  // stdin is /dev/null, so the read fails at once instead of waiting for a terminal.
  const HINSTANCE child = WinExec("sh -c \"read x || exit 7\"", 1);
  ASSERT_GE(child.value(), 32);
  EXPECT_TRUE(tasks().hasRunningChildren());
  runUntilChildrenEnd();

  ASSERT_EQ(seen().size(), 1u);
  const Seen& end = seen()[0];
  EXPECT_EQ(end.id, NFY_EXITTASK);
  // The low byte of the notification data carries the exit status, 7 here.
  EXPECT_EQ(end.data & 0xFF, 7u);
  EXPECT_NE(end.current, own) << "the ending task is current during the callback";
  EXPECT_EQ(end.entry.hTask, end.current);
  EXPECT_EQ(end.entry.hTaskParent, own);
  EXPECT_EQ(end.entry.hInst, child);
  // The module name is the program's name in upper case.
  EXPECT_STREQ(end.entry.szModule, "SH");
  EXPECT_EQ(GetCurrentTask(), own) << "and the own task again afterwards";

  TASKENTRY entry;
  entry.dwSize = sizeof entry;
  ASSERT_TRUE(TaskFindHandle(&entry, own));
  EXPECT_EQ(entry.hInst, program);
  EXPECT_FALSE(TaskFindHandle(&entry, end.current)) << "an ended task is gone";
  // A wrong dwSize makes the lookup fail even for a live task.
  entry.dwSize = 12;
  EXPECT_FALSE(TaskFindHandle(&entry, own)) << "the size must be set";

  EXPECT_TRUE(NotifyUnRegister(HTASK{}));
  // A second unregister finds nothing and fails.
  EXPECT_FALSE(NotifyUnRegister(HTASK{}));
  seen().clear();
  ASSERT_GE(WinExec("true", 1).value(), 32);
  runUntilChildrenEnd();
  EXPECT_TRUE(seen().empty()) << "nobody is told once the sign-up is gone";
}

TEST_F(TasksTest, WaitingForAChildReturnsWhenItEndsAndNotBefore) {
  ASSERT_GE(WinExec("sleep 0.2", 1).value(), 32);
  // A zero timeout returns at once while the sleep is still running.
  tasks().waitForChildEnd(0);
  EXPECT_FALSE(tasks().deliverEndedChildren()) << "still running";
  tasks().waitForChildEnd(10000);
  EXPECT_TRUE(tasks().deliverEndedChildren());
  EXPECT_FALSE(tasks().hasRunningChildren());
}

TEST_F(TasksTest, AProgramReapedByTheHostIsStillReportedAsEnded) {
  seen().clear();
  ASSERT_TRUE(NotifyRegister(HTASK{}, &recordEnd, NF_NORMAL));
  // With SIGCHLD ignored the host reaps children itself, so waitpid finds nothing to collect.
  struct sigaction ignore {
  }, old{};
  // Ignoring SIGCHLD makes the system reap children itself; the end must still be reported.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGCHLD, &ignore, &old);
  ASSERT_GE(WinExec("true", 1).value(), 32);
  runUntilChildrenEnd();
  // The old handler is restored for later tests.
  sigaction(SIGCHLD, &old, nullptr);
  EXPECT_EQ(seen().size(), 1u);
}

// Ending a started program ends what it started too (its process group), also a program that
// ignores the request to stop; both ends are reported as usual.
TEST_F(TasksTest, EndingStartedProgramsEndsWhatTheyStartedAndReportsTheirEnds) {
  quenzar::testing::TempDir dir;
  const std::string pidFile = dir.file("sleeper.pid");
  // With no child running there is no run to measure.
  EXPECT_FALSE(tasks().longestRun().has_value());
  // The shell starts a background sleep, writes its pid and waits, so the sleeper stays in the
  // shell's process group.
  const std::string line = "sh -c \"sleep 60 & echo $! > '" + pidFile + "'; wait\"";
  ASSERT_GE(WinExec(line.c_str(), 1).value(), 32);
  // This program ignores SIGTERM, so within the 200 ms grace it does not end by that signal alone.
  ASSERT_GE(WinExec("sh -c \"trap '' TERM; sleep 60\"", 1).value(), 32);
  pid_t sleeper = 0;
  // Polls for the pid file for up to about 5 seconds.
  for (int i = 0; i < 500 && sleeper == 0; ++i) {
    usleep(10000);
    std::ifstream(pidFile) >> sleeper;
  }
  ASSERT_GT(sleeper, 0);
  ASSERT_TRUE(tasks().longestRun().has_value());

  seen().clear();
  ASSERT_TRUE(NotifyRegister(HTASK{}, &recordEnd, NF_NORMAL));
  tasks().endChildren(std::chrono::milliseconds(200));
  runUntilChildrenEnd();
  EXPECT_EQ(seen().size(), 2u);
  EXPECT_FALSE(tasks().longestRun().has_value());
  // Gone, or a zombie that its new parent has yet to collect.
  const auto ended = [&] {
    std::string name, state;
    std::ifstream stat("/proc/" + std::to_string(sleeper) + "/stat");
    // /proc/<pid>/stat begins with the pid, the name and then the state letter; a missing file
    // means the process is gone.
    return !(stat >> name >> name >> state) || state == "Z";
  };
  for (int i = 0; i < 200 && !ended(); ++i) usleep(10000);
  EXPECT_TRUE(ended()) << "the program's own child still runs";
  NotifyUnRegister(HTASK{});
}

// The host hears how each program ended: its exit status, the signal that killed it, and whether
// the end was asked for.
TEST_F(TasksTest, TheHostHearsHowEachStartedProgramEnded) {
  std::vector<ProgramEnd> ends;
  tasks().observeEnds([&](const ProgramEnd& e) { ends.push_back(e); });
  ASSERT_GE(WinExec("sh -c \"exit 3\"", 1).value(), 32);
  runUntilChildrenEnd();
  // The shell kills itself with SIGUSR1, which is reported as a signal, not as a requested end.
  ASSERT_GE(WinExec("sh -c \"kill -USR1 $$\"", 1).value(), 32);
  runUntilChildrenEnd();
  ASSERT_GE(WinExec("sleep 60", 1).value(), 32);
  tasks().endChildren(std::chrono::milliseconds(2000));
  runUntilChildrenEnd();
  // An empty function removes the observer.
  tasks().observeEnds({});
  ASSERT_GE(WinExec("true", 1).value(), 32);
  runUntilChildrenEnd();

  ASSERT_EQ(ends.size(), 3u) << "nothing is heard once the observer is gone";
  EXPECT_EQ(ends[0].exitCode, 3);
  EXPECT_EQ(ends[0].signal, 0);
  EXPECT_FALSE(ends[0].endRequested);
  EXPECT_EQ(ends[1].signal, SIGUSR1);
  EXPECT_FALSE(ends[1].endRequested);
  EXPECT_EQ(ends[2].signal, SIGTERM);
  EXPECT_TRUE(ends[2].endRequested);
}

// What a signal handler calls when the host must end at once: every started program's group is
// killed, what the programs started included; a group already reaped is not signalled again.
TEST_F(TasksTest, KillingTheNotedGroupsEndsEveryStartedProgramAndWhatItStarted) {
  quenzar::testing::TempDir dir;
  const std::string pidFile = dir.file("sleeper.pid");
  // This child ends and is reaped first, so only the later one is reported; its group must not be
  // signalled again.
  ASSERT_GE(WinExec("true", 1).value(), 32);
  runUntilChildrenEnd();
  const std::string line = "sh -c \"sleep 60 & echo $! > '" + pidFile + "'; wait\"";
  ASSERT_GE(WinExec(line.c_str(), 1).value(), 32);
  pid_t sleeper = 0;
  for (int i = 0; i < 500 && sleeper == 0; ++i) {
    usleep(10000);
    std::ifstream(pidFile) >> sleeper;
  }
  ASSERT_GT(sleeper, 0);

  std::vector<ProgramEnd> ends;
  tasks().observeEnds([&](const ProgramEnd& e) { ends.push_back(e); });
  // Sends SIGKILL to each noted group, which ends the shell and its background sleep together.
  killNotedProcessGroups();
  runUntilChildrenEnd();
  tasks().observeEnds({});
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].signal, SIGKILL);
  const auto ended = [&] {
    std::string name, state;
    std::ifstream stat("/proc/" + std::to_string(sleeper) + "/stat");
    return !(stat >> name >> name >> state) || state == "Z";
  };
  for (int i = 0; i < 200 && !ended(); ++i) usleep(10000);
  EXPECT_TRUE(ended()) << "the program's own child still runs";
}

}  // namespace
