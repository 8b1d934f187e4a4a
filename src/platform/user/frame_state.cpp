/*
 * Keeps the frame session state: the caret blinker is an event source for this part's whole
 * lifetime, and forget drops a window's per-window records.
 */
#include "frame_state.h"

#include "window_ops.h"

namespace win16 {

FrameState::FrameState(Session&) { windowSystem().addEventSource(&caret_); }

FrameState::~FrameState() { windowSystem().removeEventSource(&caret_); }

void FrameState::forget(HWND h) {
  ncActive.erase(h.value());
  iconTitles.erase(h.value());
  if (track && track->window == h) track.reset();
}

FrameState& frameState() { return Session::current().part<FrameState>(); }

}  // namespace win16
