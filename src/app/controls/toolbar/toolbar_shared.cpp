/*
 * Keeps one set of memory DCs, a monochrome mask bitmap and a label font that every toolbar
 * shares, counted by toolbarUsers. The first AcquireToolbarShared creates them; if any creation
 * fails, everything made so far is destroyed and the count goes back to zero. The last
 * ReleaseToolbarShared destroys them. GrowMaskBitmap swaps in a larger mask while maskDC stays
 * usable.
 */
#include "toolbar_shared.h"

#include "program/scope_guards.h"
#include "win16/gdi.h"
#include "win16/user.h"

using namespace win16;

namespace {

// The first mask matches the default button size of 24 x 22.
constexpr int kFirstMaskWidth = 24;
constexpr int kFirstMaskHeight = 22;

template <class Handle>
void DeleteAndClear(Handle& object) {
  if (object) DeleteObject(object);
  object = Handle{};
}

void DeleteAndClearDC(HDC& dc) {
  if (dc) DeleteDC(dc);
  dc = HDC{};
}

// Everything the first acquisition made, deleted again.
void DestroyToolbarShared() {
  ToolbarShared& s = toolbarShared;
  // A DC gives up its bitmap when it is deleted; delete the DCs first.
  DeleteAndClearDC(s.glyphDC);
  DeleteAndClearDC(s.maskDC);
  DeleteAndClearDC(s.faceDC);
  DeleteAndClearDC(s.stripDC);
  DeleteAndClear(s.faceBitmap);
  DeleteAndClear(s.maskBitmap);
  DeleteAndClear(s.labelFont);
  s.faceWidth = s.faceHeight = 0;
  s.labelFontHeight = 0;
  s.selectedEntry = -1;
}

bool CreateToolbarShared() {
  ToolbarShared& s = toolbarShared;
  const HDC screen = GetDC(HWND{});
  s.glyphDC = CreateCompatibleDC(screen);
  s.maskDC = CreateCompatibleDC(screen);
  s.faceDC = CreateCompatibleDC(screen);
  s.stripDC = CreateCompatibleDC(screen);
  ReleaseDC(HWND{}, screen);
  // A partial failure leaves some DCs made; AcquireToolbarShared's call to DestroyToolbarShared
  // deletes those.
  if (!s.glyphDC || !s.maskDC || !s.faceDC || !s.stripDC) return false;
  s.maskBitmap = CreateBitmap(kFirstMaskWidth, kFirstMaskHeight, 1, 1, nullptr);
  if (!s.maskBitmap) return false;
  SelectObject(s.maskDC, s.maskBitmap);
  LOGFONT font;
  // Labels are drawn in the system's icon-title font.
  if (!SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof font, &font, 0)) return false;
  s.labelFont = CreateFontIndirect(&font);
  if (!s.labelFont) return false;
  TEXTMETRIC metrics;
  {
    // The font is selected only to read its metrics; the guard puts maskDC's previous object back.
    const SelectedObject selected(s.maskDC, s.labelFont);
    GetTextMetrics(s.maskDC, &metrics);
  }
  // Label sizing adds one pixel to this height for each label line.
  s.labelFontHeight = metrics.tmHeight;
  s.selectedEntry = -1;
  return true;
}

}  // namespace

BOOL AcquireToolbarShared() {
  ToolbarShared& s = toolbarShared;
  // Only the first user creates the objects; later users only raise the count.
  if (++s.toolbarUsers > 1) return TRUE;
  if (CreateToolbarShared()) return TRUE;
  DestroyToolbarShared();
  s.toolbarUsers = 0;
  return FALSE;
}

void ReleaseToolbarShared() {
  ToolbarShared& s = toolbarShared;
  // The count is clamped at zero, so an extra release leaves it at zero rather than below.
  if (--s.toolbarUsers > 0) return;
  s.toolbarUsers = 0;
  DestroyToolbarShared();
}

BOOL GrowMaskBitmap(int width, int height) {
  ToolbarShared& s = toolbarShared;
  BITMAP info;
  // A mask at least as large on both sides is kept: a 24 x 22 mask serves a request for 24 x 20.
  if (s.maskBitmap && GetObject(s.maskBitmap, sizeof info, &info) && info.bmWidth >= width && info.bmHeight >= height)
    return TRUE;
  const HBITMAP grown = CreateBitmap(width, height, 1, 1, nullptr);
  if (!grown) return FALSE;
  // The new mask is selected before the old one is deleted, so maskDC never holds a deleted
  // bitmap.
  SelectObject(s.maskDC, grown);
  DeleteAndClear(s.maskBitmap);
  s.maskBitmap = grown;
  return TRUE;
}
