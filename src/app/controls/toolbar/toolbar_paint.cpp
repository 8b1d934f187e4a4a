#include "toolbar_paint.h"

#include <cstdint>
#include <cstring>

#include "controls/shared/control_shared.h"
#include "controls/shared/mapped_bitmap.h"
#include "program/scope_guards.h"
#include "toolbar_shared.h"
#include "win16/gdi.h"
#include "win16/user.h"

using namespace win16;

namespace {

// Brush where the source is black, destination where it is white.
constexpr DWORD kBrushWhereBlackRop = 0x00B8074A;
// Brush where the source is white, destination where it is black.
constexpr DWORD kBrushWhereWhiteRop = 0x00E20746;
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

COLORREF Face() { return controlShared.sysColors[kFaceColor]; }
COLORREF Shadow() { return controlShared.sysColors[kShadowColor]; }
COLORREF Highlight() { return controlShared.sysColors[kHighlightColor]; }
COLORREF Frame() { return controlShared.sysColors[kFrameColor]; }

void DrawLabel(HDC dc, int x, int y, int width, const char* text) {
  const SavedDC saved(dc);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kBlack);
  SelectObject(dc, toolbarShared.labelFont);
  const int length = static_cast<int>(std::strlen(text));
  const int textWidth = LOWORD(GetTextExtent(dc, text, length));
  TextOut(dc, x + (width - textWidth - 1) / 2, y, text, length);
}

// The bitmap-list entry holding the image, and the number of its first image; -1 when none.
int EntryOfImage(const ToolbarData& toolbar, int image, int& firstImage) {
  const BitmapEntry* entries = BitmapEntries(toolbar);
  firstImage = 0;
  for (int k = 0; k < toolbar.bitmapCount; ++k) {
    if (image >= firstImage && image < firstImage + entries[k].imageCount) return k;
    firstImage += entries[k].imageCount;
  }
  return -1;
}

// Makes glyphDC show the bitmap holding the image, so that image n lies at logical x
// n x bitmapWidth; false when there is no such image or its bitmap cannot be had.
// `previous`, when given, receives the bitmap glyphDC held before.
bool SelectImageBitmap(const ToolbarData& toolbar, int image, HGDIOBJ* previous = nullptr) {
  int firstImage = 0;
  const int k = EntryOfImage(toolbar, image, firstImage);
  if (k < 0) return false;
  if (k == toolbarShared.selectedEntry) return true;
  BitmapEntry& e = BitmapEntries(toolbar)[k];
  const HDC glyph = toolbarShared.glyphDC;
  HGDIOBJ before;
  if (e.bitmap) before = SelectObject(glyph, e.bitmap);
  if (!before) {
    if (e.instance) {
      // A discardable bitmap the system discarded cannot be selected: load it again.
      if (e.bitmap) DeleteObject(e.bitmap);
      e.bitmap = LoadMappedBitmap(e.instance, e.resource, kMapDiscardable, nullptr, 0);
    } else {
      e.bitmap = HBITMAP(e.resource);
    }
    if (e.bitmap) before = SelectObject(glyph, e.bitmap);
    if (!before) return false;
  }
  if (previous) *previous = before;
  toolbarShared.selectedEntry = k;
  SetWindowOrg(glyph, firstImage * toolbar.bitmapWidth, 0);
  return true;
}

// A monochrome mask of the button's image in maskDC, black where the image has ink (neither face
// nor highlight colour), with the label drawn in.
void BuildGlyphMask(const ToolbarData& toolbar, const ToolbarButton& b, int dx, int dy, int iw, int ih) {
  const HDC mask = toolbarShared.maskDC;
  const HDC glyph = toolbarShared.glyphDC;
  PatBlt(mask, 0, 0, iw, ih, WHITENESS);
  SetBkColor(glyph, Face());
  BitBlt(mask, dx, dy, toolbar.bitmapWidth, toolbar.bitmapHeight, glyph, b.bitmap * toolbar.bitmapWidth, 0, SRCCOPY);
  SetBkColor(glyph, Highlight());
  BitBlt(mask, dx, dy, toolbar.bitmapWidth, toolbar.bitmapHeight, glyph, b.bitmap * toolbar.bitmapWidth, 0, SRCPAINT);
  if (const char* label = LabelText(toolbar, b.label)) DrawLabel(mask, 1, dy + toolbar.bitmapHeight + 1, iw, label);
}

// Copies the mask onto the interior, painting `colour` where the mask is black.
void EtchMask(HDC dc, int x, int y, int iw, int ih, COLORREF colour) {
  const HBRUSH brush = CreateSolidBrush(colour);
  if (!brush) return;
  {
    const SelectedObject selected(dc, brush);
    if (selected.previous()) BitBlt(dc, x, y, iw, ih, toolbarShared.maskDC, 0, 0, kBrushWhereBlackRop);
  }
  DeleteObject(brush);  // no longer selected
}

// The state a button is drawn in: pressed wins over indeterminate, and a greyed button is never
// indeterminate.
std::uint8_t DrawnState(std::uint8_t s) {
  if (!(s & BUTTON_INDETERMINATE)) return s;
  if (s & BUTTON_PRESSED) return static_cast<std::uint8_t>(s & ~BUTTON_INDETERMINATE);
  if (s & BUTTON_ENABLED) return BUTTON_INDETERMINATE;
  return static_cast<std::uint8_t>(s & ~BUTTON_INDETERMINATE);
}

void DrawButton(HDC dc, int x, int y, const ToolbarData& toolbar, const ToolbarButton& b, bool useFaces) {
  const int w = toolbar.buttonWidth;
  const int h = toolbar.buttonHeight;
  const std::uint8_t s = DrawnState(b.state);
  const bool down = (s & (BUTTON_CHECKED | BUTTON_PRESSED)) != 0;
  if (useFaces)
    BitBlt(dc, x, y, w, h, toolbarShared.faceDC, down ? 0 : w, 0, SRCCOPY);
  else
    DrawButtonFace(dc, x, y, w, h, down);
  const int ix = x + 2;
  const int iy = y + 2;
  const int iw = w - 4;
  const int ih = h - 4;
  if (!SelectImageBitmap(toolbar, b.bitmap)) return;
  int dx = (iw - toolbar.bitmapWidth) / 2;
  int dy = 1;
  if (down) {
    dx += 1;
    dy = 2;
  }
  bool maskBuilt = false;
  if (s & BUTTON_ENABLED) {
    BitBlt(dc, ix + dx, iy + dy, toolbar.bitmapWidth, toolbar.bitmapHeight, toolbarShared.glyphDC,
           b.bitmap * toolbar.bitmapWidth, 0, SRCCOPY);
    if (const char* label = LabelText(toolbar, b.label))
      DrawLabel(dc, ix + 1, iy + dy + toolbar.bitmapHeight + 1, iw, label);
  } else {
    BuildGlyphMask(toolbar, b, dx, dy, iw, ih);
    maskBuilt = true;
    SetTextColor(dc, kBlack);
    SetBkColor(dc, kWhite);
    if (!(s & BUTTON_INDETERMINATE)) EtchMask(dc, ix + 1, iy + 1, iw, ih, Highlight());
    EtchMask(dc, ix, iy, iw, ih, Shadow());
    if (s & BUTTON_CHECKED) BitBlt(toolbarShared.maskDC, 1, 1, iw - 1, ih - 1, toolbarShared.maskDC, 0, 0, SRCAND);
  }
  if (s & (BUTTON_CHECKED | BUTTON_INDETERMINATE)) {
    const SelectedObject selected(dc, controlShared.ditherBrush);
    if (!selected.previous()) return;
    if (!maskBuilt) BuildGlyphMask(toolbar, b, dx, dy, iw, ih);
    SetTextColor(dc, kBlack);
    SetBkColor(dc, kWhite);
    BitBlt(dc, ix, iy, iw, ih, toolbarShared.maskDC, 0, 0, kBrushWhereWhiteRop);
  }
}

int StripButtonCount(const ToolbarData& toolbar) {
  int n = 0;
  for (int i = 0; i < toolbar.buttonCount; ++i)
    if (!(toolbar.buttons()[i].state & BUTTON_HIDDEN) && !(toolbar.buttons()[i].style & STYLE_SEPARATOR)) ++n;
  return n;
}

// Bitmaps made for another set of system colours are dropped, to be made again.
void DropStaleBitmaps(ToolbarData& toolbar) {
  if (toolbar.colorGeneration == controlShared.colorGeneration) return;
  DeleteLoadedBitmaps(toolbar);
  DropStripCache(toolbar);
  toolbar.colorGeneration = controlShared.colorGeneration;
}

// Makes the strip cache, and the face bitmap when it is missing or too small; answers whether
// the faces can be used.
bool PrepareStrip(ToolbarData& toolbar) {
  ToolbarShared& s = toolbarShared;
  const int w = toolbar.buttonWidth;
  const int h = toolbar.buttonHeight;
  toolbar.stripCache = CreateCompatibleBitmap(s.glyphDC, w * StripButtonCount(toolbar), h);
  if (!s.faceBitmap || s.faceWidth < w || s.faceHeight < h) {
    const HBITMAP faces = CreateCompatibleBitmap(s.glyphDC, 2 * w, h);
    if (faces) {
      SelectObject(s.faceDC, faces);
      if (s.faceBitmap) DeleteObject(s.faceBitmap);
      s.faceBitmap = faces;
      s.faceWidth = w;
      s.faceHeight = h;
    }
  }
  return s.faceBitmap && s.faceWidth >= w && s.faceHeight >= h;
}

}  // namespace

void DrawButtonFace(HDC dc, int x, int y, int w, int h, bool down) {
  FillSolid(dc, x, y, w, h, Face());
  FillSolid(dc, x + 1, y, w - 2, 1, Frame());
  FillSolid(dc, x + 1, y + h - 1, w - 2, 1, Frame());
  FillSolid(dc, x, y + 1, 1, h - 2, Frame());
  FillSolid(dc, x + w - 1, y + 1, 1, h - 2, Frame());
  if (down) {
    FillSolid(dc, x + 1, y + 1, 1, h - 2, Shadow());
    FillSolid(dc, x + 1, y + 1, w - 2, 1, Shadow());
    return;
  }
  FillSolid(dc, x + 1, y + 1, 1, h - 3, Highlight());
  FillSolid(dc, x + 1, y + 1, w - 3, 1, Highlight());
  FillSolid(dc, x + w - 2, y + 1, 1, h - 2, Shadow());
  FillSolid(dc, x + 1, y + h - 2, w - 2, 1, Shadow());
  FillSolid(dc, x + w - 3, y + 2, 1, h - 4, Shadow());
  FillSolid(dc, x + 2, y + h - 3, w - 4, 1, Shadow());
}

void DeleteLoadedBitmaps(ToolbarData& toolbar) {
  // Between paints glyphDC holds none of these: each paint gives it its own bitmap back.
  BitmapEntry* entries = BitmapEntries(toolbar);
  for (int k = 0; k < toolbar.bitmapCount; ++k) {
    if (!entries[k].instance || !entries[k].bitmap) continue;
    DeleteObject(entries[k].bitmap);
    entries[k].bitmap = HBITMAP{};
  }
}

void PaintToolbar(HWND window, ToolbarData& toolbar) {
  CheckSysColors();
  DropStaleBitmaps(toolbar);
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  ToolbarShared& s = toolbarShared;
  s.selectedEntry = -1;
  HGDIOBJ glyphBefore;
  if (client.right == 0 || !SelectImageBitmap(toolbar, 0, &glyphBefore)) {
    EndPaint(window, &ps);
    return;
  }

  const bool buildStrip = !toolbar.stripCache;
  bool useFaces = s.faceBitmap && s.faceWidth >= toolbar.buttonWidth && s.faceHeight >= toolbar.buttonHeight;
  if (buildStrip) useFaces = PrepareStrip(toolbar);
  HGDIOBJ stripBefore;
  if (toolbar.stripCache) stripBefore = SelectObject(s.stripDC, toolbar.stripCache);
  const bool useStrip = static_cast<bool>(stripBefore);
  const int w = toolbar.buttonWidth;
  const int h = toolbar.buttonHeight;
  if (useFaces) {
    DrawButtonFace(s.faceDC, 0, 0, w, h, true);
    DrawButtonFace(s.faceDC, w, 0, w, h, false);
  }

  int x = kFirstButtonX;
  int stripX = 0;
  for (int i = 0; i < toolbar.buttonCount; ++i) {
    const ToolbarButton& b = toolbar.buttons()[i];
    if (b.state & BUTTON_HIDDEN) continue;
    if (b.style & STYLE_SEPARATOR) {
      x += b.bitmap;
      continue;
    }
    if (buildStrip && useStrip) {
      // The strip holds every button up: a pressed one is drawn directly, and the mouse's
      // release does not drop the strip.
      ToolbarButton up = b;
      up.state &= static_cast<std::uint8_t>(~BUTTON_PRESSED);
      DrawButton(s.stripDC, stripX, 0, toolbar, up, useFaces);
    }
    const RECT r{x, toolbar.buttonTop, x + w, toolbar.buttonTop + h};
    if (RectVisible(dc, &r)) {
      if (useStrip && !(b.state & BUTTON_PRESSED))
        BitBlt(dc, x, toolbar.buttonTop, w, h, s.stripDC, stripX, 0, SRCCOPY);
      else
        DrawButton(dc, x, toolbar.buttonTop, toolbar, b, useFaces);
    }
    stripX += w;
    x += w - 1;
  }

  if (useStrip) SelectObject(s.stripDC, stripBefore);
  SelectObject(s.glyphDC, glyphBefore);
  s.selectedEntry = -1;
  EndPaint(window, &ps);
}
