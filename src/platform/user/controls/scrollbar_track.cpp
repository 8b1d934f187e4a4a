/*
 * Runs the one active mouse track of the session. beginScrollTrack starts it on a press and takes
 * the capture. scrollTrackMouse feeds it moves and the release, and endTrack or cancelScrollTrack
 * ends it. An arrow or page press sends its step at once, then repeats from a timer with its own
 * id: first after kScrollFirstRepeatDelay, then every kScrollRepeatPeriod. A thumb press moves the
 * thumb with the cursor instead. lookOf and the painting code read the track through
 * activeScrollTrack, so a redraw shows the pressed part or the dragged thumb.
 */
#include "scrollbar_track.h"

#include <algorithm>
#include <optional>

#include "kernel/session.h"

namespace win16 {

namespace {

// The repeat timer's id on the bar's window, clear of the ids programs choose.
constexpr UINT kRepeatTimerId = 0xFFF0;

// One per session, holding at most one track.
class ScrollTracks final : public SessionPart {
 public:
  explicit ScrollTracks(Session&) {}
  std::optional<ScrollTrack> track;
};

std::optional<ScrollTrack>& current() { return Session::current().part<ScrollTracks>().track; }

// Callers pass only arrow and page parts; None and Thumb never reach here.
WPARAM stepCode(ScrollPart part) {
  switch (part) {
    case ScrollPart::LineUp: return SB_LINEUP;
    case ScrollPart::LineDown: return SB_LINEDOWN;
    case ScrollPart::PageUp: return SB_PAGEUP;
    default: return SB_PAGEDOWN;
  }
}

ScrollPart partUnder(const ScrollBarRef& ref, POINT screen) {
  const ScrollRange* range = scrollRangeOf(ref);
  return range ? scrollPartAt(screenLayoutOf(ref), *range, screen) : ScrollPart::None;
}

void repeatStep(HWND hwnd, UINT, UINT, DWORD) {
  auto& t = current();
  // The timer stops itself once the track has ended, belongs to another window or is a thumb drag.
  if (!t || t->ref.window != hwnd || t->part == ScrollPart::Thumb) {
    KillTimer(hwnd, kRepeatTimerId);
    return;
  }
  POINT cursor;
  GetCursorPos(&cursor);
  // A page step goes on only while the thumb has not yet reached the cursor.
  t->over = partUnder(t->ref, cursor) == t->part;
  // Sending the step runs other code that may end or replace the track, so a copy is used from
  // here on.
  const ScrollTrack held = *t;
  if (held.over) sendScrollNotification(held.ref, stepCode(held.part), 0);
  if (current() && IsWindow(hwnd)) {
    // The timer is set again at the shorter period, so only the first repeat waits the longer
    // delay.
    SetTimer(hwnd, kRepeatTimerId, kScrollRepeatPeriod, repeatStep);
    redrawScrollBar(held.ref);
  }
}

void followThumb(ScrollTrack& t, POINT screen) {
  const ScrollRange* range = scrollRangeOf(t.ref);
  if (!range) return;
  const ScrollLayout l = screenLayoutOf(t.ref);
  // The thumb keeps the offset the cursor grabbed it at and stays within the track.
  t.thumbStart = std::clamp(l.along(screen) - t.grabOffset, l.trackStart, l.trackEnd - l.thumb);
  const int pos = posForThumbStart(l, *range, t.thumbStart);
  const ScrollBarRef ref = t.ref;
  // The bar is redrawn on every move, but SB_THUMBTRACK goes out only when the position it stands
  // for changes.
  const bool moved = pos != t.trackPos;
  t.trackPos = pos;
  redrawScrollBar(ref);
  if (moved) sendScrollNotification(ref, SB_THUMBTRACK, pos);
}

void endTrack(bool notify) {
  auto& t = current();
  if (!t) return;
  const ScrollTrack done = *t;
  // The track is cleared before any messages, so code they run sees no track and can start a new
  // one.
  t.reset();
  KillTimer(done.ref.window, kRepeatTimerId);
  if (GetCapture() == done.ref.window) ReleaseCapture();
  // For a destroyed window, nothing is sent or drawn.
  if (!IsWindow(done.ref.window)) return;
  if (notify) {
    if (done.part == ScrollPart::Thumb) sendScrollNotification(done.ref, SB_THUMBPOSITION, done.trackPos);
    // The window is checked again, since handling SB_THUMBPOSITION may have destroyed it.
    if (IsWindow(done.ref.window)) sendScrollNotification(done.ref, SB_ENDSCROLL, 0);
  }
  redrawScrollBar(done.ref);
}

}  // namespace

bool beginScrollTrack(const ScrollBarRef& ref, POINT screen) {
  // A second track, or a track on a disabled window, is refused.
  if (current() || !IsWindowEnabled(ref.window)) return false;
  const ScrollRange* range = scrollRangeOf(ref);
  if (!range) return false;
  const ScrollLayout l = screenLayoutOf(ref);
  const ScrollPart part = scrollPartAt(l, *range, screen);
  if (part == ScrollPart::None) return false;
  ScrollTrack t;
  t.ref = ref;
  t.part = part;
  t.layoutStart = l.start();
  t.thumbStart = thumbStartFor(l, *range, range->pos);
  // The cursor's distance from the thumb's start, kept so the thumb does not jump to the cursor
  // when dragged.
  t.grabOffset = l.along(screen) - t.thumbStart;
  t.trackPos = range->pos;
  current() = t;
  SetCapture(ref.window);
  redrawScrollBar(ref);
  if (part != ScrollPart::Thumb) {
    sendScrollNotification(ref, stepCode(part), 0);
    // The repeat starts only if handling the first step left the track and the window in place.
    if (current() && IsWindow(ref.window)) SetTimer(ref.window, kRepeatTimerId, kScrollFirstRepeatDelay, repeatStep);
  }
  return true;
}

bool scrollTrackMouse(HWND window, UINT message, POINT screen) {
  auto& t = current();
  if (!t || t->ref.window != window) return false;
  // If the capture went elsewhere, the track ends with its notifications.
  if (GetCapture() != window) {
    endTrack(true);
    return true;
  }
  switch (message) {
    case WM_MOUSEMOVE:
      if (t->part == ScrollPart::Thumb) {
        followThumb(*t, screen);
      } else {
        const bool over = partUnder(t->ref, screen) == t->part;
        if (over != t->over) {
          t->over = over;
          redrawScrollBar(t->ref);
        }
      }
      return true;
    case WM_LBUTTONUP:
      if (t->part == ScrollPart::Thumb) followThumb(*t, screen);
      endTrack(true);
      return true;
    case WM_LBUTTONDOWN:
    // Further presses during a track are swallowed.
    case WM_LBUTTONDBLCLK: return true;
    default: return false;
  }
}

void cancelScrollTrack(HWND window) {
  if (current() && current()->ref.window == window) endTrack(true);
}

const ScrollTrack* activeScrollTrack() {
  const auto& t = current();
  return t ? &*t : nullptr;
}

}  // namespace win16
