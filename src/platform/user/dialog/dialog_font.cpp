#include "dialog_font.h"

#include <strings.h>

#include <cstring>

#include "dialog_manager.h"

namespace win16 {

namespace {

constexpr int kPixelsPerInch = 96;
constexpr int kPointsPerInch = 72;
// The classic sans-serif dialog faces at 8 points have a 6 x 13 cell, which the dialog layouts
// made for them assume. They are drawn in a stand-in whose words fit those layouts: PT Sans at
// 10 pixels, hinted for small sizes, whose glyphs keep apart and fill the 13-pixel cell; where
// it is not installed, DejaVu Sans Condensed at 9 pixels (the plain DejaVu Sans at the classic
// cell runs a fifth wider, past the labels).
constexpr int kClassicCellWidth = 6;
constexpr int kClassicCellHeight = 13;
constexpr int kClassicPointSize = 8;

struct StandIn {
  const char* face;
  int pixelsAtClassicSize;
};
constexpr StandIn kStandIns[] = {{"PT Sans", 10}, {"DejaVu Sans Condensed", 9}};
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kAlphabetLength = sizeof kAlphabet - 1;

bool isClassicDialogFace(const char* face) {
  return strcasecmp(face, "MS Sans Serif") == 0 || strcasecmp(face, "Helv") == 0;
}

int scaled(int value, int numerator, int denominator) {
  const long long v = static_cast<long long>(value) * numerator;
  return static_cast<int>((v >= 0 ? v + denominator / 2 : v - denominator / 2) / denominator);
}

// A negative height is the character height.
HFONT makeFont(const char* face, int pixels) {
  LOGFONT lf;
  lf.lfHeight = static_cast<std::int16_t>(-pixels);
  lf.lfWeight = FW_NORMAL;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

// Whether the font mapper matched a font to the face it was asked for, not to a fallback.
bool matchedItsFace(HFONT font, const char* face) {
  const HDC dc = GetDC(HWND{});
  const HGDIOBJ old = SelectObject(dc, font);
  char matched[LF_FACESIZE] = {};
  GetTextFace(dc, LF_FACESIZE, matched);
  SelectObject(dc, old);
  ReleaseDC(HWND{}, dc);
  return strcasecmp(matched, face) == 0;
}

// The first stand-in that is installed, sized for the point size; the last one in any case.
HFONT makeStandInFont(int points) {
  for (const StandIn& s : kStandIns) {
    const HFONT font = makeFont(s.face, scaled(points, s.pixelsAtClassicSize, kClassicPointSize));
    if (&s == &kStandIns[std::size(kStandIns) - 1] || (font && matchedItsFace(font, s.face))) return font;
    if (font) DeleteObject(font);
  }
  return HFONT{};
}

}  // namespace

HFONT makeDialogFont(const DialogTemplate& t) {
  if (!(t.style & DS_SETFONT) || !t.fontName) return HFONT{};
  const int points = t.pointSize ? t.pointSize : kClassicPointSize;
  if (isClassicDialogFace(t.fontName)) return makeStandInFont(points);
  return makeFont(t.fontName, scaled(points, kPixelsPerInch, kPointsPerInch));
}

SIZE dialogBaseUnits(const DialogTemplate& t, HFONT font) {
  if ((t.style & DS_SETFONT) && t.fontName && isClassicDialogFace(t.fontName)) {
    const int points = t.pointSize ? t.pointSize : kClassicPointSize;
    return SIZE{scaled(points, kClassicCellWidth, kClassicPointSize),
                scaled(points, kClassicCellHeight, kClassicPointSize)};
  }
  return dialogBaseUnits(font);
}

SIZE dialogBaseUnits(HFONT font) {
  const HDC dc = GetDC(HWND{});
  const HGDIOBJ old = SelectObject(dc, font ? HGDIOBJ(font) : GetStockObject(SYSTEM_FONT));
  SIZE extent;
  GetTextExtentPoint(dc, kAlphabet, kAlphabetLength, &extent);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(HWND{}, dc);
  SIZE units{(extent.cx + kAlphabetLength / 2) / kAlphabetLength, tm.tmHeight};
  if (units.cx <= 0) units.cx = 1;
  if (units.cy <= 0) units.cy = 1;
  return units;
}

RECT dialogUnitsToPixels(int x, int y, int cx, int cy, SIZE base) {
  const int left = scaled(x, base.cx, 4), top = scaled(y, base.cy, 8);
  return RECT{left, top, left + scaled(cx, base.cx, 4), top + scaled(cy, base.cy, 8)};
}

DWORD GetDialogBaseUnits() {
  const SIZE s = dialogBaseUnits(HFONT{});
  return MAKELONG(static_cast<WORD>(s.cx), static_cast<WORD>(s.cy));
}

void MapDialogRect(HWND dialog, RECT* rect) {
  if (!rect) return;
  const DialogRecord* r = dialogRecordOf(dialog);
  const SIZE base = r ? r->baseUnits : dialogBaseUnits(HFONT{});
  *rect = RECT{scaled(rect->left, base.cx, 4), scaled(rect->top, base.cy, 8), scaled(rect->right, base.cx, 4),
               scaled(rect->bottom, base.cy, 8)};
}

}  // namespace win16
