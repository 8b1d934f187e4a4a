// Two writers at once: a file that is quick to write frees its writer for the next frame while an
// older file is still being written, and the outcomes still come out in the order started.
#include "export/frame_write_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform_test.h"
#include "win16/kernel.h"

namespace {

using namespace std::chrono_literals;
using quenzar::testing::PlatformTest;

std::atomic<bool> released{false};

// Files named "slow..." are held until the test lets them go; "bad..." fail at once; the others
// are written at once.
FrameWriteResult Write(const FrameWriteJob& job) {
  if (job.fileName.rfind("slow", 0) == 0)
    while (!released) std::this_thread::sleep_for(2ms);
  if (job.fileName.rfind("bad", 0) == 0)
    return FrameWriteResult::Failed(ImagingFailure(ImagingError::kCannotWrite, job.fileName.c_str()));
  return {};
}

class FrameWriteQueueTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    released = false;
  }
  void TearDown() override {
    released = true;
    if (letGo.joinable()) letGo.join();
    queue.DropAll();
    queue.EndWriters();
    PlatformTest::TearDown();
  }
  void Start(const char* name) {
    queue.Start(queue.FreeWriter(), name, win16::GlobalAlloc(win16::GMEM_MOVEABLE, 64), 1, {}, false,
                PaletteMode::kPopularity);
  }
  // The outcomes of every file, in the order the queue hands them out.
  std::vector<FrameWriteResult::Outcome> TakeAll() {
    std::vector<FrameWriteResult::Outcome> outcomes;
    while (!queue.empty()) {
      const std::optional<FrameWriteResult> outcome = queue.TakeOldest();
      if (outcome) outcomes.push_back(outcome->outcome);
    }
    return outcomes;
  }

  // Lets the slow files go after a while, so that a wait that should not happen ends the test
  // with a failure instead of a hang.
  void ReleaseAfter(std::chrono::milliseconds delay) {
    letGo = std::thread([delay] {
      const auto until = std::chrono::steady_clock::now() + delay;
      while (!released && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(2ms);
      released = true;
    });
  }

  FrameWriteQueue queue{Write};
  std::thread letGo;
};

TEST_F(FrameWriteQueueTest, AQuickFileFreesItsWriterWhileAnOlderOneIsStillWritten) {
  ReleaseAfter(2s);
  Start("slow0000.bmp");
  Start("bad0001.bmp");
  ASSERT_EQ(queue.Busy(), 2u);
  queue.AwaitAWrittenFile();
  EXPECT_EQ(queue.Busy(), 1u) << "the quick file was not taken";
  EXPECT_FALSE(queue.OldestIsWritten()) << "the wait was for the slow file";
  EXPECT_EQ(queue.FreeWriter(), 1u);
  Start("FRAM0002.bmp");
  released = true;
  using Outcome = FrameWriteResult::Outcome;
  EXPECT_EQ(TakeAll(), (std::vector<Outcome>{Outcome::kWritten, Outcome::kFailed, Outcome::kWritten}));
}

TEST_F(FrameWriteQueueTest, AWaitForAFileReturnsWhenTheOldestIsWrittenFirst) {
  ReleaseAfter(2s);
  Start("FRAM0000.bmp");
  Start("slow0001.bmp");
  queue.AwaitAWrittenFile();
  EXPECT_TRUE(queue.OldestIsWritten());
  EXPECT_EQ(queue.FreeWriter(), 0u);
  released = true;
  EXPECT_EQ(TakeAll().size(), 2u);
}

TEST_F(FrameWriteQueueTest, StartingOnABusyWriterKeepsTheOutcomeOfItsFile) {
  ReleaseAfter(50ms);
  queue.Start(0, "slow0000.bmp", win16::GlobalAlloc(win16::GMEM_MOVEABLE, 64), 1, {}, false, PaletteMode::kPopularity);
  queue.Start(0, "bad0001.bmp", win16::GlobalAlloc(win16::GMEM_MOVEABLE, 64), 1, {}, false, PaletteMode::kPopularity);
  using Outcome = FrameWriteResult::Outcome;
  EXPECT_EQ(TakeAll(), (std::vector<Outcome>{Outcome::kWritten, Outcome::kFailed}));
}

TEST_F(FrameWriteQueueTest, DroppingWaitsForTheFilesBeingWrittenAndEmptiesTheQueue) {
  Start("slow0000.bmp");
  Start("FRAM0001.bmp");
  queue.AwaitAWrittenFile();
  ReleaseAfter(50ms);
  queue.DropAll();
  EXPECT_TRUE(queue.empty());
  EXPECT_EQ(queue.Busy(), 0u);
}

}  // namespace
