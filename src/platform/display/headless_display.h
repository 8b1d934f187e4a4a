// The display with no host window: it owns the screen framebuffer, an input queue that tests
// and the batch mode fill, and a sound sink that plays on the session clock.
#pragma once

#include "display_backend.h"
#include "headless_sound_sink.h"

namespace win16 {

class HeadlessDisplay final : public DisplayBackend {
 public:
  HeadlessDisplay(int width, int height, int bitsPerPixel, const Clock& clock)
      : screen_(width, height, bitsPerPixel), sound_(clock) {}

  bool isHeadless() const override { return true; }
  Framebuffer& screen() override { return screen_; }
  void takeInput(std::deque<InputEvent>& out) override;
  void waitForInput(std::optional<Millis>) override {}
  // Nothing is shown anywhere, so changed areas are simply forgotten.
  void present() override { screen_.takeDirty(); }
  void setCursor(CursorShape shape) override { cursor_ = shape; }
  SoundSink& soundSink() override { return sound_; }

  void inject(InputEvent event) { pending_.push_back(std::move(event)); }
  CursorShape cursor() const { return cursor_; }
  HeadlessSoundSink& sound() { return sound_; }

 private:
  Framebuffer screen_;
  std::deque<InputEvent> pending_;
  CursorShape cursor_ = CursorShape::Arrow;
  HeadlessSoundSink sound_;
};

}  // namespace win16
