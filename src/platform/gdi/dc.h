// A device context: where drawing goes (the screen or a memory DC's bitmap), the objects and
// colours it draws with, its coordinate origins and its clipping.
#pragma once

#include <optional>
#include <vector>

#include "region.h"
#include "surface.h"
#include "win16/gdi.h"

namespace win16 {

class Brush;
class Font;
class Palette;
class Pen;
class Bitmap;

enum class DcKind {
  Display,  // CreateDC("DISPLAY"): the whole screen
  Window,   // made for the window system: an origin and a visible region on the screen
  Memory,   // draws into the bitmap selected into it
};

// Everything SaveDC saves.
struct DcState {
  HBITMAP bitmap;
  HBRUSH brush;
  HPEN pen;
  HFONT font;
  HPALETTE palette;
  bool paletteBackground = false;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int stretchMode = BLACKONWHITE;
  UINT textAlign = TA_LEFT | TA_TOP;
  POINT windowOrg;
  POINT viewportOrg;
  POINT brushOrg;
  POINT position;
  // The clip region in device coordinates; none means no clipping beyond the visible area.
  std::optional<Region> clip;
};

class DeviceContext {
 public:
  explicit DeviceContext(DcKind kind);

  DcKind kind() const { return kind_; }
  DcState state;
  std::vector<DcState> saved;

  // Window DCs: the screen position of device (0, 0) and the visible region in screen
  // coordinates. The window system sets both.
  POINT origin;
  Region visible;

  // The surface drawing lands on; invalid when a memory DC's bitmap has gone.
  Surface surface() const;
  bool drawsOnScreen() const { return kind_ != DcKind::Memory; }

  // Logical to surface coordinates.
  POINT toSurface(int x, int y) const;
  RECT toSurface(const RECT& logical) const;
  RECT toLogical(const RECT& surfaceRect) const;
  // Device (after the origins) to surface.
  POINT deviceOffset() const { return drawsOnScreen() && kind_ == DcKind::Window ? origin : POINT{}; }

  // Where drawing may land, in surface coordinates: the visible area and the clip region.
  Region clipRegion() const;
  // The same made to start from the whole surface, in device coordinates (for clip edits).
  Region clipInDevice() const;

  // The device pixel value a colour draws with on this DC's surface.
  std::uint32_t pixelFor(COLORREF color) const { return pixelFor(color, surface().format); }
  std::uint32_t pixelFor(COLORREF color, PixelFormat format) const;
  // pixelFor of each of `count` colours (a DIB's colour table), with one pass over the palette
  // for all the colours it holds exactly.
  void pixelsFor(const COLORREF* colors, std::size_t count, PixelFormat format, std::uint32_t* out) const;
  // The colour a COLORREF (RGB, PALETTEINDEX or PALETTERGB) stands for through the palette.
  COLORREF resolve(COLORREF color) const;
  // The colour that pixel value shows.
  COLORREF colorOf(std::uint32_t pixel) const { return colorOf(pixel, surface().format); }
  static COLORREF colorOf(std::uint32_t pixel, PixelFormat format);

  Brush* brush() const;
  Pen* pen() const;
  Font* font() const;
  Palette* palette() const;
  Bitmap* bitmap() const;

  // After drawing to the screen: the host must show the area again.
  void markDirty(const RECT& surfaceRect) const;

 private:
  DcKind kind_;
};

}  // namespace win16
