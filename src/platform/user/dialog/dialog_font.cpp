#include "dialog_font.h"

#include <strings.h>

#include <cstring>

#include "dialog_manager.h"

namespace win16 {

namespace {

constexpr int kPixelsPerInch = 96;
constexpr int kPointsPerInch = 72;
// The classic sans-serif dialog faces at 8 points have a 6 x 13 cell, which the dialog layouts
// made for them assume. They are drawn in DejaVu Sans Condensed at 9 pixels, whose words are as
// wide as theirs were: the plain face at the classic cell runs a fifth wider, past the labels.
constexpr int kClassicCellWidth = 6;
constexpr int kClassicCellHeight = 13;
constexpr int kClassicPointSize = 8;
constexpr int kStandInPixels = 9;
constexpr char kStandInFace[] = "DejaVu Sans Condensed";
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kAlphabetLength = sizeof kAlphabet - 1;

bool isClassicDialogFace(const char* face) {
  return strcasecmp(face, "MS Sans Serif") == 0 || strcasecmp(face, "Helv") == 0;
}

int scaled(int value, int numerator, int denominator) {
  const long long v = static_cast<long long>(value) * numerator;
  return static_cast<int>((v >= 0 ? v + denominator / 2 : v - denominator / 2) / denominator);
}

}  // namespace

HFONT makeDialogFont(const DialogTemplate& t) {
  if (!(t.style & DS_SETFONT) || !t.fontName) return HFONT{};
  const int points = t.pointSize ? t.pointSize : kClassicPointSize;
  LOGFONT lf;
  const bool classic = isClassicDialogFace(t.fontName);
  // A negative height is the character height: the stand-in's for the classic faces, else
  // that of the point size.
  lf.lfHeight = static_cast<std::int16_t>(classic ? -scaled(points, kStandInPixels, kClassicPointSize)
                                                  : -scaled(points, kPixelsPerInch, kPointsPerInch));
  lf.lfWeight = FW_NORMAL;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  std::strncpy(lf.lfFaceName, classic ? kStandInFace : t.fontName, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

SIZE dialogBaseUnits(const DialogTemplate& t, HFONT font) {
  if ((t.style & DS_SETFONT) && t.fontName && isClassicDialogFace(t.fontName)) {
    const int points = t.pointSize ? t.pointSize : kClassicPointSize;
    return SIZE{scaled(points, kClassicCellWidth, kClassicPointSize), scaled(points, kClassicCellHeight, kClassicPointSize)};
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
