// The caret drawn on the screen: inverted in its window's client area while shown, blinking at
// the caret's blink time.
#pragma once

#include <vector>

#include "event_source.h"
#include "gdi/region.h"
#include "win16/gdi.h"

namespace win16 {

struct CaretPlace;

// Watches the caret's state on every turn of the loop and keeps the screen in step. The pixels
// it inverted are remembered, so that what a window painted over the caret since is kept when
// the caret goes.
class CaretBlink final : public EventSource {
 public:
  // On the real clock the blink wakes the loop; on virtual time it never does, so a headless
  // loop still goes idle (the phase is right whenever the loop turns for another reason).
  std::optional<Millis> nextDue() const override;
  bool dispatchDue(Millis now) override;

  bool drawn() const { return !pixels_.empty(); }
  void erase();

 private:
  struct Pixel {
    POINT screen;
    COLORREF inverted;
  };
  bool wantShown(Millis now) const;
  void draw(const CaretPlace& place);
  void repair();

  std::vector<Pixel> pixels_;
  RECT drawnRect_;
  HWND shownWindow_;
  Millis shownSince_ = 0;
  bool wasVisible_ = false;
};

}  // namespace win16
