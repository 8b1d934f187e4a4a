// What the window system needs from a display: the screen framebuffer, host input, a way to wait
// for either, a place to show the screen, and one for sound. One implementation per kind of
// display.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "framebuffer.h"
#include "input_event.h"
#include "kernel/clock.h"
#include "sound_sink.h"

namespace win16 {

enum class CursorShape { Arrow, Wait, IBeam, Cross, SizeAll, SizeNS, SizeWE, SizeNWSE, SizeNESW, UpArrow };

class DisplayBackend {
 public:
  virtual ~DisplayBackend() = default;

  virtual bool isHeadless() const = 0;
  virtual Framebuffer& screen() = 0;

  // Moves any host input that has arrived to the end of `out`.
  virtual void takeInput(std::deque<InputEvent>& out) = 0;

  // Blocks until host input arrives, `timeout` real milliseconds pass, or wake() is called.
  // No timeout means wait for input alone. A headless display answers at once.
  virtual void waitForInput(std::optional<Millis> timeout) = 0;

  // Ends a waitForInput early; safe to call from any thread.
  virtual void wake() {}

  // Sends the changed areas of the screen to the host.
  virtual void present() {}

  virtual void setCursor(CursorShape) {}

  // The host's clipboard text, in the platform's 8-bit set; a display without a host clipboard has
  // none and ignores what it is given.
  virtual std::optional<std::string> hostClipboardText() { return std::nullopt; }
  virtual void setHostClipboardText(const std::string&) {}

  // Where the media devices play their sound.
  virtual SoundSink& soundSink() = 0;
};

}  // namespace win16
