// A scroll bar held down with the mouse: an arrow or a page area repeats its step while held
// (after a first delay), the thumb follows the cursor with SB_THUMBTRACK and lands with
// SB_THUMBPOSITION, and the release ends with SB_ENDSCROLL. The bar's window holds the capture
// meanwhile; the repeat runs on a timer of its own that the window procedure never sees.
#pragma once

#include "scroll_bars.h"
#include "win16/scroll_codes.h"

namespace win16 {

// Time from the press to the first repeat, and between repeats.
inline constexpr UINT kScrollFirstRepeatDelay = 250;
inline constexpr UINT kScrollRepeatPeriod = 55;

struct ScrollTrack {
  ScrollBarRef ref;
  ScrollPart part = ScrollPart::None;
  bool over = true;     // the cursor is over the pressed part
  int layoutStart = 0;  // the bar's start along its axis, screen coordinates, at the press
  int grabOffset = 0;   // thumb: from the thumb's start to the cursor
  int thumbStart = 0;   // thumb: where it is drawn now, screen coordinates
  int trackPos = 0;     // thumb: the position it stands for
};

// Starts a track when `screen` falls on a live part of the bar; answers whether it did.
bool beginScrollTrack(const ScrollBarRef& ref, POINT screen);
// Feeds a mouse message of the capturing window to the track; answers whether it took it.
bool scrollTrackMouse(HWND window, UINT message, POINT screen);
void cancelScrollTrack(HWND window);
const ScrollTrack* activeScrollTrack();

}  // namespace win16
