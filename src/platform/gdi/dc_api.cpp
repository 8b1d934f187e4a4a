// Device-context entry points: creation, saved states, attributes, origins and clipping.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "bitmap.h"
#include "display/display.h"
#include "draw.h"
#include "gdi_state.h"
#include "region_object.h"
#include "win16/gdi.h"

namespace win16 {

namespace {

// Logical to device coordinates (before the window system's origin).
RECT toDevice(const DeviceContext& dc, const RECT& r) {
  // Adds viewportOrg - windowOrg to every edge. This is the shift toSurface applies, minus a
  // window DC's screen origin, which matches the space state.clip is stored in.
  const int dx = dc.state.viewportOrg.x - dc.state.windowOrg.x;
  const int dy = dc.state.viewportOrg.y - dc.state.windowOrg.y;
  return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// Puts back objects that were deleted while a saved state named them.
void repairState(DcState& s, DcKind kind) {
  // Each handle is checked only for existence under its kind. A brush, pen, font or palette that
  // no longer resolves is replaced by the stock object a new DC starts with. Only memory DCs fall
  // back to the default bitmap.
  GdiState& g = gdi();
  if (!g.find<GdiObject>(s.brush, GdiKind::Brush)) s.brush = HBRUSH(g.stock(WHITE_BRUSH));
  if (!g.find<GdiObject>(s.pen, GdiKind::Pen)) s.pen = HPEN(g.stock(BLACK_PEN));
  if (!g.find<GdiObject>(s.font, GdiKind::Font)) s.font = HFONT(g.stock(SYSTEM_FONT));
  if (!g.find<GdiObject>(s.palette, GdiKind::Palette)) s.palette = HPALETTE(g.stock(DEFAULT_PALETTE));
  if (kind == DcKind::Memory && !g.find<GdiObject>(s.bitmap, GdiKind::Bitmap)) s.bitmap = g.defaultBitmap();
}

// Runs f on the DC the handle names, or returns fallback when it names none; f must return the
// same type as fallback.
template <class T, class F>
T withDc(HDC hdc, T fallback, F&& f) {
  DeviceContext* dc = gdi().dc(hdc);
  return dc ? f(*dc) : fallback;
}
}  // namespace

HDC CreateDC(LPCSTR driver, LPCSTR, LPCSTR, const void*) {
  // Only the driver name "DISPLAY", in any letter case, makes a DC; the remaining arguments are
  // ignored.
  if (!driver || strcasecmp(driver, "DISPLAY") != 0) return HDC{};
  return gdi().dcs.insert(std::make_unique<DeviceContext>(DcKind::Display));
}

HDC CreateCompatibleDC(HDC hdc) {
  GdiState& g = gdi();
  // A null reference handle is allowed, but a non-null one must name a live DC. The new memory DC
  // takes nothing from it.
  if (hdc && !g.dc(hdc)) return HDC{};
  return g.dcs.insert(std::make_unique<DeviceContext>(DcKind::Memory));
}

BOOL DeleteDC(HDC hdc) {
  GdiState& g = gdi();
  DeviceContext* dc = g.dc(hdc);
  // Window DCs belong to the window system, which releases them itself.
  if (!dc || dc->kind() == DcKind::Window) return FALSE;
  // The DC's bitmap is released for selection elsewhere, but only if it still records this DC.
  if (Bitmap* b = dc->bitmap(); b && b->selectedInto == hdc) b->selectedInto = HDC{};
  g.dcs.erase(hdc);
  return TRUE;
}

int SaveDC(HDC hdc) {
  return withDc(hdc, 0, [](DeviceContext& dc) {
    // Levels count from 1, so the first SaveDC returns 1; 0 means the handle named no DC.
    dc.saved.push_back(dc.state);
    return static_cast<int>(dc.saved.size());
  });
}

BOOL RestoreDC(HDC hdc, int savedDC) {
  return withDc(hdc, FALSE, [hdc, savedDC](DeviceContext& dc) {
    const int depth = static_cast<int>(dc.saved.size());
    // Negative levels count back from the newest: with 3 saved states, -1 picks 3 and -3 picks 1.
    // Restoring level n removes it and every state above it.
    const int level = savedDC < 0 ? depth + 1 + savedDC : savedDC;
    if (level < 1 || level > depth) return FALSE;
    DcState restored = std::move(dc.saved[static_cast<std::size_t>(level - 1)]);
    dc.saved.resize(static_cast<std::size_t>(level - 1));
    repairState(restored, dc.kind());
    // For memory DCs the ownership marks move with the selection: the current bitmap is released
    // if it names this DC, and the restored one is claimed.
    if (dc.kind() == DcKind::Memory && restored.bitmap != dc.state.bitmap) {
      // The saved bitmap comes back unless another DC has taken it meanwhile.
      Bitmap* back = gdi().find<Bitmap>(restored.bitmap, GdiKind::Bitmap);
      // If a different DC holds the saved bitmap, the default bitmap is used instead.
      if (back && back->selectedInto && back->selectedInto != hdc) restored.bitmap = gdi().defaultBitmap();
      if (Bitmap* now = dc.bitmap(); now && now->selectedInto == hdc) now->selectedInto = HDC{};
      if (restored.bitmap != gdi().defaultBitmap()) back->selectedInto = hdc;
    }
    dc.state = std::move(restored);
    return TRUE;
  });
}

int GetDeviceCaps(HDC hdc, int index) {
  return withDc(hdc, 0, [index](DeviceContext&) {
    // Every answer describes the screen framebuffer, whatever kind of DC is asked.
    const Framebuffer& fb = display().screen();
    const bool palettised = fb.isPalettised();
    switch (index) {
      case DRIVERVERSION: return 0x030A;
      case TECHNOLOGY: return DT_RASDISPLAY;
      // width * 254 / 960 converts pixels to millimetres at 96 pixels per inch, so 640 pixels
      // gives 169.
      case HORZSIZE: return fb.width() * 254 / 960;  // millimetres at 96 pixels per inch
      case VERTSIZE: return fb.height() * 254 / 960;
      case HORZRES: return fb.width();
      case VERTRES: return fb.height();
      case BITSPIXEL: return palettised ? 8 : 24;
      case PLANES: return 1;
      case NUMBRUSHES: return palettised ? 20 : -1;
      case NUMPENS: return palettised ? 20 : -1;
      case NUMFONTS: return 0;
      case NUMCOLORS: return palettised ? kStaticColorCount : -1;
      case PDEVICESIZE: return 0;
      case CLIPCAPS: return 1;
      case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB |
               (palettised ? RC_PALETTE : 0);
      case ASPECTX:
      // ASPECTXY is the diagonal of two steps of 36, sqrt(36² + 36²) ≈ 50.9, rounded to 51.
      case ASPECTY: return 36;
      case ASPECTXY: return 51;
      case LOGPIXELSX:
      case LOGPIXELSY: return 96;
      case SIZEPALETTE: return palettised ? 256 : 0;
      case NUMRESERVED: return palettised ? kStaticColorCount : 0;
      case COLORRES: return 24;  // 8 bits per gun, palettised or not
      default: return 0;
    }
  });
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  // Each setter swaps in the new value and returns the old one; an unknown handle returns 0 and
  // changes nothing.
  return withDc(hdc, COLORREF{0}, [color](DeviceContext& dc) { return std::exchange(dc.state.textColor, color); });
}
COLORREF GetTextColor(HDC hdc) {
  return withDc(hdc, COLORREF{0}, [](DeviceContext& dc) { return dc.state.textColor; });
}
COLORREF SetBkColor(HDC hdc, COLORREF color) {
  return withDc(hdc, COLORREF{0}, [color](DeviceContext& dc) { return std::exchange(dc.state.bkColor, color); });
}
COLORREF GetBkColor(HDC hdc) {
  return withDc(hdc, COLORREF{0}, [](DeviceContext& dc) { return dc.state.bkColor; });
}
int SetBkMode(HDC hdc, int mode) {
  // The mode is checked before the DC lookup, so an invalid mode returns 0 even for a valid
  // handle, the same result as an unknown handle.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return withDc(hdc, 0, [mode](DeviceContext& dc) { return std::exchange(dc.state.bkMode, mode); });
}
int GetBkMode(HDC hdc) {
  return withDc(hdc, 0, [](DeviceContext& dc) { return dc.state.bkMode; });
}
int SetROP2(HDC hdc, int mode) {
  if (mode < R2_BLACK || mode > R2_WHITE) return 0;
  return withDc(hdc, 0, [mode](DeviceContext& dc) { return std::exchange(dc.state.rop2, mode); });
}
int GetROP2(HDC hdc) {
  return withDc(hdc, 0, [](DeviceContext& dc) { return dc.state.rop2; });
}
int SetStretchBltMode(HDC hdc, int mode) {
  if (mode < BLACKONWHITE || mode > COLORONCOLOR) return 0;
  return withDc(hdc, 0, [mode](DeviceContext& dc) { return std::exchange(dc.state.stretchMode, mode); });
}
int GetStretchBltMode(HDC hdc) {
  return withDc(hdc, 0, [](DeviceContext& dc) { return dc.state.stretchMode; });
}
UINT SetTextAlign(HDC hdc, UINT align) {
  return withDc(hdc, UINT{0}, [align](DeviceContext& dc) { return std::exchange(dc.state.textAlign, align); });
}
UINT GetTextAlign(HDC hdc) {
  return withDc(hdc, UINT{0}, [](DeviceContext& dc) { return dc.state.textAlign; });
}

DWORD SetWindowOrg(HDC hdc, int x, int y) {
  return withDc(hdc, DWORD{0}, [x, y](DeviceContext& dc) {
    // The previous origin comes back packed into one DWORD by packPoint.
    return packPoint(std::exchange(dc.state.windowOrg, POINT{x, y}));
  });
}
DWORD GetWindowOrg(HDC hdc) {
  return withDc(hdc, DWORD{0}, [](DeviceContext& dc) { return packPoint(dc.state.windowOrg); });
}
DWORD OffsetWindowOrg(HDC hdc, int dx, int dy) {
  return withDc(hdc, DWORD{0}, [dx, dy](DeviceContext& dc) {
    const POINT old = dc.state.windowOrg;
    dc.state.windowOrg = POINT{old.x + dx, old.y + dy};
    return packPoint(old);
  });
}
DWORD SetViewportOrg(HDC hdc, int x, int y) {
  return withDc(hdc, DWORD{0}, [x, y](DeviceContext& dc) {
    return packPoint(std::exchange(dc.state.viewportOrg, POINT{x, y}));
  });
}
DWORD GetViewportOrg(HDC hdc) {
  return withDc(hdc, DWORD{0}, [](DeviceContext& dc) { return packPoint(dc.state.viewportOrg); });
}
DWORD SetBrushOrg(HDC hdc, int x, int y) {
  return withDc(hdc, DWORD{0}, [x, y](DeviceContext& dc) {
    return packPoint(std::exchange(dc.state.brushOrg, POINT{x, y}));
  });
}
DWORD GetBrushOrg(HDC hdc) {
  return withDc(hdc, DWORD{0}, [](DeviceContext& dc) { return packPoint(dc.state.brushOrg); });
}
DWORD GetDCOrg(HDC hdc) {
  // Reports the device offset: a window DC's screen origin, and (0,0) for other kinds.
  return withDc(hdc, DWORD{0}, [](DeviceContext& dc) { return packPoint(dc.deviceOffset()); });
}

BOOL DPtoLP(HDC hdc, POINT* points, int count) {
  return withDc(hdc, FALSE, [points, count](DeviceContext& dc) {
    // A null array or a negative count fails; a count of zero succeeds and changes nothing.
    if (!points || count < 0) return FALSE;
    for (int i = 0; i < count; ++i) {
      // Device to logical adds windowOrg - viewportOrg, the inverse of LPtoDP: with window origin
      // 50 and viewport origin 0, device x 0 becomes logical x 50. A window DC's screen origin
      // plays no part.
      points[i].x += dc.state.windowOrg.x - dc.state.viewportOrg.x;
      points[i].y += dc.state.windowOrg.y - dc.state.viewportOrg.y;
    }
    return TRUE;
  });
}

BOOL LPtoDP(HDC hdc, POINT* points, int count) {
  return withDc(hdc, FALSE, [points, count](DeviceContext& dc) {
    if (!points || count < 0) return FALSE;
    for (int i = 0; i < count; ++i) {
      points[i].x -= dc.state.windowOrg.x - dc.state.viewportOrg.x;
      points[i].y -= dc.state.windowOrg.y - dc.state.viewportOrg.y;
    }
    return TRUE;
  });
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return withDc(hdc, ERROR, [=](DeviceContext& dc) {
    // The edit starts from the current device-space clip, or from the whole device range when none
    // is set. Excluding a rectangle from an unclipped DC therefore leaves everything except that
    // rectangle.
    Region clip = dc.clipInDevice();
    // The rectangle is normalized and moved from logical to device coordinates, the space
    // state.clip is kept in.
    clip.subtract(toDevice(dc, normalizedRect(left, top, right, bottom)));
    dc.state.clip = std::move(clip);
    // The type reported is that of the effective clip, including the surface and the visible area,
    // not just the stored clip.
    return regionType(dc.clipRegion());
  });
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return withDc(hdc, ERROR, [=](DeviceContext& dc) {
    Region clip = dc.clipInDevice();
    clip.intersect(toDevice(dc, normalizedRect(left, top, right, bottom)));
    dc.state.clip = std::move(clip);
    return regionType(dc.clipRegion());
  });
}

int OffsetClipRgn(HDC hdc, int dx, int dy) {
  return withDc(hdc, ERROR, [=](DeviceContext& dc) {
    // With no clip set the offset has no effect, because kEverywhere is never stored.
    if (dc.state.clip) dc.state.clip->offset(dx, dy);
    return regionType(dc.clipRegion());
  });
}

int SelectClipRgn(HDC hdc, HRGN region) {
  GdiState& g = gdi();
  DeviceContext* dc = g.dc(hdc);
  if (!dc) return ERROR;
  if (!region) {
    // A null region removes clipping, leaving only the surface and the visible area as limits.
    dc->state.clip.reset();
  } else {
    RegionObject* r = g.find<RegionObject>(region, GdiKind::Region);
    if (!r) return ERROR;
    dc->state.clip = r->region;  // a copy, in device coordinates
  }
  return regionType(dc->clipRegion());
}

int GetClipBox(HDC hdc, RECT* rect) {
  return withDc(hdc, ERROR, [rect](DeviceContext& dc) {
    const Region clip = dc.clipRegion();
    // An empty clip reports an all-zero box; otherwise its bounds are mapped back to logical
    // coordinates.
    if (rect) *rect = clip.empty() ? RECT{} : dc.toLogical(clip.bounds());
    return regionType(clip);
  });
}

BOOL RectVisible(HDC hdc, const RECT* rect) {
  if (!rect) return FALSE;
  return withDc(hdc, FALSE, [rect](DeviceContext& dc) {
    // The edges may come in any order; they are normalized before being mapped to the surface.
    const RECT r = dc.toSurface(normalizedRect(rect->left, rect->top, rect->right, rect->bottom));
    return dc.clipRegion().intersects(r) ? TRUE : FALSE;
  });
}

BOOL PtVisible(HDC hdc, int x, int y) {
  // The point is mapped to surface coordinates and tested against the effective clip, visible area
  // included.
  return withDc(hdc, FALSE,
                [x, y](DeviceContext& dc) { return dc.clipRegion().contains(dc.toSurface(x, y)) ? TRUE : FALSE; });
}

}  // namespace win16
