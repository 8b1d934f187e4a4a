// The batch export's commands: one that cannot start, fails or runs too long counts as failed
// (exit status 4), the final command is still due, and stop signals or a closed pipe are handled.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "batch_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using quenzar::testing::BatchConvert;
using quenzar::testing::ProgramRun;
using quenzar::testing::readText;

class Commands : public BatchConvert {
 protected:
  void SetUp() override {
    makeClip(3);
    fs::create_directory(path("out"));
  }
  static bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }
};

// A command that cannot start, exits with a status other than 0 or is killed by a signal counts
// as failed: exit status 4 once every frame is written, and the summary says how each failed.
// The final command is still due after failed frame commands.
TEST_F(Commands, AFailedCommandAnswersFourAndTheSummarySaysHowItFailed) {
  std::ofstream(path("not-a-program")) << "echo hi\n";
  struct Case {
    const char* command;
    int status;
    const char* summary;
  };
  for (const Case& c : {Case{"true", 0, ""}, Case{"sh -c \"exit 7\"", 4, "3 commands failed: exit 7 (exit status 4)"},
                        Case{"sh -c \"kill -USR1 $$\"", 4, "3 commands failed: killed by SIGUSR1 (exit status 4)"},
                        Case{"/no/such/program", 4, "3 commands failed: could not start (exit status 4)"},
                        Case{"\"\"", 4, "3 commands failed: could not start"},
                        Case{"./not-a-program", 4, "3 commands failed: could not start"}}) {
    SCOPED_TRACE(c.command);
    fs::remove(path("log"));
    const ProgramRun r = quenzar(std::string("--convert clip.avi --out out --command '") + c.command +
                                 "' --final 'sh -c \"echo end >> log\"'");
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(files("out").size(), 3u);
    EXPECT_EQ(readText(path("log")), "end\n");
    if (c.status == 0)
      EXPECT_EQ(r.err, "");
    else
      EXPECT_TRUE(contains(r.err, std::string("quenzar: 3 of 3 frames written; ") + c.summary)) << r.err;
  }
}

// In batch the line for a command that cannot start names the program and the host's reason.
TEST_F(Commands, ACommandThatCannotStartIsNamedWithTheReason) {
  std::ofstream(path("not-a-program")) << "echo hi\n";
  struct Case {
    const char* command;
    const char* line;
  };
  for (const Case& c :
       {Case{"/no/such/program -x", "Error: cannot start '/no/such/program': No such file or directory\n"},
        Case{"no-such-program-on-path", "Error: cannot start 'no-such-program-on-path': No such file or directory\n"},
        Case{"./not-a-program", "Error: cannot start './not-a-program': Permission denied\n"}}) {
    const ProgramRun r = quenzar(std::string("--convert clip.avi --out out --frames 1 --command '") + c.command + "'");
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_TRUE(contains(r.err, c.line)) << r.err;
    EXPECT_FALSE(contains(r.err, "Error code")) << r.err;
  }
}

// Failures of several kinds: the most frequent first, each with its count; the final command
// alone failing counts too.
TEST_F(Commands, MixedFailuresAreCountedByKind) {
  const ProgramRun mixed =
      quenzar("--convert clip.avi --out out --command 'sh -c \"exit 1\"' --final /no/such/program");
  EXPECT_EQ(mixed.status, 4) << mixed.err;
  EXPECT_TRUE(contains(mixed.err, "; 4 commands failed: exit 1 (3), could not start (1) (exit status 4)")) << mixed.err;

  const ProgramRun final = quenzar("--convert clip.avi --out out --final 'sh -c \"exit 2\"'");
  EXPECT_EQ(final.status, 4) << final.err;
  EXPECT_TRUE(contains(final.err, "; 1 command failed: exit 2 (exit status 4)")) << final.err;
}

TEST_F(Commands, ACommandStillRunningAtTheTimeoutIsEndedAndCountsAsFailed) {
  // Without the timeout each command would hold the export for a minute.
  const ProgramRun r = quenzar(
      "--convert clip.avi --out out --command 'sh -c \"sleep 60; echo late >> log\"' --final 'sleep 60' "
      "--command-timeout 0.2");
  EXPECT_EQ(r.status, 4) << r.err;
  EXPECT_EQ(files("out").size(), 3u);
  EXPECT_TRUE(contains(r.err, "command still running after 0.2 s, ended: sh -c \"sleep 60; echo late >> log\""))
      << r.err;
  EXPECT_TRUE(contains(r.err, "ended: sleep 60")) << r.err;
  EXPECT_TRUE(contains(r.err, "4 commands failed: timed out (exit status 4)")) << r.err;
  EXPECT_FALSE(fs::exists(path("log")));

  // Decimal numbers only: strtod's hexadecimal, exponents, infinity and signs are refused.
  for (const char* bad : {"0", "-1", "soon", "1e9", "0x10", "1e1", "inf", "+2", "' 2'", "1.2.3", "."}) {
    const ProgramRun refused = quenzar(std::string("--convert clip.avi --command-timeout ") + bad);
    EXPECT_EQ(refused.status, 64) << bad;
    EXPECT_TRUE(contains(refused.err, "--command-timeout")) << refused.err;
  }
}

// Stopped while it waits for a command, the program ends that command (and what it started)
// before it ends itself, by the same signal.
TEST_F(Commands, AStopSignalEndsTheCommandItWaitsFor) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    fs::remove(path("command.pid"));
    const pid_t pid =
        startQuenzar("--convert clip.avi --out out --command 'sh -c \"echo $$ > command.pid; sleep 60\"'");
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(eventually([&] { return !readText(path("command.pid")).empty(); }, 30s));
    const pid_t command = std::stoi(readText(path("command.pid")));
    kill(pid, signal);
    const std::optional<int> status = waitForEnd(pid, 30s);
    ASSERT_TRUE(status.has_value()) << "the program did not end";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signal);
    // Gone, or a zombie that its new parent has yet to collect.
    const auto ended = [&] {
      std::string field, state;
      std::ifstream stat("/proc/" + std::to_string(command) + "/stat");
      return !(stat >> field >> field >> state) || state == "Z";
    };
    EXPECT_TRUE(eventually(ended, 10s)) << "the command still runs";
    EXPECT_TRUE(contains(readText(path("stderr.txt")), "stopped by signal")) << readText(path("stderr.txt"));
  }
}

// A second signal while the program still ends the command (which outlives SIGTERM here: only
// its sleeps die) ends the program at once, by that signal, and the command's group before it.
TEST_F(Commands, ASecondStopSignalEndsTheCommandsGroupAndThenTheProgramAtOnce) {
  std::ofstream(path("stubborn.sh"))
      << "trap 'echo > got-term' TERM\necho $$ > command.pid\nwhile :; do sleep 0.1; done\n";
  for (const auto& [first, second] : {std::pair{SIGTERM, SIGINT}, std::pair{SIGINT, SIGINT}}) {
    SCOPED_TRACE(std::to_string(first) + " then " + std::to_string(second));
    fs::remove(path("command.pid"));
    fs::remove(path("got-term"));
    const pid_t pid = startQuenzar("--convert clip.avi --out out --command 'sh stubborn.sh'");
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(eventually([&] { return !readText(path("command.pid")).empty(); }, 30s));
    const pid_t command = std::stoi(readText(path("command.pid")));
    kill(pid, first);
    // The program has asked the command to stop and gives it time to.
    ASSERT_TRUE(eventually([&] { return fs::exists(path("got-term")); }, 30s));
    kill(pid, second);
    const std::optional<int> status = waitForEnd(pid, 30s);
    ASSERT_TRUE(status.has_value()) << "the program did not end";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == second);
    const auto ended = [&] {
      std::string field, state;
      std::ifstream stat("/proc/" + std::to_string(command) + "/stat");
      return !(stat >> field >> field >> state) || state == "Z";
    };
    EXPECT_TRUE(eventually(ended, 10s)) << "the command still runs";
    kill(-command, SIGKILL);  // in case it does, so that it does not outlive the test
  }
}

// `quenzar ... 2>&1 | true`: every message meets a closed pipe, and the export goes on.
TEST_F(Commands, AClosedStandardErrorDoesNotEndTheExport) {
  const std::string command =
      "cd '" + dir.path().string() + "' && { QUENZAR_HOME=home " + QUENZAR_BINARY +
      " --convert clip.avi --out out --command /no/such/program; echo $? > status; } 2>&1 | true";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(readText(path("status")), "4\n");
  EXPECT_EQ(files("out").size(), 3u);
}

}  // namespace
