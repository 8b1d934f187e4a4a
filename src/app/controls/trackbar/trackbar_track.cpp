/*
 * Turns mouse presses into tracking. BeginTrack captures the mouse and records the pressed part,
 * ContinueTrack follows moves and timer ticks, and EndTrack releases the mouse and reports the
 * end. Every report reaches the parent as WM_HSCROLL through NotifyScroll.
 */
#include "trackbar_track.h"

#include "controls/control_messages.h"
#include "trackbar_geometry.h"
#include "win16/user.h"

using namespace win16;

namespace {

constexpr UINT kRepeatTimer = 1;
constexpr UINT kRepeatPeriod = 500;

bool IsPagePart(std::int16_t part) { return part == kPartPageUp || part == kPartPageDown; }

}  // namespace

void NotifyScroll(const TrackbarData& t, WPARAM code, std::int32_t value) {
  SendMessage(GetParent(t.window), WM_HSCROLL, code, MAKELPARAM(static_cast<WORD>(value), t.window.value()));
}

void BeginTrack(TrackbarData& t, POINT point) {
  if (t.flags & TRKF_EMPTY) return;
  const std::int16_t part = TrackbarHitTest(t, point);
  if (part == kPartNone) return;
  HideCaret(t.window);
  SetCapture(t.window);
  t.pressedPart = part;
  t.dragPosition = -1;
  // Page parts repeat every 500 ms, since each WM_TIMER calls ContinueTrack again.
  if (IsPagePart(part)) t.repeatTimer = SetTimer(t.window, kRepeatTimer, kRepeatPeriod, nullptr);
  ContinueTrack(t, point);
}

void ContinueTrack(TrackbarData& t, POINT point) {
  if (t.pressedPart == kPartThumb) {
    const std::int32_t p = PixelToPosition(t, point.x);
    if (p == t.dragPosition) return;
    t.dragPosition = p;
    MoveThumb(t, p);
    NotifyScroll(t, SB_THUMBTRACK, p);
    return;
  }
  // A page part reports only while the cursor is still over it, and its part number is sent as the
  // scroll code.
  if (IsPagePart(t.pressedPart) && TrackbarHitTest(t, point) == t.pressedPart)
    NotifyScroll(t, static_cast<WPARAM>(t.pressedPart), 0);
}

void EndTrack(TrackbarData& t) {
  if (GetCapture() != t.window) return;
  ReleaseCapture();
  if (t.pressedPart == kPartThumb) NotifyScroll(t, SB_THUMBPOSITION, t.dragPosition);
  if (t.repeatTimer) {
    KillTimer(t.window, kRepeatTimer);
    t.repeatTimer = 0;
  }
  NotifyScroll(t, SB_ENDSCROLL, 0);
  ShowCaret(t.window);
  // Cleared before the redraw so the thumb is drawn ungreyed, at whatever position holds once the
  // parent has answered the reports above.
  t.pressedPart = kNoPart;
  MoveThumb(t, t.position);
}

int ScrollCodeOfKey(WPARAM key) {
  switch (key) {
    case VK_PRIOR: return SB_PAGEUP;
    case VK_NEXT: return SB_PAGEDOWN;
    case VK_END: return SB_BOTTOM;
    case VK_HOME: return SB_TOP;
    case VK_LEFT:
    case VK_UP: return SB_LINEUP;
    case VK_RIGHT:
    case VK_DOWN: return SB_LINEDOWN;
    default: return -1;
  }
}
