/*
 * Hands injected input events to the window system, oldest first, emptying the pending queue.
 */
#include "headless_display.h"

namespace win16 {

void HeadlessDisplay::takeInput(std::deque<InputEvent>& out) {
  while (!pending_.empty()) {
    out.push_back(std::move(pending_.front()));
    pending_.pop_front();
  }
}

}  // namespace win16
