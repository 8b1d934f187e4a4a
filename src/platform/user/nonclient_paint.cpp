/*
 * Paints the parts of a window outside its client area: frame, caption with its system-menu and
 * minimize/maximize boxes, menu bar and window scroll bars. The drawing goes into a window DC
 * whose clip excludes the client area. paintNonClient draws everything from the window's
 * FrameLayout, while paintCaptionBox redraws just one caption box in a given pressed state.
 * frameLooksActive decides between the active and inactive colours and prefers an override kept in
 * the frame state.
 */
#include "nonclient_paint.h"

#include "controls/window_scroll_hooks.h"
#include "frame_dc.h"
#include "frame_layout.h"
#include "frame_state.h"
#include "icon_draw.h"
#include "menu_hooks.h"
#include "win16/gdi.h"
#include "window_dc.h"
#include "window_ops.h"

namespace win16 {

namespace {

// A system colour is named as a brush by its index plus one.
HBRUSH colorBrush(int color) { return HBRUSH(static_cast<WORD>(color + 1)); }

void fill(HDC dc, RECT r, int color) { FillRect(dc, &r, colorBrush(color)); }

void outline(HDC dc, RECT r, int color) { FrameRect(dc, &r, colorBrush(color)); }

// The frame band between the outer line and the inner line, in one colour.
void fillBand(HDC dc, RECT outer, int thickness, int color) {
  // thickness includes the one-pixel outer and inner lines. A frame 4 thick gets a 2-pixel band,
  // and one 2 thick or less gets no band.
  const int band = thickness - 2;
  if (band <= 0) return;
  InflateRect(&outer, -1, -1);
  const RECT inner{outer.left + band, outer.top + band, outer.right - band, outer.bottom - band};
  // The top and bottom strips span the full width, and the side strips cover only the height
  // between them, so no pixel is filled twice.
  fill(dc, RECT{outer.left, outer.top, outer.right, inner.top}, color);
  fill(dc, RECT{outer.left, inner.bottom, outer.right, outer.bottom}, color);
  fill(dc, RECT{outer.left, inner.top, inner.left, inner.bottom}, color);
  fill(dc, RECT{inner.right, inner.top, outer.right, inner.bottom}, color);
}

// The lines across a sizing frame where its corner zones end.
void drawCornerNotches(HDC dc, RECT outer, int thickness) {
  // Example: corner 20 on a window 300 wide puts the top and bottom notches at x = 19 and x = 280,
  // each crossing the full frame thickness.
  const int corner = sizingCornerLength();
  const int w = outer.right, h = outer.bottom;
  for (int x : {corner - 1, w - corner}) {
    fill(dc, RECT{x, 0, x + 1, thickness}, COLOR_WINDOWFRAME);
    fill(dc, RECT{x, h - thickness, x + 1, h}, COLOR_WINDOWFRAME);
  }
  for (int y : {corner - 1, h - corner}) {
    fill(dc, RECT{0, y, thickness, y + 1}, COLOR_WINDOWFRAME);
    fill(dc, RECT{w - thickness, y, w, y + 1}, COLOR_WINDOWFRAME);
  }
}

void drawFrame(HDC dc, const Window& w, const FrameLayout& f, bool active) {
  if (f.edge == FrameLayout::Edge::None) return;
  // Coordinates are relative to the whole window, with the origin at its top-left corner.
  const RECT outer{0, 0, w.windowRect.right - w.windowRect.left, w.windowRect.bottom - w.windowRect.top};
  outline(dc, outer, COLOR_WINDOWFRAME);
  if (f.edge == FrameLayout::Edge::Border) return;
  const int t = f.thickness;
  if (f.edge == FrameLayout::Edge::Sizing) {
    fillBand(dc, outer, t, active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
  } else {
    // A dialog frame wears the caption's colour.
    fillBand(dc, outer, t, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
  }
  // The inner line lies just inside the band, thickness - 1 from each edge.
  outline(dc, RECT{t - 1, t - 1, outer.right - t + 1, outer.bottom - t + 1}, COLOR_WINDOWFRAME);
  if (f.edge == FrameLayout::Edge::Sizing && !w.maximized()) drawCornerNotches(dc, outer, t);
}

// A filled triangle pointing up or down, `rows` high, its tip at (cx, tipY).
void drawTriangle(HDC dc, int cx, int tipY, int rows, bool up) {
  // Row i is 2i+1 pixels wide, so four rows are 1, 3, 5 and 7 wide.
  for (int i = 0; i < rows; ++i) {
    const int y = up ? tipY + i : tipY - i;
    fill(dc, RECT{cx - i, y, cx + i + 1, y + 1}, COLOR_BTNTEXT);
  }
}

void drawBoxGlyph(HDC dc, RECT face, LRESULT box, bool restore, bool pressed) {
  const int shift = pressed ? 1 : 0;
  // A pressed glyph moves one pixel down and to the right.
  const int cx = (face.left + face.right - 1) / 2 + shift;
  const int cy = (face.top + face.bottom - 1) / 2 + shift;
  // Minimize points down from below the centre, and maximize points up from above it. Restore
  // shows both triangles, three rows each.
  if (box == HTMINBUTTON) {
    drawTriangle(dc, cx, cy + 2, 4, false);
  } else if (!restore) {
    drawTriangle(dc, cx, cy - 2, 4, true);
  } else {
    drawTriangle(dc, cx, cy - 5, 3, true);
    drawTriangle(dc, cx, cy + 5, 3, false);
  }
}

// A caption box: the line that parts it from the caption, then a raised (or pushed) button.
void drawCaptionBox(HDC dc, RECT box, LRESULT which, bool restore, bool pressed) {
  fill(dc, RECT{box.left, box.top, box.left + 1, box.bottom}, COLOR_WINDOWFRAME);
  RECT face{box.left + 1, box.top, box.right, box.bottom};
  fill(dc, face, COLOR_BTNFACE);
  // Pressed shows a shadow on the top and left only. Raised shows a highlight on the top and left
  // and a two-pixel shadow on the bottom and right.
  if (pressed) {
    fill(dc, RECT{face.left, face.top, face.right, face.top + 1}, COLOR_BTNSHADOW);
    fill(dc, RECT{face.left, face.top, face.left + 1, face.bottom}, COLOR_BTNSHADOW);
  } else {
    fill(dc, RECT{face.left, face.top, face.right - 1, face.top + 1}, COLOR_BTNHIGHLIGHT);
    fill(dc, RECT{face.left, face.top, face.left + 1, face.bottom - 1}, COLOR_BTNHIGHLIGHT);
    fill(dc, RECT{face.left + 1, face.bottom - 2, face.right, face.bottom}, COLOR_BTNSHADOW);
    fill(dc, RECT{face.right - 2, face.top + 1, face.right, face.bottom}, COLOR_BTNSHADOW);
  }
  drawBoxGlyph(dc, face, which, restore, pressed);
}

// The system-menu box: a bar with a shadow, shorter for child windows.
void drawSystemMenuBox(HDC dc, RECT box, bool child) {
  fill(dc, RECT{box.left, box.top, box.right - 1, box.bottom}, COLOR_BTNFACE);
  fill(dc, RECT{box.right - 1, box.top, box.right, box.bottom}, COLOR_WINDOWFRAME);
  const int barWidth = child ? 9 : 13;
  const int barHeight = 4;
  // The bar is centred in the box without its one-pixel right line. The shadow is drawn first,
  // offset by one, so the bar covers all but its lower-right edge.
  const int left = box.left + (box.right - 1 - box.left - barWidth) / 2;
  const int top = box.top + (box.bottom - box.top - barHeight) / 2;
  const RECT bar{left, top, left + barWidth, top + barHeight};
  fill(dc, offsetRect(bar, 1, 1), COLOR_BTNSHADOW);
  fill(dc, bar, COLOR_BTNHIGHLIGHT);
  outline(dc, bar, COLOR_WINDOWFRAME);
}

void drawTitle(HDC dc, const Window& w, RECT area, bool active) {
  fill(dc, area, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
  if (w.text.empty() || area.right <= area.left) return;
  const HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  const int textWidth = LOWORD(GetTextExtent(dc, w.text.c_str(), static_cast<int>(w.text.size())));
  // A title too long for the bar starts at its left end rather than losing both ends.
  const UINT align = textWidth > area.right - area.left ? DT_LEFT : DT_CENTER;
  DrawText(dc, w.text.c_str(), static_cast<int>(w.text.size()), &area,
           align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, oldFont);
}

void drawCaption(HDC dc, Window& w, const FrameLayout& f, bool active) {
  const int line = GetSystemMetrics(SM_CYBORDER);
  fill(dc, RECT{f.caption.left, f.caption.bottom, f.caption.right, f.caption.bottom + line}, COLOR_WINDOWFRAME);
  if (!isEmptyRect(f.systemMenu)) drawSystemMenuBox(dc, f.systemMenu, w.isChild());
  const FrameState& state = frameState();
  // A box is drawn pushed only while a button track for this window and this box is under way and
  // marked pressed.
  auto pressed = [&](LRESULT box) {
    return state.track && state.track->window == w.handle && state.track->kind == FrameTrack::Kind::Button &&
           state.track->hit == box && state.track->pressed;
  };
  // A maximized window's maximize box shows the restore glyph.
  if (!isEmptyRect(f.maximizeBox)) drawCaptionBox(dc, f.maximizeBox, HTMAXBUTTON, w.maximized(), pressed(HTMAXBUTTON));
  if (!isEmptyRect(f.minimizeBox)) drawCaptionBox(dc, f.minimizeBox, HTMINBUTTON, false, pressed(HTMINBUTTON));
  drawTitle(dc, w, f.title, active);
}

// A DC on the whole window that leaves the client area alone.
HDC frameDC(Window& w) {
  const HDC dc = acquireWindowDC(w, false, nullptr);
  if (!w.minimized()) {
    const RECT c = offsetRect(w.clientRect, -w.windowRect.left, -w.windowRect.top);
    ExcludeClipRect(dc, c.left, c.top, c.right, c.bottom);
  }
  return dc;
}

}  // namespace

bool frameLooksActive(const Window& w) {
  const FrameState& state = frameState();
  // An entry in ncActive wins. Otherwise only the active top-level window looks active.
  if (auto it = state.ncActive.find(w.handle.value()); it != state.ncActive.end()) return it->second;
  return isTopLevel(w) && windowSystem().active == w.handle;
}

void paintNonClient(Window& w) {
  if (!isVisibleOnScreen(w)) return;
  if (w.minimized()) {
    paintMinimizedWindow(w);
    return;
  }
  const FrameLayout f = frameLayout(w);
  // Most child windows (controls) have nothing outside their client area.
  const bool scrollBars = (w.style & (WS_VSCROLL | WS_HSCROLL)) != 0;
  // A window with nothing to draw returns before a DC is acquired.
  if (f.edge == FrameLayout::Edge::None && !f.captioned && isEmptyRect(f.menuBar) && !scrollBars) return;
  const bool active = frameLooksActive(w);
  ScopedWindowDC dc(frameDC(w));
  drawFrame(dc.get(), w, f, active);
  if (f.captioned) drawCaption(dc.get(), w, f, active);
  if (!isEmptyRect(f.menuBar)) paintMenuBar(w, dc.get(), f.menuBar);
  if (scrollBars) paintWindowScrollBars(w, dc.get());
}

void paintCaptionBox(Window& w, LRESULT box, bool pressed) {
  if (!isVisibleOnScreen(w) || w.minimized()) return;
  const FrameLayout f = frameLayout(w);
  // Any box other than HTMINBUTTON is taken as the maximize box.
  const RECT r = box == HTMINBUTTON ? f.minimizeBox : f.maximizeBox;
  if (isEmptyRect(r)) return;
  ScopedWindowDC dc(frameDC(w));
  drawCaptionBox(dc.get(), r, box, box == HTMAXBUTTON && w.maximized(), pressed);
}

// The menu-bar versions draw the child-sized system box and a restore box that is never drawn
// pressed.
void drawMenuBarSystemBox(HDC dc, RECT box) { drawSystemMenuBox(dc, box, true); }
void drawMenuBarRestoreBox(HDC dc, RECT box) { drawCaptionBox(dc, box, HTMAXBUTTON, true, false); }

}  // namespace win16
