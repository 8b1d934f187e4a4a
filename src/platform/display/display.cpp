/*
 * Creates the display with a headless backend sized and coloured by the session options.
 */
#include "display.h"

#include "headless_display.h"

namespace win16 {

Display::Display(Session& session) {
  const SessionOptions& o = session.options();
  backend_ = std::make_unique<HeadlessDisplay>(o.screenWidth, o.screenHeight, o.screenBits, session.clock());
}

}  // namespace win16
