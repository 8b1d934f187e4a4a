// The program's thread waits for the writer's thread; a stop signal ends that wait, also when the
// writer itself waits for something that never comes.
#include "export/background_writer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "platform_test.h"
#include "win16/kernel.h"

namespace {

using namespace std::chrono_literals;
using quenzar::testing::PlatformTest;

std::atomic<bool> released{false};
std::atomic<int> stopSignal{0};

// A write held until the test lets it go, as by a file system that does not answer.
FrameWriteResult HeldWrite(const FrameWriteJob&) {
  while (!released) std::this_thread::sleep_for(5ms);
  return {};
}

FrameWriteResult SlowWrite(const FrameWriteJob&) {
  std::this_thread::sleep_for(300ms);
  return {};
}

int NoteStopSignal() { return stopSignal; }

class BackgroundWriterTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    released = false;
    stopSignal = 0;
  }
  void TearDown() override {
    BackgroundWriter::WatchForStopSignal(nullptr);
    PlatformTest::TearDown();
  }
  static win16::HGLOBAL Block() { return win16::GlobalAlloc(win16::GMEM_MOVEABLE, 64); }
};

TEST_F(BackgroundWriterTest, AWaitWithoutAStopLastsUntilTheFileIsWritten) {
  BackgroundWriter::WatchForStopSignal(NoteStopSignal, 50ms);
  BackgroundWriter writer(SlowWrite);
  const auto start = std::chrono::steady_clock::now();
  writer.start("FRAM0000.bmp", Block(), 1);
  const std::optional<FrameWriteResult> result = writer.collect();
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->outcome, FrameWriteResult::Outcome::kWritten);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
}

// A signal during an ordinary write: the file gets its grace and is collected as usual.
TEST_F(BackgroundWriterTest, AStopLetsAFileThatIsNearlyWrittenFinish) {
  BackgroundWriter::WatchForStopSignal(NoteStopSignal, 5s);
  stopSignal = SIGTERM;
  BackgroundWriter writer(SlowWrite);
  writer.start("FRAM0000.bmp", Block(), 1);
  const std::optional<FrameWriteResult> result = writer.collect();
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->outcome, FrameWriteResult::Outcome::kWritten);
}

// The writer never answers: once the grace is over the program ends by the signal that asked it
// to stop, saying which file it leaves.
TEST_F(BackgroundWriterTest, AStopEndsTheProgramWhenTheWriterDoesNotAnswer) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        BackgroundWriter::WatchForStopSignal(NoteStopSignal, 100ms);
        BackgroundWriter writer(HeldWrite);
        writer.start("FRAM0003.bmp", Block(), 1);
        std::thread([] {
          std::this_thread::sleep_for(200ms);
          stopSignal = SIGTERM;
        }).detach();
        writer.collect();
      },
      ::testing::KilledBySignal(SIGTERM),
      "quenzar: stopped by signal 15 while FRAM0003.bmp was still being written; ending without waiting for it");
  released = true;
}

}  // namespace
