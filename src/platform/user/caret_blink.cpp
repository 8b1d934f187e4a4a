#include "caret_blink.h"

#include "frame_dc.h"
#include "gdi/display_dc.h"
#include "window_ops.h"

namespace win16 {

// The caret's rectangle on the screen and the part of it its window shows.
struct CaretPlace {
  HWND window;
  RECT screen;
  Region visible;
};

namespace {

std::optional<CaretPlace> caretPlace() {
  const CaretState& c = windowSystem().caret;
  const Window* w = windowOf(c.window);
  if (!w || c.hideCount > 0 || c.width <= 0 || c.height <= 0 || !isVisibleOnScreen(*w)) return std::nullopt;
  const POINT origin = clientOriginOnScreen(*w);
  CaretPlace place;
  place.window = c.window;
  place.screen =
      RECT{origin.x + c.pos.x, origin.y + c.pos.y, origin.x + c.pos.x + c.width, origin.y + c.pos.y + c.height};
  place.visible = visibleRegion(*w, true, (w->style & WS_CLIPCHILDREN) != 0);
  place.visible.intersect(place.screen);
  return place;
}

// A DC on the whole screen that draws only inside `area`.
HDC screenDC(const Region& area) { return createDisplayDC(POINT{0, 0}, area); }

}  // namespace

bool CaretBlink::wantShown(Millis now) const {
  const UINT blink = windowSystem().caret.blinkTime;
  return blink == 0 || ((now - shownSince_) / blink) % 2 == 0;
}

std::optional<Millis> CaretBlink::nextDue() const {
  WindowSystem& ws = windowSystem();
  const UINT blink = ws.caret.blinkTime;
  if (!wasVisible_ || blink == 0 || ws.session().clock().isVirtual()) return std::nullopt;
  const Millis now = ws.now();
  return now + blink - (now - shownSince_) % blink;
}

bool CaretBlink::dispatchDue(Millis now) {
  const std::optional<CaretPlace> place = caretPlace();
  if (!place) {
    wasVisible_ = false;
    erase();
    return false;
  }
  if (!wasVisible_ || place->window != shownWindow_) {
    // A caret that appears starts its blink cycle shown.
    wasVisible_ = true;
    shownWindow_ = place->window;
    shownSince_ = now;
  }
  const bool want = wantShown(now);
  if (drawn() && (!want || place->screen != drawnRect_)) erase();
  if (want && !drawn())
    draw(*place);
  else if (want)
    repair();
  return false;
}

void CaretBlink::repair() {
  ScopedWindowDC dc(screenDC(Region(drawnRect_)));
  // Whatever a window painted over the caret since it was drawn gets the caret again.
  for (Pixel& p : pixels_) {
    if (GetPixel(dc.get(), p.screen.x, p.screen.y) == p.inverted) continue;
    PatBlt(dc.get(), p.screen.x, p.screen.y, 1, 1, DSTINVERT);
    p.inverted = GetPixel(dc.get(), p.screen.x, p.screen.y);
  }
}

void CaretBlink::draw(const CaretPlace& place) {
  if (place.visible.empty()) return;
  ScopedWindowDC dc(screenDC(place.visible));
  InvertRect(dc.get(), &place.screen);
  for (int y = place.screen.top; y < place.screen.bottom; ++y)
    for (int x = place.screen.left; x < place.screen.right; ++x)
      if (place.visible.contains(POINT{x, y})) pixels_.push_back(Pixel{POINT{x, y}, GetPixel(dc.get(), x, y)});
  drawnRect_ = place.screen;
}

void CaretBlink::erase() {
  if (pixels_.empty()) return;
  ScopedWindowDC dc(screenDC(Region(drawnRect_)));
  // A pixel that no longer shows the inverted colour was painted over: the caret is gone there.
  for (const Pixel& p : pixels_)
    if (GetPixel(dc.get(), p.screen.x, p.screen.y) == p.inverted)
      PatBlt(dc.get(), p.screen.x, p.screen.y, 1, 1, DSTINVERT);
  pixels_.clear();
}

}  // namespace win16
