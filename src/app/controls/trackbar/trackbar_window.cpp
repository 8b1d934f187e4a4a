/*
 * The trackbar's window procedure. WM_CREATE takes the shared dither brush, the thumb bitmap and
 * the per-window data, then lays out the channel. Later messages find that data through
 * TrackbarDataOf and go to DefWindowProc when there is none. Numbers from WM_USER up go to
 * AnswerTrackbarMessage, whose setters end in FinishChange. Mouse messages drive the tracking
 * functions, and painting, erasing and the focus caret are handled here.
 */
#include "trackbar_window.h"

#include <cstdint>

#include "controls/control_messages.h"
#include "controls/shared/control_shared.h"
#include "trackbar_data.h"
#include "trackbar_geometry.h"
#include "trackbar_paint.h"
#include "trackbar_ticks.h"
#include "trackbar_track.h"
#include "win16/gdi.h"
#include "win16/user.h"

using namespace win16;

namespace {

constexpr UINT kCtlColorScrollbar = 3;  // CTLCOLOR_SCROLLBAR
constexpr LRESULT kWantArrows = 1;      // DLGC_WANTARROWS
constexpr int kCaretWidth = 3;
constexpr int kCaretHeight = 13;
// The grey caret, by its bitmap handle.
const HBITMAP kGreyCaret{WORD{1}};
// When the thumb bitmap cannot be made the thumb keeps the built-in image's size.
constexpr int kBuiltInThumbWidth = 9;
constexpr int kBuiltInThumbHeight = 20;

POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }
std::int32_t LongOf(LPARAM lParam) { return static_cast<std::int32_t>(lParam); }
// These take 16-bit unsigned halves, so SETRANGE and SETSELECTION can only carry 0 to 65535,
// unlike the 32-bit SETMIN, SETMAX and single selection ends.
int LowOf(LPARAM lParam) { return LOWORD(static_cast<std::uintptr_t>(lParam)); }
int HighOf(LPARAM lParam) { return HIWORD(static_cast<std::uintptr_t>(lParam)); }

LRESULT OnCreate(HWND window) {
  // Returning -1 makes the creation fail; a brush taken before a later failure is given back so
  // its acquire and release stay paired.
  if (!AcquireDitherBrush()) return -1;
  TrackbarData* t = CreateTrackbarData(window);
  if (!t) {
    ReleaseDitherBrush();
    return -1;
  }
  // Without the bitmap the trackbar still works; its thumb keeps the default size.
  static_cast<void>(AcquireThumbBitmap());
  BITMAP thumb;
  if (controlShared.thumbBitmap && GetObject(controlShared.thumbBitmap, sizeof thumb, &thumb)) {
    // This is a quarter of the bitmap's width, since the bitmap holds four thumb images: 36 pixels
    // wide gives a 9-pixel thumb.
    t->thumbWidth = static_cast<std::int16_t>(thumb.bmWidth / 4);
    t->thumbHeight = static_cast<std::int16_t>(thumb.bmHeight);
  } else {
    t->thumbWidth = kBuiltInThumbWidth;
    t->thumbHeight = kBuiltInThumbHeight;
  }
  return 0;
}

void OnSize(TrackbarData& t) {
  LayOutChannel(t);
  InvalidateRect(t.window, nullptr, TRUE);
  // MoveThumb recomputes the thumb rectangle against the new channel.
  MoveThumb(t, t.position);
}

void OnDestroy(HWND window, TrackbarData& t) {
  // The tick table is freed while the data holding its handle still exists.
  ClearTicks(t);
  ReleaseTrackbarData(window);
  ReleaseDitherBrush();
  ReleaseThumbBitmap();
}

LRESULT OnEraseBackground(const TrackbarData& t, HDC dc) {
  // The parent picks the background brush as for a scroll bar; with no brush the answer is 1 and
  // nothing is painted.
  const auto answer =
      SendMessage(GetParent(t.window), WM_CTLCOLOR, dc.param(), MAKELPARAM(t.window.value(), kCtlColorScrollbar));
  const HBRUSH brush = HBRUSH::fromParam(static_cast<std::uintptr_t>(answer));
  if (!brush) return 1;
  RECT client;
  GetClientRect(t.window, &client);
  FillRect(dc, &client, brush);
  return 0;
}

// The end of every message that sets something: the position back in the range, and with
// `redraw` the whole trackbar again.
void FinishChange(TrackbarData& t, WPARAM redraw) {
  // Keeps the position inside a range that has just changed: position 80 followed by SETMAX 50
  // leaves 50.
  if (t.position > t.rangeMax) t.position = t.rangeMax;
  if (t.position < t.rangeMin) t.position = t.rangeMin;
  if (!redraw) return;
  InvalidateRect(t.window, nullptr, TRUE);
  MoveThumb(t, t.position);
}

void SetPosition(TrackbarData& t, WPARAM redraw, std::int32_t p) {
  // A move that changes the thumb's pixel redraws at once through MoveThumb, which clamps the
  // value; otherwise only the clamped value is stored.
  if (redraw && PositionToPixel(t, p) != PositionToPixel(t, t.position)) {
    MoveThumb(t, p);
    return;
  }
  t.position = p > t.rangeMax ? t.rangeMax : p < t.rangeMin ? t.rangeMin : p;
}

// The trackbar's own messages; false for a number that is not one of them.
bool AnswerTrackbarMessage(TrackbarData& t, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& answer) {
  std::int32_t tick = 0;
  answer = 0;
  switch (message) {
    case TRKM_GETPOSITION: answer = t.position; return true;
    case TRKM_GETMIN: answer = t.rangeMin; return true;
    case TRKM_GETMAX: answer = t.rangeMax; return true;
    // wParam is read as a signed 16-bit index, and -1 answers a missing tick.
    case TRKM_GETTICK: answer = TickAt(t, static_cast<std::int16_t>(wParam), tick) ? tick : -1; return true;
    case TRKM_GETTICKPIXEL:
      answer = TickAt(t, static_cast<std::int16_t>(wParam), tick) ? PositionToPixel(t, tick) : -1;
      return true;
    case TRKM_ADDTICK:
      // A negative position is refused and goes to DefWindowProc; a failed allocation answers 0.
      if (LongOf(lParam) < 0) return false;
      if (!AddTick(t, LongOf(lParam))) return true;
      InvalidateRect(t.window, nullptr, TRUE);
      answer = 1;
      return true;
    case TRKM_SETPOSITION: SetPosition(t, wParam, LongOf(lParam)); return true;
    case TRKM_SETRANGE:
      t.rangeMin = LowOf(lParam);
      t.rangeMax = HighOf(lParam);
      if (GetWindowLong(t.window, GWL_STYLE) & TRKS_AUTOTICKS) MakeAutoTicks(t);
      break;
    case TRKM_SETMIN: t.rangeMin = LongOf(lParam); break;
    case TRKM_SETMAX: t.rangeMax = LongOf(lParam); break;
    case TRKM_CLEARTICKS: ClearTicks(t); break;
    case TRKM_SETSELECTION:
      t.flags |= TRKF_SELECTION;
      t.selStart = LowOf(lParam);
      t.selEnd = HighOf(lParam);
      // An end below the start is raised to the start.
      if (t.selEnd < t.selStart) t.selEnd = t.selStart;
      break;
    case TRKM_SETSELSTART:
      t.flags |= TRKF_SELECTION;
      t.selStart = LongOf(lParam);
      // A cleared selection has -1 ends, so the other end follows the one being set.
      if (t.selStart > t.selEnd || t.selEnd == -1) t.selEnd = t.selStart;
      break;
    case TRKM_SETSELEND:
      t.flags |= TRKF_SELECTION;
      t.selEnd = LongOf(lParam);
      if (t.selEnd < t.selStart || t.selStart == -1) t.selStart = t.selEnd;
      break;
    case TRKM_GETTICKARRAY: answer = reinterpret_cast<LRESULT>(TickArray(t)); return true;
    case TRKM_GETTICKCOUNT: answer = t.tickCount; return true;
    case TRKM_GETSELSTART: answer = t.selStart; return true;
    case TRKM_GETSELEND: answer = t.selEnd; return true;
    case TRKM_CLEARSELECTION:
      t.flags &= static_cast<std::uint8_t>(~TRKF_SELECTION);
      t.selStart = t.selEnd = -1;
      break;
    default: return false;
  }
  // Setters fall through to here, and each setter's wParam serves as its redraw flag; the getters,
  // ADDTICK and SETPOSITION returned above.
  FinishChange(t, wParam);
  return true;
}

}  // namespace

BOOL RegisterTrackbarClass(HINSTANCE instance) {
  return RegisterControlClass(instance, kTrackbarClass, TRACKBARWNDPROC, HBRUSH{});
}

LRESULT TRACKBARWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    if (OnCreate(window) < 0) return -1;
    // Lays out the channel and thumb before the first paint.
    OnSize(*TrackbarDataOf(window));
    return DefWindowProc(window, message, wParam, lParam);
  }
  TrackbarData* t = TrackbarDataOf(window);
  if (!t) return DefWindowProc(window, message, wParam, lParam);
  if (message >= WM_USER) {
    LRESULT answer = 0;
    if (AnswerTrackbarMessage(*t, message, wParam, lParam, answer)) return answer;
    return DefWindowProc(window, message, wParam, lParam);
  }

  switch (message) {
    case WM_SIZE: OnSize(*t); break;
    case WM_DESTROY: OnDestroy(window, *t); break;
    case WM_SETFOCUS:
      CreateCaret(window, kGreyCaret, kCaretWidth, kCaretHeight);
      // The caret sits 3 pixels inside the thumb's corner, where PaintTrackbar also keeps it.
      SetCaretPos(t->thumb.left + 3, t->thumb.top + 3);
      ShowCaret(window);
      break;
    case WM_KILLFOCUS: DestroyCaret(); break;
    case WM_ENABLE: InvalidateRect(window, nullptr, FALSE); break;
    case WM_PAINT: PaintTrackbar(*t, HDC::fromParam(wParam)); return 0;
    case WM_ERASEBKGND: return OnEraseBackground(*t, HDC::fromParam(wParam));
    // Asks the dialog manager to pass arrow keys here instead of moving focus.
    case WM_GETDLGCODE: return kWantArrows;
    case WM_KEYDOWN:
      // Keys only send the scroll code; the thumb itself is not moved here.
      if (const int code = ScrollCodeOfKey(wParam); code >= 0) NotifyScroll(*t, static_cast<WPARAM>(code), 0);
      break;
    case WM_KEYUP:
      // Releasing a trackbar key closes the scroll with SB_ENDSCROLL.
      if (ScrollCodeOfKey(wParam) >= 0) NotifyScroll(*t, SB_ENDSCROLL, 0);
      break;
    case WM_LBUTTONDOWN:
      SetFocus(window);
      BeginTrack(*t, PointOf(lParam));
      break;
    case WM_MOUSEMOVE:
      if (t->pressedPart != kNoPart) ContinueTrack(*t, PointOf(lParam));
      return 0;
    case WM_TIMER: {
      // Timer ticks carry no point, so the cursor's screen position at the message is turned into
      // client coordinates for the page repeat.
      const DWORD pos = GetMessagePos();
      POINT p{GET_X_LPARAM(static_cast<LPARAM>(static_cast<std::int32_t>(pos))),
              GET_Y_LPARAM(static_cast<LPARAM>(static_cast<std::int32_t>(pos)))};
      ScreenToClient(window, &p);
      if (t->pressedPart != kNoPart) ContinueTrack(*t, p);
      return 0;
    }
    case WM_LBUTTONUP: EndTrack(*t); break;
    default: break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}
