// The batch export's commands: one that cannot start or runs too long counts as failed (exit
// status 4), the final command is still due, and a stop signal or a closed pipe is handled.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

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
  static bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};

// Whatever the frame command does, even after the last step, the final command still runs; a
// command that ran and failed is the command's business, one that could not start is ours.
TEST_F(Commands, ACommandThatCannotStartAnswersFourAndTheFinalIsStillDue) {
  struct Case {
    const char* command;
    int status;
  };
  for (const Case& c : {Case{"sh -c 'exit 7'", 0}, Case{"/no/such/program", 4}, Case{"''", 4}}) {
    SCOPED_TRACE(c.command);
    fs::remove(path("log"));
    const ProgramRun r = quenzar(std::string("--convert clip.avi --out out --command \"") + c.command +
                                 "\" --final 'sh -c \"echo end >> log\"'");
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(files("out").size(), 3u);
    EXPECT_EQ(readText(path("log")), "end\n");
    if (c.status == 4) {
      EXPECT_TRUE(contains(r.err, "3 of 3 frames written; 3 commands failed (exit status 4)")) << r.err;
    }
  }
  // The final command alone failing counts too.
  const ProgramRun r = quenzar("--convert clip.avi --out out --final /no/such/program");
  EXPECT_EQ(r.status, 4) << r.err;
  EXPECT_TRUE(contains(r.err, "1 command failed")) << r.err;
}

TEST_F(Commands, ACommandStillRunningAtTheTimeoutIsEndedAndCountsAsFailed) {
  // Without the timeout each command would hold the export for a minute.
  const ProgramRun r = quenzar(
      "--convert clip.avi --out out --command 'sh -c \"sleep 60; echo late >> log\"' --final 'sleep 60' "
      "--command-timeout 0.2");
  EXPECT_EQ(r.status, 4) << r.err;
  EXPECT_EQ(files("out").size(), 3u);
  EXPECT_TRUE(contains(r.err, "command still running after 0.2 s, ended: sh -c \"sleep 60; echo late >> log\"")) << r.err;
  EXPECT_TRUE(contains(r.err, "ended: sleep 60")) << r.err;
  EXPECT_TRUE(contains(r.err, "4 commands failed")) << r.err;
  EXPECT_FALSE(fs::exists(path("log")));

  for (const char* bad : {"0", "-1", "soon", "1e9"}) {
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
    const pid_t pid = startQuenzar("--convert clip.avi --out out --command 'sh -c \"echo $$ > command.pid; sleep 60\"'");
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

// `quenzar ... 2>&1 | true`: every message meets a closed pipe, and the export goes on.
TEST_F(Commands, AClosedStandardErrorDoesNotEndTheExport) {
  const std::string command = "cd '" + dir.path().string() + "' && { QUENZAR_HOME=home " + QUENZAR_BINARY +
                              " --convert clip.avi --out out --command /no/such/program; echo $? > status; } 2>&1 | true";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(readText(path("status")), "4\n");
  EXPECT_EQ(files("out").size(), 3u);
}

}  // namespace
