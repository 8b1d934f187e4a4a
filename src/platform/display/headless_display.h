// The display with no host window: it owns the screen framebuffer and an input queue that tests
// and the batch mode fill.
#pragma once

#include "display_backend.h"

namespace win16 {

class HeadlessDisplay final : public DisplayBackend {
 public:
  HeadlessDisplay(int width, int height, int bitsPerPixel) : screen_(width, height, bitsPerPixel) {}

  bool isHeadless() const override { return true; }
  Framebuffer& screen() override { return screen_; }
  void takeInput(std::deque<InputEvent>& out) override;
  void waitForInput(std::optional<Millis>) override {}
  // Nothing is shown anywhere, so changed areas are simply forgotten.
  void present() override { screen_.takeDirty(); }
  void setCursor(CursorShape shape) override { cursor_ = shape; }

  void inject(InputEvent event) { pending_.push_back(std::move(event)); }
  CursorShape cursor() const { return cursor_; }

 private:
  Framebuffer screen_;
  std::deque<InputEvent> pending_;
  CursorShape cursor_ = CursorShape::Arrow;
};

}  // namespace win16
