/*
 * Implements DeviceContext: choosing the surface that drawing lands on, mapping logical
 * coordinates to surface pixels, building the effective clip region, and turning COLORREFs into
 * pixel values and back. Non-memory DCs draw on the screen framebuffer, seen as a Surface whose
 * format follows whether the display is palettised; memory DCs draw on their selected bitmap.
 * Coordinates go from logical to device through the window and viewport origins, then from device
 * to surface through a window DC's screen origin. Selected objects are held as handles and looked
 * up in the shared GDI state at each use.
 */
#include "dc.h"

#include <unordered_map>

#include "bitmap.h"
#include "brush.h"
#include "display/display.h"
#include "font.h"
#include "gdi_state.h"
#include "palette.h"
#include "pen.h"

namespace win16 {

namespace {
// "No clip region" as a region: every device coordinate a 16-bit system can name.
constexpr RECT kEverywhere{-32768, -32768, 32767, 32767};

// Built afresh at each call from the framebuffer's current size, stride and row-0 pointer.
Surface screenSurface() {
  Framebuffer& fb = display().screen();
  Surface s;
  s.format = fb.isPalettised() ? PixelFormat::Indexed8 : PixelFormat::Rgb32;
  s.width = fb.width();
  s.height = fb.height();
  s.stride = fb.stride();
  s.bits = fb.row(0);
  return s;
}

// A colour counts as bright when its three channels sum to at least 384. RGB(128,128,128) sums to
// exactly 384, so it maps to 1 (white) on a mono surface.
bool isBright(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) >= 384; }
}  // namespace

DeviceContext::DeviceContext(DcKind kind) : kind_(kind) {
  GdiState& g = gdi();
  // A new DC starts with the stock white brush, black pen, system font and default palette; a
  // memory DC also starts on the default bitmap.
  state.brush = HBRUSH(g.stock(WHITE_BRUSH));
  state.pen = HPEN(g.stock(BLACK_PEN));
  state.font = HFONT(g.stock(SYSTEM_FONT));
  state.palette = HPALETTE(g.stock(DEFAULT_PALETTE));
  if (kind == DcKind::Memory) state.bitmap = g.defaultBitmap();
}

Surface DeviceContext::surface() const {
  if (kind_ != DcKind::Memory) return screenSurface();
  const Bitmap* b = bitmap();
  return b ? b->surface() : Surface{};
}

POINT DeviceContext::toSurface(int x, int y) const {
  const POINT o = deviceOffset();
  // Logical x becomes x - windowOrg.x + viewportOrg.x + offset.x. With window origin 10, viewport
  // origin 0 and a window DC at screen x 100, logical x 15 lands on surface x 105.
  return POINT{x - state.windowOrg.x + state.viewportOrg.x + o.x, y - state.windowOrg.y + state.viewportOrg.y + o.y};
}

RECT DeviceContext::toSurface(const RECT& r) const {
  const POINT a = toSurface(r.left, r.top);
  const POINT b = toSurface(r.right, r.bottom);
  return RECT{a.x, a.y, b.x, b.y};
}

RECT DeviceContext::toLogical(const RECT& r) const {
  // Subtracts the surface position of logical (0,0). This inverts toSurface because the mapping is
  // a pure translation.
  const POINT a = toSurface(0, 0);
  return RECT{r.left - a.x, r.top - a.y, r.right - a.x, r.bottom - a.y};
}

Region DeviceContext::clipRegion() const {
  const Surface s = surface();
  // Starts from the whole surface, and window DCs then narrow it to their visible region. The
  // stored clip is kept in device coordinates, so it is shifted by the device offset before the
  // intersection.
  Region r(s.bounds());
  if (kind_ == DcKind::Window) r.intersect(visible);
  if (state.clip) {
    Region c = *state.clip;
    const POINT o = deviceOffset();
    c.offset(o.x, o.y);
    r.intersect(c);
  }
  return r;
}

// Returns the stored clip unshifted, or kEverywhere when none is set. Clip edits therefore
// subtract from or intersect with the full device range, not the surface.
Region DeviceContext::clipInDevice() const { return state.clip ? *state.clip : Region(kEverywhere); }

std::uint32_t DeviceContext::pixelFor(COLORREF color, PixelFormat format) const {
  GdiState& g = gdi();
  // The top byte gives the COLORREF form: 1 is a palette index, 2 is a palette-relative RGB, and
  // anything else is treated as plain RGB.
  const DWORD kind = color >> 24;
  switch (format) {
    case PixelFormat::Mono: return isBright(resolve(color)) ? 1u : 0u;
    case PixelFormat::Rgb32: return rgbToPixel(resolve(color));
    case PixelFormat::Indexed8: {
      const Palette* p = palette();
      // On an 8-bit surface with a palette, an index or a palette-relative RGB goes to the
      // system-palette slot that the palette's entry occupies. Plain RGB, or any colour when there
      // is no palette, takes the nearest static colour.
      if (p && kind == 1) return g.systemPalette.slotOf(*p, LOWORD(color));
      if (p && kind == 2) return g.systemPalette.slotOf(*p, p->nearestEntry(color & 0x00FFFFFFu));
      return g.systemPalette.nearestStatic(color & 0x00FFFFFFu);
    }
  }
  return 0;
}

void DeviceContext::pixelsFor(const COLORREF* colors, std::size_t count, PixelFormat format, std::uint32_t* out) const {
  const Palette* p = format == PixelFormat::Indexed8 ? palette() : nullptr;
  if (!p) {
    for (std::size_t i = 0; i < count; ++i) out[i] = pixelFor(colors[i], format);
    return;
  }
  // The nearest entry to a colour the palette holds is the first entry holding it.
  std::unordered_map<COLORREF, UINT> firstHolding;
  // Walks the entries from last to first so an earlier entry overwrites a later one with the same
  // colour, leaving each colour mapped to its lowest index.
  for (UINT i = static_cast<UINT>(p->entries.size()); i-- > 0;) {
    const PALETTEENTRY& e = p->entries[i];
    firstHolding[RGB(e.peRed, e.peGreen, e.peBlue)] = i;
  }
  GdiState& g = gdi();
  for (std::size_t i = 0; i < count; ++i) {
    // Only palette-relative colours (top byte 2) use the table; misses and other forms fall back
    // to pixelFor.
    const auto found = (colors[i] >> 24) == 2 ? firstHolding.find(colors[i] & 0x00FFFFFFu) : firstHolding.end();
    out[i] = found != firstHolding.end() ? g.systemPalette.slotOf(*p, found->second) : pixelFor(colors[i], format);
  }
}

COLORREF DeviceContext::resolve(COLORREF color) const {
  // Anything other than a palette index simply loses its top byte.
  if ((color >> 24) != 1) return color & 0x00FFFFFFu;
  const Palette* p = palette();
  // A missing or empty palette resolves to black, and an index past the end reads entry 0.
  if (!p || p->entries.empty()) return 0;
  UINT i = LOWORD(color);
  if (i >= p->entries.size()) i = 0;
  const PALETTEENTRY& e = p->entries[i];
  GdiState& g = gdi();
  // An explicit entry names a system-palette slot in peRed, so on a palettised screen it shows
  // that slot's colour.
  if ((e.peFlags & PC_EXPLICIT) && g.systemPalette.isPalettised()) return g.systemPalette.slotColor(e.peRed);
  return RGB(e.peRed, e.peGreen, e.peBlue);
}

COLORREF DeviceContext::colorOf(std::uint32_t pixel, PixelFormat format) {
  switch (format) {
    // Any nonzero mono pixel reads as white.
    case PixelFormat::Mono: return pixel ? RGB(255, 255, 255) : RGB(0, 0, 0);
    case PixelFormat::Indexed8: return gdi().systemPalette.slotColor(static_cast<int>(pixel));
    case PixelFormat::Rgb32: return pixelToRgb(pixel);
  }
  return 0;
}

Brush* DeviceContext::brush() const { return gdi().find<Brush>(state.brush, GdiKind::Brush); }
Pen* DeviceContext::pen() const { return gdi().find<Pen>(state.pen, GdiKind::Pen); }
Font* DeviceContext::font() const { return gdi().find<Font>(state.font, GdiKind::Font); }
Palette* DeviceContext::palette() const { return gdi().find<Palette>(state.palette, GdiKind::Palette); }
Bitmap* DeviceContext::bitmap() const { return gdi().find<Bitmap>(state.bitmap, GdiKind::Bitmap); }

void DeviceContext::markDirty(const RECT& surfaceRect) const {
  // Even an empty area counts as a change: the screen's change count must never miss a write.
  if (drawsOnScreen()) display().screen().markDirty(surfaceRect);
}

}  // namespace win16
