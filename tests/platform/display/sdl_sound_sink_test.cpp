// The SDL sound sink on SDL's "dummy" audio driver, which plays into nothing at the pace of a
// real device: a stream opens, plays what it is given, pauses, flushes and closes cleanly.
#include "display/sdl_sound_sink.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "xvfb.h"

using namespace win16;
using quenzar::testing::ScopedEnv;

namespace {

// Waits (for real, up to a generous limit) until `done` holds.
template <class Condition>
bool eventually(Condition done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(SdlSoundSink, PlaysPausesAndFlushesOnTheDummyDriver) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  SdlSoundSink sink;
  std::unique_ptr<SoundStream> stream = sink.open({22050, 2, SampleType::S16});
  if (!stream) GTEST_SKIP() << "SDL cannot open an audio device here: " << sink.lastError();

  stream->setVolume(1.5f);
  ASSERT_TRUE(stream->queue(std::vector<std::int16_t>(2 * 2205, 1000)));  // 100 ms
  EXPECT_TRUE(eventually([&] { return stream->queuedFrames() == 0; }));
  EXPECT_EQ(stream->playedFrames(), 2205);

  stream->pause();
  ASSERT_TRUE(stream->queue(std::vector<std::int16_t>(2 * 2205, 1000)));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(stream->queuedFrames(), 2205u) << "a paused stream keeps its queue";
  stream->flush();
  EXPECT_EQ(stream->queuedFrames(), 0u);
  stream->resume();
  ASSERT_TRUE(stream->queue(std::vector<std::int16_t>(2 * 441, -1000)));
  EXPECT_TRUE(eventually([&] { return stream->playedFrames() == 2205 + 441; }));
  stream.reset();  // closes the device while its thread may be in the callback

  EXPECT_EQ(sink.open({0, 2, SampleType::S16}), nullptr);
  EXPECT_NE(sink.open({48000, 1, SampleType::F32}), nullptr) << sink.lastError();
}

TEST(SdlSoundSink, FailsSoftWithoutAnAudioDriver) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  SdlSoundSink sink;
  EXPECT_EQ(sink.open({22050, 2, SampleType::S16}), nullptr);
  EXPECT_FALSE(sink.lastError().empty());
  EXPECT_EQ(sink.open({22050, 2, SampleType::S16}), nullptr) << "and stays off without trying again";
}

// What the process writes to its standard error while `run` runs.
template <class Run>
std::string standardErrorOf(Run run) {
  std::fflush(stderr);
  std::FILE* capture = std::tmpfile();
  const int saved = dup(STDERR_FILENO);
  dup2(fileno(capture), STDERR_FILENO);
  run();
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::string text;
  std::rewind(capture);
  for (int c; (c = std::fgetc(capture)) != EOF;) text.push_back(static_cast<char>(c));
  std::fclose(capture);
  return text;
}

// Without a sound card ALSA prints lines of its own as SDL looks for one; only ours is seen.
TEST(SdlSoundSink, TheHostSoundLibrariesKeepTheirNoiseOffTheTerminal) {
  ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
  SdlSoundSink sink;
  std::unique_ptr<SoundStream> stream;
  const std::string said = standardErrorOf([&] { stream = sink.open({22050, 2, SampleType::S16}); });
  EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
  if (!stream) {
    EXPECT_NE(said.find("quenzar: playing without sound"), std::string::npos) << said;
  }
}

}  // namespace
