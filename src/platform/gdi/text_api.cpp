// Fonts and text: CreateFont, TextOut, ExtTextOut, DrawText and text measurement.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "draw.h"
#include "font.h"
#include "gdi_state.h"
#include "win16/gdi.h"

namespace win16 {

namespace {

// With no font in the DC, the stock system font is used; this can still be null, and every caller
// checks for that.
const Font* fontOf(const DeviceContext& dc) {
  if (const Font* f = dc.font()) return f;
  return gdi().find<Font>(gdi().stock(SYSTEM_FONT), GdiKind::Font);
}

// A negative count means the text runs to its terminator; null text has length 0 whatever the
// count.
int textLength(LPCSTR text, int count) {
  if (!text) return 0;
  return count < 0 ? static_cast<int>(std::strlen(text)) : count;
}

// Pen positions of each character and the end, in pixels from the start of the text.
std::vector<int> advances(const Font& font, LPCSTR text, int count, const int* dx, int tabWidth) {
  // Holds count + 1 entries: x[0] is 0, x[i] is where character i starts and x[count] is the full
  // width.
  std::vector<int> x(static_cast<std::size_t>(count) + 1, 0);
  for (int i = 0; i < count; ++i) {
    // Widths in dx replace the font's widths entirely, and tabs expand only when no dx is given.
    int step = dx ? dx[i] : font.width(static_cast<BYTE>(text[i]));
    if (text[i] == '\t' && tabWidth > 0 && !dx)
      step = (x[static_cast<std::size_t>(i)] / tabWidth + 1) * tabWidth - x[static_cast<std::size_t>(i)];
    x[static_cast<std::size_t>(i) + 1] = x[static_cast<std::size_t>(i)] + step;
  }
  return x;
}

void plotGlyph(const Surface& s, const Glyph& g, int penX, int baseline, const Region& clip, std::uint32_t ink) {
  // g.left offsets the glyph from the pen and g.top is its height above the baseline.
  const RECT box{penX + g.left, baseline - g.top, penX + g.left + g.width, baseline - g.top + g.height};
  for (const RECT& c : clip.rects()) {
    const RECT r = intersectRects(box, c);
    // The clip rectangles are disjoint, so each pixel is set at most once; ink is read row by row,
    // g.width entries per row.
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (g.ink[static_cast<std::size_t>((y - box.top) * g.width + (x - box.left))]) s.set(x, y, ink);
  }
}

// Draws one run of text with its top-left at a surface point, inside `clip`: the background
// cell when the DC is opaque, the glyphs, underline and strike-out. Answers the area touched.
RECT drawRun(const DeviceContext& dc, const Font& font, POINT topLeft, LPCSTR text, int count, const int* dx,
             int tabWidth, const Region& clip) {
  const Surface s = dc.surface();
  const TEXTMETRIC& tm = font.metrics();
  const std::vector<int> x = advances(font, text, count, dx, tabWidth);
  const RECT cell{topLeft.x, topLeft.y, topLeft.x + x.back(), topLeft.y + tm.tmHeight};
  // With no surface or no face nothing is drawn, and the empty result leaves the caller's dirty
  // area empty.
  if (!s.valid() || !font.face) return RECT{};
  // The background is filled before the glyphs, so the glyphs land on top of it.
  if (dc.state.bkMode == OPAQUE) {
    const std::uint32_t bk = dc.pixelFor(dc.state.bkColor);
    for (const RECT& c : clip.rects()) {
      const RECT r = intersectRects(cell, c);
      for (int yy = r.top; yy < r.bottom; ++yy)
        for (int xx = r.left; xx < r.right; ++xx) s.set(xx, yy, bk);
    }
  }
  const std::uint32_t ink = dc.pixelFor(dc.state.textColor);
  const int baseline = topLeft.y + tm.tmAscent;
  for (int i = 0; i < count; ++i)
    plotGlyph(s, font.face->glyph(static_cast<BYTE>(text[i])), topLeft.x + x[static_cast<std::size_t>(i)], baseline,
              clip, ink);
  // Draws a one-pixel line across the whole cell, clipped like the glyphs.
  auto rule = [&](int y) {
    const RECT line{cell.left, y, cell.right, y + 1};
    for (const RECT& c : clip.rects()) {
      const RECT r = intersectRects(line, c);
      for (int xx = r.left; xx < r.right; ++xx) s.set(xx, y, ink);
    }
  };
  if (font.logFont.lfUnderline) rule(baseline + 1);
  // The strike-out sits a third of the ascent above the baseline: an ascent of 12 puts it 4 pixels
  // up.
  if (font.logFont.lfStrikeOut) rule(baseline - tm.tmAscent / 3);
  return cell;
}

// Glyphs may reach a little outside their cell (a "j" to the left, italics to the right).
RECT withOverhang(const RECT& cell) {
  // Empty stays empty; otherwise the cell grows by 4 pixels on each side and 2 pixels below.
  return isEmptyRect(cell) ? cell : RECT{cell.left - 4, cell.top, cell.right + 4, cell.bottom + 2};
}

// A line of DrawText with its prefix character resolved.
struct TextLine {
  std::string text;
  // -1 means no character is underlined.
  int underline = -1;  // the character after a single '&', drawn underlined
};

TextLine stripPrefix(const std::string& raw, bool prefixes) {
  TextLine line;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // "&&" yields a literal '&'. A single '&' is dropped and marks the next character; a trailing
    // one marks nothing. "Save &As" becomes "Save As" with underline 5.
    if (prefixes && raw[i] == '&') {
      if (i + 1 < raw.size() && raw[i + 1] == '&') {
        line.text += '&';
        ++i;
        continue;
      }
      // With several single '&', the last one wins.
      if (i + 1 < raw.size()) line.underline = static_cast<int>(line.text.size());
      continue;
    }
    line.text += raw[i];
  }
  return line;
}

int lineWidth(const Font& font, const std::string& text, int tabWidth) {
  return advances(font, text.data(), static_cast<int>(text.size()), nullptr, tabWidth).back();
}

// Splits text into lines at line feeds and, with word breaks, where a line would pass `width`.
std::vector<TextLine> layoutLines(const Font& font, const std::string& text, UINT format, int width, int tabWidth) {
  const bool prefixes = !(format & DT_NOPREFIX);
  std::vector<std::string> raw;
  // The text stays whole, so line feeds are drawn with the font's glyphs rather than breaking the
  // line.
  if (format & DT_SINGLELINE) {
    raw.push_back(text);
  } else {
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // Carriage returns are dropped, so CR LF and a lone LF both end a line. Text ending in a
      // line feed yields a final empty line.
      if (text[i] == '\r') continue;
      if (text[i] == '\n') {
        raw.push_back(current);
        current.clear();
      } else {
        current += text[i];
      }
    }
    raw.push_back(current);
  }
  std::vector<TextLine> lines;
  for (const std::string& r : raw) {
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
      lines.push_back(stripPrefix(r, prefixes));
      continue;
    }
    // Greedy word wrap: each line takes words while they fit (always at least one).
    std::size_t start = 0;
    // Because fit starts unset, the first word is always taken, even when it is wider than width.
    // An empty raw line produces one empty line.
    for (;;) {
      std::size_t fit = std::string::npos;
      for (std::size_t pos = start;;) {
        const std::size_t space = r.find(' ', pos);
        const std::size_t wordEnd = space == std::string::npos ? r.size() : space;
        // Width is measured after prefix stripping, so a '&' adds no width.
        const std::string candidate = stripPrefix(r.substr(start, wordEnd - start), prefixes).text;
        // With width 50 and two words 20 and 40 pixels wide, "aa" fits; "aa bb" is wider than 50,
        // so the line keeps one word.
        if (fit != std::string::npos && lineWidth(font, candidate, tabWidth) > width) break;
        fit = wordEnd;
        if (space == std::string::npos) break;
        pos = space + 1;
      }
      lines.push_back(stripPrefix(r.substr(start, fit - start), prefixes));
      start = fit;
      while (start < r.size() && r[start] == ' ') ++start;
      if (start >= r.size()) break;
    }
  }
  return lines;
}

}  // namespace

HFONT CreateFontIndirect(const LOGFONT* font) {
  // A null LOGFONT yields the null handle.
  if (!font) return HFONT{};
  GdiState& g = gdi();
  return HFONT(g.add(makeFont(g.fonts, *font)));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                 BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily,
                 LPCSTR face) {
  LOGFONT lf;
  // Each argument is cast to 16 bits, so values outside that range do not keep their value.
  lf.lfHeight = static_cast<std::int16_t>(height);
  lf.lfWidth = static_cast<std::int16_t>(width);
  lf.lfEscapement = static_cast<std::int16_t>(escapement);
  lf.lfOrientation = static_cast<std::int16_t>(orientation);
  lf.lfWeight = static_cast<std::int16_t>(weight);
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  lf.lfStrikeOut = strikeOut;
  lf.lfCharSet = charSet;
  lf.lfOutPrecision = outPrecision;
  lf.lfClipPrecision = clipPrecision;
  lf.lfQuality = quality;
  lf.lfPitchAndFamily = pitchAndFamily;
  // At most LF_FACESIZE - 1 bytes are copied, so a longer face name is cut.
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const int* dx) {
  DeviceContext* dc = gdi().dc(hdc);
  if (!dc) return FALSE;
  const Font* font = fontOf(*dc);
  // Null text counts as zero characters, so only the opaque rectangle can be drawn.
  const int n = text ? static_cast<int>(count) : 0;
  // The opaque fill happens even when there is no text or no font.
  if (options & ETO_OPAQUE && rect) {
    const std::uint32_t bk = dc->pixelFor(dc->state.bkColor);
    fillSurfaceRect(*dc, dc->toSurface(normalizedRect(*rect)), bk, ropIndex(PATCOPY));
  }
  if (n <= 0 || !font) return TRUE;
  Region clip = dc->clipRegion();
  // Narrows a copy of the DC's clip; the DC's own clip is unchanged.
  if (options & ETO_CLIPPED && rect) clip.intersect(dc->toSurface(normalizedRect(*rect)));

  const TEXTMETRIC& tm = font->metrics();
  const UINT align = dc->state.textAlign;
  // With TA_UPDATECP, x and y are ignored and the text starts at the current position.
  POINT at = (align & TA_UPDATECP) ? dc->state.position : POINT{x, y};
  const int width = advances(*font, text, n, dx, 0).back();
  int left = at.x;
  // TA_CENTER shares a bit with TA_RIGHT, so it is tested as the full mask first. With a width of
  // 100 at x 200, centring gives left 150 and right alignment gives left 100.
  if ((align & TA_CENTER) == TA_CENTER)
    left -= width / 2;
  else if (align & TA_RIGHT)
    left -= width;
  int top = at.y;
  // TA_BASELINE likewise contains TA_BOTTOM's bit: baseline alignment lifts the text by the
  // ascent, bottom alignment by the full height.
  if ((align & TA_BASELINE) == TA_BASELINE)
    top -= tm.tmAscent;
  else if (align & TA_BOTTOM)
    top -= tm.tmHeight;
  if (align & TA_UPDATECP)
    dc->state.position.x = (align & TA_CENTER) == TA_CENTER ? at.x : (align & TA_RIGHT) ? left : left + width;
  const RECT touched = drawRun(*dc, *font, dc->toSurface(left, top), text, n, dx, 0, clip);
  dc->markDirty(intersectRects(withOverhang(touched), clip.bounds()));
  return TRUE;
}

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count) {
  // A negative count is refused here, where DrawText takes it to mean a terminated string.
  if (count < 0) return FALSE;
  return ExtTextOut(hdc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

int DrawText(HDC hdc, LPCSTR text, int count, RECT* rect, UINT format) {
  DeviceContext* dc = gdi().dc(hdc);
  if (!dc || !rect) return 0;
  const Font* font = fontOf(*dc);
  if (!font) return 0;
  const std::string all(text ? text : "", static_cast<std::size_t>(textLength(text, count)));
  const TEXTMETRIC& tm = font->metrics();
  // Tab stops fall every 8 average character widths, at least 8 pixels apart.
  const int tabWidth = (format & DT_EXPANDTABS) ? 8 * std::max(1, tm.tmAveCharWidth) : 0;
  const int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  const std::vector<TextLine> lines = layoutLines(*font, all, format, rect->right - rect->left, tabWidth);
  const int total = lineHeight * static_cast<int>(lines.size());

  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const TextLine& l : lines) widest = std::max(widest, lineWidth(*font, l.text, tabWidth));
    // The width is reset only for a single line or text without word breaks, the height always.
    // The rectangle is measured without drawing.
    if (lines.size() <= 1 || !(format & DT_WORDBREAK)) rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return total;
  }

  Region clip = dc->clipRegion();
  if (!(format & DT_NOCLIP)) clip.intersect(dc->toSurface(normalizedRect(*rect)));
  int y = rect->top;
  // Vertical alignment applies only to DT_SINGLELINE; otherwise lines start at the top.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (format & DT_BOTTOM)
      y = rect->bottom - lineHeight;
  }
  RECT touched{};
  for (const TextLine& l : lines) {
    const std::vector<int> pos = advances(*font, l.text.data(), static_cast<int>(l.text.size()), nullptr, tabWidth);
    int x = rect->left;
    // Each line is aligned by itself: a 40-pixel line in a rectangle from 0 to 100 starts at 30
    // when centred.
    if (format & DT_CENTER)
      x = rect->left + (rect->right - rect->left - pos.back()) / 2;
    else if (format & DT_RIGHT)
      x = rect->right - pos.back();
    const POINT at = dc->toSurface(x, y);
    const RECT cell = drawRun(*dc, *font, at, l.text.data(), static_cast<int>(l.text.size()), nullptr, tabWidth, clip);
    if (l.underline >= 0) {
      // The prefixed character is underlined just below the baseline.
      const Surface s = dc->surface();
      const std::uint32_t ink = dc->pixelFor(dc->state.textColor);
      const std::size_t u = static_cast<std::size_t>(l.underline);
      // A one-pixel row under the baseline spanning only the marked character; pos[u + 1] exists
      // because a mark is set only when a character follows the '&'.
      const RECT line{at.x + pos[u], at.y + tm.tmAscent + 1, at.x + pos[u + 1], at.y + tm.tmAscent + 2};
      for (const RECT& c : clip.rects()) {
        const RECT r = intersectRects(line, c);
        for (int xx = r.left; xx < r.right; ++xx)
          if (r.top < r.bottom) s.set(xx, r.top, ink);
      }
    }
    // Union of the line cells, with each later cell's bottom grown by 2 pixels.
    touched = isEmptyRect(touched)
                  ? cell
                  : RECT{std::min(touched.left, cell.left), std::min(touched.top, cell.top),
                         std::max(touched.right, cell.right), std::max(touched.bottom, cell.bottom + 2)};
    y += lineHeight;
  }
  dc->markDirty(intersectRects(withOverhang(touched), clip.bounds()));
  return total;
}

BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int count, SIZE* size) {
  const DeviceContext* dc = gdi().dc(hdc);
  // Null text is accepted only with a count of 0, and negative counts are refused.
  if (!dc || !size || count < 0 || (!text && count > 0)) return FALSE;
  const Font* font = fontOf(*dc);
  if (!font) return FALSE;
  *size = SIZE{font->textWidth(text, count), font->metrics().tmHeight};
  return TRUE;
}

DWORD GetTextExtent(HDC hdc, LPCSTR text, int count) {
  SIZE s;
  if (!GetTextExtentPoint(hdc, text, count, &s)) return 0;
  // Width goes in the low word and height in the high word, each cut to 16 bits.
  return MAKELONG(static_cast<WORD>(s.cx), static_cast<WORD>(s.cy));
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics) {
  const DeviceContext* dc = gdi().dc(hdc);
  if (!dc || !metrics) return FALSE;
  const Font* font = fontOf(*dc);
  if (!font) return FALSE;
  *metrics = font->metrics();
  return TRUE;
}

int GetTextFace(HDC hdc, int count, LPSTR face) {
  const DeviceContext* dc = gdi().dc(hdc);
  if (!dc || !face || count <= 0) return 0;
  const Font* font = fontOf(*dc);
  // Without a font, the answer is the empty name.
  const char* name = font ? font->faceName.c_str() : "";
  // Copies at most count - 1 bytes and no more than LF_FACESIZE, always terminates, and answers
  // the length without the terminator.
  const int n = std::min(count - 1, static_cast<int>(strnlen(name, LF_FACESIZE)));
  std::memcpy(face, name, static_cast<std::size_t>(n));
  face[n] = '\0';
  return n;
}

BOOL SystemParametersInfo(UINT action, UINT param, void* value, UINT) {
  if (action == SPI_GETICONTITLELOGFONT && value) {
    const LOGFONT lf = iconTitleLogFont();
    // Copies param bytes, capped at the size of a LOGFONT; a param of 0 copies the whole
    // structure.
    std::memcpy(value, &lf, std::min<std::size_t>(param ? param : sizeof(LOGFONT), sizeof(LOGFONT)));
    return TRUE;
  }
  return FALSE;
}

}  // namespace win16
