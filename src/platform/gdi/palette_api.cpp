// Palette entry points: creation, selection, realisation and colour matching.
#include <algorithm>
#include <utility>

#include "display/display.h"
#include "gdi_state.h"
#include "palette.h"
#include "win16/gdi.h"

namespace win16 {

namespace {
// Gives null when the handle is not found as a palette, and every entry point below treats that as
// failure.
Palette* findPalette(HPALETTE h) { return gdi().find<Palette>(h, GdiKind::Palette); }
}  // namespace

HPALETTE CreatePalette(const LOGPALETTE* palette) {
  // Only a LOGPALETTE of version 0x300 with at least one entry is accepted. The entries are copied
  // into the vector, so the caller's structure need not outlive the call.
  if (!palette || palette->palVersion != 0x300 || palette->palNumEntries == 0) return HPALETTE{};
  std::vector<PALETTEENTRY> entries(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  return HPALETTE(gdi().add(std::make_unique<Palette>(std::move(entries))));
}

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground) {
  GdiState& g = gdi();
  DeviceContext* dc = g.dc(hdc);
  if (!dc || !findPalette(palette)) return HPALETTE{};
  // Selection only records the handle and the background flag; nothing is mapped until
  // RealizePalette.
  const HPALETTE previous = std::exchange(dc->state.palette, palette);
  dc->state.paletteBackground = forceBackground != FALSE;
  return previous;
}

UINT RealizePalette(HDC hdc) {
  GdiState& g = gdi();
  DeviceContext* dc = g.dc(hdc);
  if (!dc) return 0;
  Palette* p = dc->palette();
  if (!p || p->isStock()) return 0;
  // The selected palette's handle value becomes the owner of the slots it claims, which lets
  // DeleteObject release them by handle.
  const SystemPalette::Result r = g.systemPalette.realize(*p, dc->state.palette.value(), dc->state.paletteBackground);
  // The hook fires only when hardware colours changed, not when slot assignments alone moved.
  if (r.changed && g.hooks.systemPaletteChanged) g.hooks.systemPaletteChanged(hdc);
  return r.mapped;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
  const Palette* p = findPalette(palette);
  if (!p) return 0;
  if (!entries) return static_cast<UINT>(p->entries.size());
  if (start >= p->entries.size()) return 0;
  // Clamped to what remains: with 16 entries, start 10 and count 20, 6 entries are copied.
  const UINT n = std::min<UINT>(count, static_cast<UINT>(p->entries.size()) - start);
  std::copy_n(p->entries.begin() + start, n, entries);
  return n;
}

UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
  Palette* p = findPalette(palette);
  if (!p || !entries || p->isStock() || start >= p->entries.size()) return 0;
  const UINT n = std::min<UINT>(count, static_cast<UINT>(p->entries.size()) - start);
  std::copy_n(entries, n, p->entries.begin() + start);
  // Clearing realized makes slotOf match against the new colours until the next realisation. The
  // cached search also stops matching, because its stored entries differ.
  p->realized = false;
  return n;
}

UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, PALETTEENTRY* entries) {
  GdiState& g = gdi();
  if (!g.dc(hdc) || !g.systemPalette.isPalettised()) return 0;
  // Without a buffer, the full system palette size is reported.
  if (!entries) return 256;
  if (start >= 256) return 0;
  const UINT n = std::min<UINT>(count, 256 - start);
  for (UINT i = 0; i < n; ++i) {
    const COLORREF c = g.systemPalette.slotColor(static_cast<int>(start + i));
    // Flags are always returned as 0.
    entries[i] = PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), 0};
  }
  return n;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
  const Palette* p = findPalette(palette);
  // A missing palette gives 0, the same result as a match at entry 0.
  return p ? p->nearestEntry(color & 0x00FFFFFFu) : 0;
}

COLORREF GetNearestColor(HDC hdc, COLORREF color) {
  const DeviceContext* dc = gdi().dc(hdc);
  if (!dc) return 0xFFFFFFFF;
  // The colour is turned into the DC's pixel value and back, giving the colour the device would
  // actually show. An unknown DC gives 0xFFFFFFFF.
  return dc->colorOf(dc->pixelFor(color));
}

}  // namespace win16
