// SelectObject, DeleteObject, GetObject, GetStockObject and UnrealizeObject over the one handle
// space of GDI objects.
#include <algorithm>
#include <cstring>
#include <utility>

#include "bitmap.h"
#include "brush.h"
#include "font.h"
#include "gdi_state.h"
#include "palette.h"
#include "pen.h"
#include "region_object.h"
#include "win16/gdi.h"

namespace win16 {

namespace {
// Without a buffer this returns the object's full size, so callers can size a buffer first.
// Otherwise it copies count bytes clamped to [0, sizeof(T)]: a count of 3 copies only the first 3
// bytes, and a count past the size copies the whole value.
template <class T>
int copyOut(const T& value, int count, void* buffer) {
  if (!buffer) return static_cast<int>(sizeof(T));
  const int n = std::clamp(count, 0, static_cast<int>(sizeof(T)));
  std::memcpy(buffer, &value, static_cast<std::size_t>(n));
  return n;
}

// Only memory DCs take bitmaps. The selectedInto back-link is what refuses a bitmap already shown
// in another DC. The previous bitmap's link is cleared before the new one is set, so reselecting
// the same bitmap into the same DC leaves it linked. Returns the previous bitmap handle.
HGDIOBJ selectBitmap(HDC hdc, DeviceContext& dc, HBITMAP h, Bitmap& bitmap) {
  GdiState& g = gdi();
  if (dc.kind() != DcKind::Memory) return HGDIOBJ{};
  // A bitmap shows in one memory DC at a time; the 1x1 default belongs to all of them.
  if (h != g.defaultBitmap() && bitmap.selectedInto && bitmap.selectedInto != hdc) return HGDIOBJ{};
  const HBITMAP previous = dc.state.bitmap;
  if (Bitmap* old = dc.bitmap(); old && previous != g.defaultBitmap()) old->selectedInto = HDC{};
  dc.state.bitmap = h;
  if (h != g.defaultBitmap()) bitmap.selectedInto = hdc;
  return previous;
}
}  // namespace

// Relies on the rectangles being disjoint, as Region's operations keep them, so their areas add
// without overlap. The region is simple exactly when that sum fills the bounding box. long long
// keeps each product from overflowing.
int regionType(const Region& r) {
  if (r.empty()) return NULLREGION;
  const RECT b = r.bounds();
  long long area = 0;
  for (const RECT& x : r.rects()) area += static_cast<long long>(x.right - x.left) * (x.bottom - x.top);
  return area == static_cast<long long>(b.right - b.left) * (b.bottom - b.top) ? SIMPLEREGION : COMPLEXREGION;
}

HGDIOBJ GetStockObject(int index) { return gdi().stock(index); }

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  GdiState& g = gdi();
  DeviceContext* dc = g.dc(hdc);
  GdiObject* o = g.objects.find(object);
  if (!dc || !o) return HGDIOBJ{};
  DcState& s = dc->state;
  switch (o->kind()) {
    // Brush, pen and font selection only swap the handle in the DC state and return the old one;
    // nothing is realised here.
    case GdiKind::Brush: return std::exchange(s.brush, HBRUSH(object));
    case GdiKind::Pen: return std::exchange(s.pen, HPEN(object));
    case GdiKind::Font: return std::exchange(s.font, HFONT(object));
    case GdiKind::Bitmap: return selectBitmap(hdc, *dc, HBITMAP(object), static_cast<Bitmap&>(*o));
    // For regions the value returned is SelectClipRgn's region type carried in the handle, not a
    // previous handle.
    case GdiKind::Region: return HGDIOBJ(static_cast<WORD>(SelectClipRgn(hdc, HRGN(object))));
    case GdiKind::Palette: return HGDIOBJ{};  // palettes go through SelectPalette
  }
  return HGDIOBJ{};
}

BOOL DeleteObject(HGDIOBJ object) {
  GdiState& g = gdi();
  GdiObject* o = g.objects.find(object);
  if (!o) return FALSE;
  // Success is reported without erasing, so stock handles stay valid for later GetStockObject
  // calls.
  if (o->isStock()) return TRUE;  // stock objects belong to the system and stay
  // An object still selected into a DC cannot be deleted; the caller must select it out first.
  if (g.isSelected(object)) return FALSE;
  // A palette's handle value is the owner under which RealizePalette claimed hardware slots, so
  // those slots are freed before the object goes.
  if (o->kind() == GdiKind::Palette) g.systemPalette.release(object.value());
  g.objects.erase(object);
  return TRUE;
}

int GetObject(HGDIOBJ object, int count, void* buffer) {
  GdiObject* o = gdi().objects.find(object);
  if (!o || count < 0) return 0;
  switch (o->kind()) {
    case GdiKind::Brush: return copyOut(static_cast<Brush&>(*o).logBrush(), count, buffer);
    case GdiKind::Pen: return copyOut(static_cast<Pen&>(*o).logPen(), count, buffer);
    case GdiKind::Font: return copyOut(static_cast<Font&>(*o).logFont, count, buffer);
    // A palette reports only its entry count, as a WORD.
    case GdiKind::Palette: return copyOut(static_cast<WORD>(static_cast<Palette&>(*o).entries.size()), count, buffer);
    case GdiKind::Bitmap: {
      const Bitmap& b = static_cast<Bitmap&>(*o);
      BITMAP bm;
      bm.bmWidth = b.width();
      bm.bmHeight = b.height();
      bm.bmWidthBytes = b.widthBytes();
      bm.bmPlanes = 1;
      bm.bmBitsPixel = static_cast<BYTE>(reportedBits(b.format()));
      return copyOut(bm, count, buffer);
    }
    // Regions have no GetObject data, so the call returns 0, as for an unknown handle.
    case GdiKind::Region: return 0;
  }
  return 0;
}

BOOL UnrealizeObject(HGDIOBJ object) {
  GdiObject* o = gdi().objects.find(object);
  if (!o) return FALSE;
  // A palette maps afresh at its next realisation; brushes are realised at each use anyway.
  if (o->kind() == GdiKind::Palette && !o->isStock()) static_cast<Palette&>(*o).realized = false;
  return TRUE;
}

}  // namespace win16
