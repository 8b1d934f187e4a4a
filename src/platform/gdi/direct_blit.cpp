/*
 * Draws B,G,R,0 rows on a DC's true-colour surface, either by copying them from the caller's
 * buffer one clip rectangle at a time or by letting a fill callback write straight into the
 * surface when the whole target area is visible. Every draw marks the drawn area dirty. For a
 * screen DC, a DrawnArea records the framebuffer, its change count and the area. StillShown later
 * compares that record against the current state to tell whether a frame is still on screen
 * without drawing it again.
 */
#include "gdi/direct_blit.h"

#include <algorithm>
#include <cstring>

#include "display/display.h"
#include "gdi/dc.h"
#include "gdi/gdi_state.h"
#include "gdi/palette.h"
#include "gdi/region.h"

namespace win16 {

namespace {

RECT surfaceArea(const DeviceContext& dc, int x, int y, int width, int height) {
  const POINT origin = dc.toSurface(x, y);
  return RECT{origin.x, origin.y, origin.x + width, origin.y + height};
}

// The screen and its change count as drawing on the DC leaves them; no screen for bitmaps.
DrawnArea drawnArea(const DeviceContext& dc, const RECT& area) {
  // A bitmap DC gets a null screen, so StillShown rejects it.
  if (!dc.drawsOnScreen()) return DrawnArea{nullptr, 0, area};
  const Framebuffer& screen = display().screen();
  return DrawnArea{&screen, screen.changeCount(), area};
}

// Clip rectangles lie within the surface, so one holding the area keeps every pixel on it.
bool whollyVisible(const DeviceContext& dc, const RECT& area) {
  const Region clip = dc.clipRegion();
  // Only a single clip rectangle that holds the whole area counts; an area split across two
  // adjacent clip rectangles is treated as not wholly visible.
  return std::any_of(clip.rects().begin(), clip.rects().end(), [&](const RECT& c) { return holdsRect(c, area); });
}

}  // namespace

bool BlitBgrxRows(HDC hdc, int x, int y, int width, int height, const BYTE* rows, std::size_t stride) {
  const DeviceContext* dc = gdi().dc(hdc);
  if (!dc || !rows || width <= 0 || height <= 0) return false;
  const Surface ds = dc->surface();
  if (!ds.valid() || ds.format != PixelFormat::Rgb32) return false;
  const RECT dest = surfaceArea(*dc, x, y, width, height);
  const Region clip = dc->clipRegion();
  for (const RECT& c : clip.rects()) {
    // Each rectangle is cut to the destination and to the surface. The source offset follows from
    // it: with dest.left 10 and r.left 12, copying starts 8 bytes into the source row.
    const RECT r{std::max({c.left, dest.left, 0}), std::max({c.top, dest.top, 0}),
                 std::min({c.right, dest.right, ds.width}), std::min({c.bottom, dest.bottom, ds.height})};
    if (r.left >= r.right || r.top >= r.bottom) continue;
    const std::size_t bytes = static_cast<std::size_t>(r.right - r.left) * 4;
    for (int row = r.top; row < r.bottom; ++row)
      std::memcpy(
          ds.row(row) + static_cast<std::size_t>(r.left) * 4,
          rows + static_cast<std::size_t>(row - dest.top) * stride + static_cast<std::size_t>(r.left - dest.left) * 4,
          bytes);
  }
  // Only the part of the destination inside the clip bounds is marked changed.
  dc->markDirty(intersectRects(dest, clip.bounds()));
  return true;
}

InPlace FillBgrxRowsInPlace(HDC hdc, int x, int y, int width, int height, const BgrxRowFill& fill, DrawnArea& drawn) {
  const DeviceContext* dc = gdi().dc(hdc);
  if (!dc || width <= 0 || height <= 0) return InPlace::Unavailable;
  const Surface ds = dc->surface();
  if (!ds.valid() || ds.format != PixelFormat::Rgb32) return InPlace::Unavailable;
  const RECT dest = surfaceArea(*dc, x, y, width, height);
  if (!whollyVisible(*dc, dest)) return InPlace::Unavailable;
  // A fill that runs a little past its last row's end must still land inside the surface.
  const std::size_t lastRowEnd =
      static_cast<std::size_t>(dest.bottom - 1) * ds.stride + static_cast<std::size_t>(dest.right) * 4;
  // Example: stride 4000, dest.bottom 100 and dest.right 50 give 99*4000+200 = 396200 bytes;
  // adding the 256 slack bytes must stay within stride*height.
  if (lastRowEnd + kInPlaceSlackBytes > ds.stride * static_cast<std::size_t>(ds.height)) return InPlace::Unavailable;
  const bool filled = fill(ds.row(dest.top) + static_cast<std::size_t>(dest.left) * 4, ds.stride);
  // The area is marked changed even when the fill fails, since it may have written some of its
  // rows.
  dc->markDirty(dest);
  drawn = drawnArea(*dc, dest);
  return filled ? InPlace::Drawn : InPlace::Failed;
}

bool StillShown(HDC hdc, int x, int y, int width, int height, DrawnArea& drawn) {
  const DeviceContext* dc = gdi().dc(hdc);
  if (!dc || !dc->drawsOnScreen() || !drawn.screen) return false;
  const RECT dest = surfaceArea(*dc, x, y, width, height);
  // Any drawing on the screen since the record was taken changes the count, and the comparison
  // then fails.
  if (!(drawnArea(*dc, dest) == drawn)) return false;
  dc->markDirty(intersectRects(dest, dc->clipRegion().bounds()));
  // The record is read again after the marking, so `drawn` matches the screen's state as it stands
  // now.
  drawn = drawnArea(*dc, dest);
  return true;
}

std::optional<DrawnArea> WhollyVisibleArea(HDC hdc, int x, int y, int width, int height) {
  const DeviceContext* dc = gdi().dc(hdc);
  if (!dc || width <= 0 || height <= 0) return std::nullopt;
  const RECT area = surfaceArea(*dc, x, y, width, height);
  if (!whollyVisible(*dc, area)) return std::nullopt;
  return drawnArea(*dc, area);
}

std::vector<BYTE> RealizedSlots(HPALETTE palette) {
  const Palette* p = gdi().find<Palette>(palette, GdiKind::Palette);
  // An unknown handle and a palette that was never realised both give an empty vector.
  return p && p->realized ? p->slots : std::vector<BYTE>{};
}

}  // namespace win16
