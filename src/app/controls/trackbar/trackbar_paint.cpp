/*
 * Paints the trackbar into the given DC or a BeginPaint one, held in paintDC for the helpers. The
 * thumb is drawn first, then its rectangle is clipped out so the channel drawn after cannot cover
 * it. paintDC is cleared once painting ends.
 */
#include "trackbar_paint.h"

#include "controls/shared/control_shared.h"
#include "program/scope_guards.h"
#include "trackbar_geometry.h"
#include "win16/gdi.h"
#include "win16/user.h"

using namespace win16;

namespace {

// The images in the thumb bitmap: normal at 0, greyed at one thumb width; the masks follow.
void DrawThumb(const TrackbarData& t) {
  if (!controlShared.thumbBitmap) return;
  const HDC memory = CreateCompatibleDC(t.paintDC);
  if (!memory) return;
  {
    const SelectedObject selected(memory, controlShared.thumbBitmap);
    const bool greyed = t.pressedPart == kPartThumb || !IsWindowEnabled(t.window);
    const int offset = greyed ? t.thumbWidth : 0;
    // This equals thumb.top, which MoveThumb sets 3 pixels above the channel.
    const int y = t.channel.top - 3;
    // The mask is ANDed in first and the image ORed over it, so the background shows around the
    // thumb's shape.
    BitBlt(t.paintDC, t.thumb.left, y, t.thumbWidth, t.thumbHeight, memory, 2 * t.thumbWidth + offset, 0, SRCAND);
    BitBlt(t.paintDC, t.thumb.left, y, t.thumbWidth, t.thumbHeight, memory, offset, 0, SRCPAINT);
  }
  DeleteDC(memory);  // the shared bitmap is no longer selected in it
}

void DrawChannel(const TrackbarData& t) {
  const HDC dc = t.paintDC;
  const int l = t.channel.left;
  const int top = t.channel.top;
  const int r = t.channel.right;
  const int b = t.channel.bottom;
  const int w = t.channelWidth;
  const COLORREF frame = controlShared.sysColors[kFrameColor];
  // The frame goes on the top row, the next-to-bottom row and both sides; the bottom row is
  // highlight and the row under the top is shadow.
  FillSolid(dc, l, top, w, 1, frame);
  FillSolid(dc, l, b - 2, w, 1, frame);
  FillSolid(dc, l, top, 1, b - top - 1, frame);
  FillSolid(dc, r - 1, top, 1, b - top - 1, frame);
  FillSolid(dc, l, b - 1, w, 1, controlShared.sysColors[kHighlightColor]);
  FillSolid(dc, l + 1, top + 1, w - 2, 1, controlShared.sysColors[kShadowColor]);
  if (controlShared.ditherBrush) {
    const SelectedObject selected(dc, controlShared.ditherBrush);
    if (selected.previous()) PatBlt(dc, l + 1, top + 2, w - 2, b - top - 4, PATCOPY);
  }
  // The selection gets bars at both ends in button-text colour, filled with highlight when a pixel
  // lies between them: x1 = 20 and x2 = 22 fill x = 21.
  if ((t.flags & TRKF_SELECTION) && t.selStart <= t.selEnd && t.rangeMin < t.selEnd) {
    const int x1 = PositionToPixel(t, t.selStart);
    const int x2 = PositionToPixel(t, t.selEnd);
    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    FillSolid(dc, x1, top + 1, 1, b - top - 2, text);
    FillSolid(dc, x2, top + 1, 1, b - top - 2, text);
    if (x2 >= x1 + 2)
      FillSolid(dc, x1 + 1, top + 1, x2 - x1 - 1, b - top - 3, controlShared.sysColors[kHighlightColor]);
  }
}

}  // namespace

void PaintTrackbar(TrackbarData& t, HDC given) {
  PAINTSTRUCT ps;
  t.paintDC = given ? given : BeginPaint(t.window, &ps);
  CheckSysColors();
  DrawThumb(t);
  ExcludeClipRect(t.paintDC, t.thumb.left, t.thumb.top, t.thumb.right, t.thumb.bottom);
  DrawChannel(t);
  // The focus caret follows the thumb, 3 pixels inside its corner.
  if (GetFocus() == t.window) SetCaretPos(t.thumb.left + 3, t.thumb.top + 3);
  if (!given) EndPaint(t.window, &ps);
  t.paintDC = HDC{};
}
