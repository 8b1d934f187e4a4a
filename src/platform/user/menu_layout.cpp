// Menu metrics and drawing in the original's look: COLOR_MENU background, COLOR_MENUTEXT text,
// COLOR_GRAYTEXT for grayed items, the selection in COLOR_HIGHLIGHT, "&" access keys underlined.
#include "menu_layout.h"

#include <algorithm>

#include "win16/gdi.h"

namespace win16 {

namespace {

constexpr int kBarItemPadding = 8;  // each side of a bar item's text
constexpr int kPopupBorder = 1;
constexpr int kCheckColumn = 16;  // left of a popup item's text: the check mark
constexpr int kArrowColumn = 16;  // right of it: the cascade arrow
constexpr int kTabGap = 16;       // between the text and the right-hand column
// A separator row in a popup is this high; its line is drawn at the row's middle.
constexpr int kSeparatorHeight = 8;
// popupWindowSize never returns a width below this.
constexpr int kMinPopupWidth = 48;

// A DC for measuring text in the system font, freed when done.
class MeasuringDC {
 public:
  // A DC compatible with the screen, used only for measuring. Copying is disabled so that the
  // destructor deletes the DC exactly once.
  MeasuringDC() : dc_(CreateCompatibleDC(HDC{})) {}
  ~MeasuringDC() { DeleteDC(dc_); }
  MeasuringDC(const MeasuringDC&) = delete;
  MeasuringDC& operator=(const MeasuringDC&) = delete;
  // Width in pixels of the text on one line. DT_CALCRECT measures without drawing, and empty text
  // returns 0 without any call.
  int width(const std::string& text) const {
    if (text.empty()) return 0;
    RECT r{0, 0, 0, 0};
    DrawText(dc_, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
    return r.right - r.left;
  }
  int lineHeight() const {
    TEXTMETRIC tm;
    GetTextMetrics(dc_, &tm);
    return tm.tmHeight;
  }

 private:
  HDC dc_;
};

// A popup item's text splits at its first tab into the text and the right-hand column.
std::pair<std::string, std::string> columnsOf(const std::string& text) {
  const auto tab = text.find('\t');
  if (tab == std::string::npos) return {text, {}};
  return {text.substr(0, tab), text.substr(tab + 1)};
}

// Popup rows are two pixels taller than the font's line height.
int itemHeight(const MeasuringDC& m) { return m.lineHeight() + 2; }

struct PopupColumns {
  int left = 0;
  int right = 0;
};

// Finds the widest text before and after the tab over all non-separator items. popupWindowSize
// sizes the window from these widths, and drawPopupMenu starts the right-hand column after the
// widest left part.
PopupColumns popupColumns(const Menu& menu, const MeasuringDC& m) {
  PopupColumns c;
  for (const MenuEntry& e : menu.items) {
    if (e.isSeparator()) continue;
    const auto [left, right] = columnsOf(e.text);
    c.left = std::max(c.left, m.width(left));
    c.right = std::max(c.right, m.width(right));
  }
  return c;
}

// This is the FillRect convention for system colours: a colour index plus one, cast to a brush
// handle, stands for that colour's brush.
void fill(HDC dc, RECT r, int color) { FillRect(dc, &r, HBRUSH(static_cast<WORD>(color + 1))); }

void drawText(HDC dc, const std::string& text, RECT r, UINT align) {
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_VCENTER | align);
}

void drawCheckMark(HDC dc, const RECT& r, int color) {
  // Drawn as two strokes of one-pixel rectangles starting near the left of the check column: three
  // steps down to the right, then five steps up.
  const int cx = r.left + 4, cy = (r.top + r.bottom) / 2;
  for (int i = 0; i < 3; ++i) fill(dc, RECT{cx + i, cy + i - 1, cx + i + 1, cy + i + 1}, color);
  for (int i = 0; i < 5; ++i) fill(dc, RECT{cx + 3 + i, cy + 1 - i, cx + 4 + i, cy + 3 - i}, color);
}

void drawCascadeArrow(HDC dc, const RECT& r, int color) {
  // A right-pointing triangle in the arrow column, made of four one-pixel columns whose height
  // shrinks from 7 to 1.
  const int x = r.right - kArrowColumn + 5, cy = (r.top + r.bottom) / 2;
  for (int i = 0; i < 4; ++i) fill(dc, RECT{x + i, cy - 3 + i, x + i + 1, cy + 4 - i}, color);
}

}  // namespace

// Items are laid out left to right, each as wide as its text plus padding on both sides. Example:
// with a bar from 0 to 100 and two items 60 wide, the first takes 0..60. The second would end at
// 120, past 100, and is not the row's first item, so it wraps to 0..60 on the next row.
std::vector<RECT> layoutBarItems(const Menu& m, const RECT& bar) {
  const MeasuringDC measure;
  const int rowHeight = barRowHeight();
  std::vector<RECT> rects;
  int x = bar.left, top = bar.top;
  for (const MenuEntry& e : m.items) {
    // The width is measured without the & marks, which DrawText renders as underlines rather than
    // characters. A separator takes no width.
    const int w = e.isSeparator() ? 0 : measure.width(menuTextWithoutPrefix(e.text)) + 2 * kBarItemPadding;
    if (x + w > bar.right && x > bar.left) {
      x = bar.left;
      top += rowHeight;
    }
    rects.push_back(RECT{x, top, x + w, top + rowHeight});
    x += w;
  }
  return rects;
}

// A row is the system menu height less one border width; barHeightFor adds that border back for
// the line under the bar.
int barRowHeight() { return GetSystemMetrics(SM_CYMENU) - GetSystemMetrics(SM_CYBORDER); }

// Lays the items out in a strip of the given width at top 0 and takes the lowest bottom, with at
// least one row. A negative width is clamped to 0, and every item after the first then starts a
// new row.
int barHeightFor(const Menu& m, int width) {
  int bottom = barRowHeight();
  for (const RECT& r : layoutBarItems(m, RECT{0, 0, std::max(0, width), 0})) bottom = std::max<int>(bottom, r.bottom);
  return bottom + GetSystemMetrics(SM_CYBORDER);
}

// Rows stack down from the top border, each spanning the window's width inside the border. The
// heights follow the same rule as popupWindowSize, so the last row ends at the window's bottom
// border.
std::vector<RECT> layoutPopupItems(const Menu& m) {
  const MeasuringDC measure;
  const SIZE size = popupWindowSize(m);
  const int h = itemHeight(measure);
  std::vector<RECT> rects;
  int y = kPopupBorder;
  for (const MenuEntry& e : m.items) {
    const int ih = e.isSeparator() ? kSeparatorHeight : h;
    rects.push_back(RECT{kPopupBorder, y, size.cx - kPopupBorder, y + ih});
    y += ih;
  }
  return rects;
}

SIZE popupWindowSize(const Menu& m) {
  const MeasuringDC measure;
  const PopupColumns c = popupColumns(m, measure);
  int height = 2 * kPopupBorder;
  for (const MenuEntry& e : m.items) height += e.isSeparator() ? kSeparatorHeight : itemHeight(measure);
  // Width is the borders, the check column and the widest left-hand text, then the tab gap and
  // widest right-hand text only if some item has one, then the arrow column. Example: widest left
  // 60 with no right text gives 2+16+60+16 = 94.
  const int width = 2 * kPopupBorder + kCheckColumn + c.left + (c.right ? kTabGap + c.right : 0) + kArrowColumn;
  return SIZE{std::max(width, kMinPopupWidth), height};
}

void drawBarItem(HDC dc, const MenuEntry& e, const RECT& r, bool selected) {
  // Separators, and items whose rectangle is empty or inverted, draw nothing.
  if (e.isSeparator() || r.right <= r.left) return;
  fill(dc, r, selected ? COLOR_HIGHLIGHT : COLOR_MENU);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(e.isInactive() ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  drawText(dc, e.text, r, DT_CENTER);
}

void drawPopupMenu(HDC dc, const Menu& m, int selected, const RECT& client) {
  // The whole client area is filled first, so unselected rows need no fill of their own.
  fill(dc, client, COLOR_MENU);
  // The border, one pixel in the window-frame colour.
  fill(dc, RECT{client.left, client.top, client.right, client.top + 1}, COLOR_WINDOWFRAME);
  fill(dc, RECT{client.left, client.bottom - 1, client.right, client.bottom}, COLOR_WINDOWFRAME);
  fill(dc, RECT{client.left, client.top, client.left + 1, client.bottom}, COLOR_WINDOWFRAME);
  fill(dc, RECT{client.right - 1, client.top, client.right, client.bottom}, COLOR_WINDOWFRAME);

  const MeasuringDC measure;
  const PopupColumns columns = popupColumns(m, measure);
  const std::vector<RECT> rects = layoutPopupItems(m);
  SetBkMode(dc, TRANSPARENT);
  // Both the item list and the layout have one entry per item, so the two indexes match.
  for (std::size_t i = 0; i < m.items.size() && i < rects.size(); ++i) {
    const MenuEntry& e = m.items[i];
    const RECT r = rects[i];
    if (e.isSeparator()) {
      // A separator is a one-pixel line across the middle of its row.
      const int y = (r.top + r.bottom) / 2;
      fill(dc, RECT{r.left, y, r.right, y + 1}, COLOR_MENUTEXT);
      continue;
    }
    const bool hot = static_cast<int>(i) == selected;
    if (hot) fill(dc, r, COLOR_HIGHLIGHT);
    const int textColor = e.isInactive() ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
    SetTextColor(dc, GetSysColor(textColor));
    const auto [left, right] = columnsOf(e.text);
    // Text starts after the check column, which stays free for the check mark.
    drawText(dc, left, RECT{r.left + kCheckColumn, r.top, r.right, r.bottom}, DT_LEFT);
    if (!right.empty()) {
      // Every right-hand text starts at the same x, after the widest left-hand text and the tab
      // gap, so they line up as a column.
      const int x = r.left + kCheckColumn + columns.left + kTabGap;
      drawText(dc, right, RECT{x, r.top, r.right, r.bottom}, DT_LEFT);
    }
    // The check mark and the arrow use the item's text colour, so they gray and invert along with
    // the text.
    if (e.flags & MF_CHECKED) drawCheckMark(dc, r, textColor);
    if (e.isPopup()) drawCascadeArrow(dc, r, textColor);
  }
}

}  // namespace win16
